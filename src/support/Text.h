// Text: the one UTF-8/UTF-16 codec, scans that respect the system's
// double-byte characters, and little-endian numbers in byte strings.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/Os.h"

namespace launcher {

// What the codec does with a surrogate that has no partner. Windows file
// names and command lines may hold one; keeping it (as its own three bytes
// in UTF-8) lets such a text go through UTF-8 and back unchanged. Text that
// leaves the launcher as Unicode (a settings file written as UTF-16) gets
// U+FFFD instead, as the system's own converters do.
enum class LoneSurrogates { Keep, Replace };

std::string Utf16ToUtf8(const std::u16string& text, LoneSurrogates rule = LoneSurrogates::Keep);
// Every byte that starts no valid sequence becomes one U+FFFD. With Keep, a
// surrogate written in three bytes comes back as that UTF-16 unit; with
// Replace such bytes are invalid.
std::u16string Utf8ToUtf16(const std::string& text, LoneSurrogates rule = LoneSurrogates::Keep);

// The position of the last `c` in `text` at or after `from`, or npos; the
// scan steps over double-byte characters of the system's code page, so that
// a trailing byte is never taken for `c`.
size_t FindLastCharacter(Os& os, const std::string& text, char c, size_t from = 0);
// `text` with each `from` replaced by `to`, by the same scan.
std::string ReplaceCharacter(Os& os, std::string text, char from, char to);

// A printf-style format with its arguments, as the Java VM hands its output
// to a vfprintf hook. The C library's own formatter cannot serve: on Windows
// the VM's runtime and the launcher's differ in what they understand (%zu),
// and the one that knows everything is large. Flags, width, precision and
// the length modifiers of C99 and Microsoft's (I, I32, I64) are honoured;
// floating-point values are written with the precision asked for (6 by
// default) in plain decimal notation. An unknown conversion ends the text
// there, so that no argument is ever read as the wrong type.
std::string FormatArguments(const char* format, va_list arguments);

// `size` bytes (at most 4) at `offset`, least significant first. The caller
// checks that they lie inside `bytes`.
uint32_t LittleEndian(const std::string& bytes, size_t offset, size_t size);

}  // namespace launcher
