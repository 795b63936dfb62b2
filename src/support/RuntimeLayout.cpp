// The Windows and POSIX Java home layouts.
#include "support/RuntimeLayout.h"

#include "support/Text.h"

namespace launcher {

namespace {

// Constants: no thread ever races to build them.
const RuntimeLayout kWindowsLayout{
    .separator = '\\',
    .serverVm = "bin\\server\\jvm.dll",
    .clientVm = "bin\\client\\jvm.dll",
    .classicVm = "bin\\classic\\jvm.dll",
    .hotspotVm = "bin\\hotspot\\jvm.dll",
    .runtimeMarker = "bin\\java.dll",
    .compilerMarker = "bin\\javac.exe",
    .jdkRuntimeFolder = "jre\\",
    .privateRuntimeFolder = "jre\\",
    .binFolder = "bin",
    .pathListSeparator = ';',
    .pathVariable = "Path",
    .extensionOfFileNameOnly = false,
    .hasRegistry = true,
    .installedRuntimesFolder = "",
    .userSettingsVariable = "APPDATA",
    .userSettingsFallback = "",
    .javaProgram = "bin\\java.exe",
    .userCacheVariable = "LOCALAPPDATA",
    .homeCacheFolder = "",
    .libraryPathVariable = "",
    .systemLibraryFolders = "",
};

#if LAUNCHER_POSIX_RULES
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
    .separator = '/',
    .serverVm = "lib/server/libjvm.so",
    .clientVm = "lib/client/libjvm.so",
    .classicVm = "",
    .hotspotVm = "",
    .runtimeMarker = "lib/libjava.so",
    .compilerMarker = "bin/javac",
    .jdkRuntimeFolder = "",
    .privateRuntimeFolder = "jre/",
    .binFolder = "lib",
    .pathListSeparator = ':',
    .pathVariable = "PATH",
    .extensionOfFileNameOnly = true,
    .hasRegistry = false,
    .installedRuntimesFolder = "/usr/lib/jvm/",
    .userSettingsVariable = "XDG_CONFIG_HOME",
    .userSettingsFallback = ".config",
    .javaProgram = "bin/java",
    .userCacheVariable = "XDG_CACHE_HOME",
    .homeCacheFolder = ".cache",
    .libraryPathVariable = "LD_LIBRARY_PATH",
    // What runtimes add after LD_LIBRARY_PATH's folders: Debian's 17
    // "/usr/java/packages/lib:/usr/lib/<multiarch>/jni:/lib/<multiarch>:
    // /usr/lib/<multiarch>:/usr/lib/jni:/lib:/usr/lib", Temurin's 25
    // "/usr/java/packages/lib:/usr/lib64:/lib64:/lib:/usr/lib"; both, so that
    // a library found without "Library Path" is found with it, whichever
    // runtime runs.
    .systemLibraryFolders = "/usr/java/packages/lib:/usr/lib/" LAUNCHER_MULTIARCH "/jni:/lib/" LAUNCHER_MULTIARCH
                            ":/usr/lib/" LAUNCHER_MULTIARCH ":/usr/lib/jni:/usr/lib64:/lib64:/lib:/usr/lib",
};
#endif

}  // namespace

const RuntimeLayout& WindowsLayout() { return kWindowsLayout; }

#if LAUNCHER_POSIX_RULES
const RuntimeLayout& PosixLayout() { return kPosixLayout; }
#endif

std::string WithTrailingSeparator(const std::string& folder, const RuntimeLayout& layout) {
    if (folder.empty() || folder.back() == layout.separator) return folder;
    return folder + layout.separator;
}

std::string FolderOf(const RuntimeLayout& layout, const std::string& path) {
    const size_t separator = FindLastCharacter(path, layout.separator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace launcher
