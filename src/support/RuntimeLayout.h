// Where things lie on each kind of system: paths, search paths, and the
// inside of a Java home.
#pragma once

#include <string>

#include "support/Os.h"

// Whether this build carries the rules of POSIX systems' layout: the POSIX
// layout itself, the search of a folder of installed runtimes (/usr/lib/jvm)
// and the library path's rule. The Windows executables leave them out: their
// layout never takes them, and they are kilobytes of an executable that has
// to stay small.
// Builds for POSIX systems carry both systems' rules, so that their tests
// run the Windows logic against a fake registry.
#ifndef LAUNCHER_POSIX_RULES
#define LAUNCHER_POSIX_RULES 1
#endif

namespace launcher {

// Its texts are constants of the program (never null; "" where a layout has
// none), so that nothing of it is built before main.
struct RuntimeLayout {
    // The path separator; every Java home ends in it.
    char separator = '/';
    // Relative paths of the JVM library variants.
    const char* serverVm = "";
    const char* clientVm = "";
    const char* classicVm = "";
    const char* hotspotVm = "";
    // A file whose presence marks a folder as a Java home.
    const char* runtimeMarker = "";
    // A file whose presence marks a Java home as a JDK's.
    const char* compilerMarker = "";
    // Appended to a JDK's home to reach the runtime inside it (empty when the
    // JDK's home is its runtime).
    const char* jdkRuntimeFolder = "";
    // The private runtime folder beside the executable.
    const char* privateRuntimeFolder = "";
    // The folder, below the Java home, with the libraries jvm depends on.
    const char* binFolder = "";
    // Separator between entries of a search path (library path, Path).
    char pathListSeparator = ':';
    // The name of the search-path variable that "System Path" extends.
    const char* pathVariable = "";
    // The settings file replaces the executable's extension: the text after
    // the last '.' of the whole path on Windows (the system's own rule), of
    // the file name alone elsewhere, where names often have no extension.
    bool extensionOfFileNameOnly = true;
    // Installed runtimes are found in the registry (Windows) or in a folder.
    bool hasRegistry = false;
    const char* installedRuntimesFolder = "";
    // Where a user's own settings live: the folder this variable names
    // (%APPDATA%, $XDG_CONFIG_HOME), or, when it is not set, the folder
    // `userSettingsFallback` below the home folder ($HOME/.config).
    const char* userSettingsVariable = "";
    const char* userSettingsFallback = "";
    // The runtime's java program, below its home.
    const char* javaProgram = "";
    // Where the user's caches go: the folder this variable names, else this
    // folder below $HOME (none when empty).
    const char* userCacheVariable = "";
    const char* homeCacheFolder = "";
    // Where the runtime looks for native libraries when java.library.path is
    // not given (Linux): the variable whose folders come first, then the
    // system's folders (separated by pathListSeparator). Empty on Windows,
    // where "Library Path" adds the current folder and the search path.
    const char* libraryPathVariable = "";
    const char* systemLibraryFolders = "";
};

// Windows: bin\client\jvm.dll and friends, the JavaSoft registry keys.
const RuntimeLayout& WindowsLayout();
#if LAUNCHER_POSIX_RULES
// Linux: lib/server/libjvm.so, runtimes installed under /usr/lib/jvm.
const RuntimeLayout& PosixLayout();
#endif
// The layout of the system this executable was built for (defined in the
// system's folder).
const RuntimeLayout& NativeLayout();

// `folder` with the layout's separator appended when it does not end in one
// (an empty folder stays empty).
std::string WithTrailingSeparator(const std::string& folder, const RuntimeLayout& layout);

// The folder part of a path, ending in its separator; empty when it has none.
std::string FolderOf(const RuntimeLayout& layout, const std::string& path);

}  // namespace launcher
