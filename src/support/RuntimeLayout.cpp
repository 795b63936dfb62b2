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
    "",
    "",
};

// The folders of Debian's multiarch layout for this processor.
#if defined(__x86_64__)
#define LAUNCHER_MULTIARCH "x86_64-linux-gnu"
#elif defined(__aarch64__)
#define LAUNCHER_MULTIARCH "aarch64-linux-gnu"
#elif defined(__i386__)
#define LAUNCHER_MULTIARCH "i386-linux-gnu"
#else
#define LAUNCHER_MULTIARCH "unknown-linux-gnu"
#endif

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
    "LD_LIBRARY_PATH",
    // What runtimes add after LD_LIBRARY_PATH's folders: Debian's 17
    // "/usr/java/packages/lib:/usr/lib/<multiarch>/jni:/lib/<multiarch>:
    // /usr/lib/<multiarch>:/usr/lib/jni:/lib:/usr/lib", Temurin's 25
    // "/usr/java/packages/lib:/usr/lib64:/lib64:/lib:/usr/lib"; both, so that
    // a library found without "Library Path" is found with it, whichever
    // runtime runs.
    "/usr/java/packages/lib:/usr/lib/" LAUNCHER_MULTIARCH "/jni:/lib/" LAUNCHER_MULTIARCH ":/usr/lib/" LAUNCHER_MULTIARCH
    ":/usr/lib/jni:/usr/lib64:/lib64:/lib:/usr/lib",
};

}  // namespace

const RuntimeLayout& WindowsLayout() { return kWindowsLayout; }

const RuntimeLayout& PosixLayout() { return kPosixLayout; }

const RuntimeLayout& NativeLayout() {
#ifdef _WIN32
    return WindowsLayout();
#else
    return PosixLayout();
#endif
}

std::string WithTrailingSeparator(const std::string& folder, const RuntimeLayout& layout) {
    if (folder.empty() || folder.back() == layout.separator) return folder;
    return folder + layout.separator;
}

std::string FolderOf(const RuntimeLayout& layout, const std::string& path) {
    const size_t separator = FindLastCharacter(path, layout.separator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace launcher
