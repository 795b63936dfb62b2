// Win32 only: where the process finds the DLLs it loads. A program loads a
// DLL that is not on the system's list of known DLLs from its own folder
// first, so a file with a system DLL's name put beside the executable (by a
// browser's download into the Downloads folder, say) would run inside it.
// The entry points restrict the search before anything else is loaded; the
// system DLLs beyond the few the executable imports are loaded by name from
// the system folder when first needed.
#pragma once

#include <windows.h>

namespace launcher {

// The search of every later load: the system folder and the folders added
// with AddLibraryFolder, never the executable's folder, the current one or
// the search path. False on a system without the calls (Windows 7 before its
// update KB2533623), which only leaves the current folder out.
bool RestrictLibrarySearch();
// Whether RestrictLibrarySearch took effect.
bool LibrarySearchRestricted();
// Adds an existing folder to the restricted search, for good (a relative
// one is taken from the current folder); false when it cannot be added.
bool AddLibraryFolder(const wchar_t* folder);

// A function of a system DLL, which is loaded from the system folder on
// first use; null when it has none.
void* SystemFunction(const wchar_t* library, const char* name);

// The same, typed: SystemFunctionOf<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW").
template <typename Function>
Function SystemFunctionOf(const wchar_t* library, const char* name) {
    return reinterpret_cast<Function>(SystemFunction(library, name));
}

}  // namespace launcher
