// Formatting of printf-style formats with their arguments.
#pragma once

#include <cstdarg>
#include <string>

namespace launcher {

// A printf-style format with its arguments, as the Java VM hands its output
// to a vfprintf hook. The C library's own formatter cannot serve: on Windows
// the VM's runtime and the launcher's differ in what they understand (%zu),
// and the one that knows everything is large. Flags, width, precision and
// the length modifiers of C99 and Microsoft's (I, I32, I64) are honoured;
// floating-point values are written with the precision asked for (6 by
// default) in plain decimal notation. An unknown conversion ends the text
// there, so that no argument is ever read as the wrong type.
std::string FormatArguments(const char* format, va_list arguments);

}  // namespace launcher
