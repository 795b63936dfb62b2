// The text a Java runtime is given as bytes: its options and the path of its
// library, in the system's code page.
//
// A runtime reads its JavaVMOption strings in the code page (on Windows the
// ANSI code page, whatever its files and the launcher hold), and it finds its
// own home from the name its library was loaded by. A path the code page
// cannot hold is handed over by its short (8.3) form, which is made of the
// code page's characters; a path that has no such form cannot reach the
// runtime, and the launch fails naming it rather than passing text with '?'
// in place of the characters.
#pragma once

#include <string>
#include <vector>

#include "support/Os.h"
#include "support/Result.h"
#include "support/RuntimeLayout.h"
#include "support/Trace.h"
#include "vm/VmOptions.h"

namespace launcher {

// `path`, or the same file or folder with as much of it as exists in short
// form, so that the code page holds every character. Fails with 226 naming
// the path when there is no such form.
Expected<std::string> CarriedPath(Os& os, const std::string& path);

// The option set in the code page's bytes. In an option the code page
// cannot hold, each path (a piece between the layout's list separators, or a
// file name after '=', ':' or ',') is carried as CarriedPath carries it; of
// the class path, the module path and the library path an entry of which no
// part exists is left out (the runtime would find nothing there). Fails with
// 226 when a path cannot be carried. sun.java.command's pieces are converted
// as they are (the launched jar's path in short form where it has to be);
// when one cannot be, the command is left out, not the launch stopped. Each
// substitution is traced.
Expected<VmOptionSet> RuntimeOptions(Os& os, const RuntimeLayout& layout, const VmOptionSet& options,
                                     const Trace& trace);

}  // namespace launcher
