// The seam's implementation for the system the launcher runs on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/Os.h"

namespace launcher {

// How the program meets its user. Windowed: in windows (the Windows GUI
// program: error boxes, the splash, the JRE Not Found dialog). Console: on
// its standard error (the Windows console program, and every POSIX build):
// messages are lines there, there is no splash, and when no runtime fits the
// not-found text is printed with the download address.
enum class UserInterface { Windowed, Console };

// `arguments` are the program's arguments where the system hands them over
// already split (POSIX); Windows reads and splits its own command line. A
// POSIX system has no windows of its own: it meets its user on the console
// whatever `userInterface` says.
std::unique_ptr<Os> CreateSystemOs(std::vector<std::string> arguments, UserInterface userInterface);

}  // namespace launcher
