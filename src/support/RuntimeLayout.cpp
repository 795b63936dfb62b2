// The Windows and POSIX Java home layouts.
#include "support/RuntimeLayout.h"

#include "support/Text.h"

namespace launcher {

namespace {

// Built before main, so that no thread ever races to build them.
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
};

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
