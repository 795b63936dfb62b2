// The Windows and POSIX Java home layouts.
#include "support/RuntimeLayout.h"

#include "support/Text.h"

namespace launcher {

namespace {

// Built before main, so that no thread ever races to build them.
const RuntimeLayout kWindowsLayout{
    '\\',
    "bin\\server\\jvm.dll", "bin\\client\\jvm.dll", "bin\\classic\\jvm.dll", "bin\\hotspot\\jvm.dll",
    "bin\\java.dll",
    "bin\\javac.exe",
    "jre\\",
    "jre\\",
    "bin",
    ';',
    "Path",
    false,
    true,
    "",
    "APPDATA",
    "",
    "bin\\java.exe",
    "LOCALAPPDATA",
    "",
};

// Current Linux runtimes have only the server and client variants; the
// classic and hotspot slots stay empty and are never tried.
const RuntimeLayout kPosixLayout{
    '/',
    "lib/server/libjvm.so", "lib/client/libjvm.so", "", "",
    "lib/libjava.so",
    "bin/javac",
    "",
    "jre/",
    "lib",
    ':',
    "PATH",
    true,
    false,
    "/usr/lib/jvm/",
    "XDG_CONFIG_HOME",
    ".config",
    "bin/java",
    "XDG_CACHE_HOME",
    ".cache",
};

}  // namespace

const RuntimeLayout& WindowsLayout() { return kWindowsLayout; }

const RuntimeLayout& PosixLayout() { return kPosixLayout; }

std::string WithTrailingSeparator(const std::string& folder, const RuntimeLayout& layout) {
    if (folder.empty() || folder.back() == layout.separator) return folder;
    return folder + layout.separator;
}

std::string FolderOf(const RuntimeLayout& layout, const std::string& path) {
    const size_t separator = FindLastCharacter(path, layout.separator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace launcher
