// Win32 only: the restricted DLL search and the system DLLs loaded by name.
#include "support/windows/SystemLibraries.h"

#include <vector>

namespace launcher {

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using AddDllDirectoryFunction = DLL_DIRECTORY_COOKIE(WINAPI*)(PCWSTR);

// Looked up rather than imported, so that the executable still starts on a
// system without them.
AddDllDirectoryFunction gAddDllDirectory = nullptr;

void* KernelFunction(const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name));
}

}  // namespace

bool RestrictLibrarySearch() {
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(KernelFunction("SetDefaultDllDirectories"));
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS)) {
        gAddDllDirectory = reinterpret_cast<AddDllDirectoryFunction>(KernelFunction("AddDllDirectory"));
        return true;
    }
    SetDllDirectoryW(L"");
    return false;
}

bool LibrarySearchRestricted() { return gAddDllDirectory != nullptr; }

bool AddLibraryFolder(const wchar_t* folder) {
    if (!gAddDllDirectory || !folder[0]) return false;
    // AddDllDirectory takes full paths only.
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(folder, static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return false;
        if (length < full.size()) break;
        full.resize(length + 1);
    }
    const DWORD attributes = GetFileAttributesW(full.data());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           gAddDllDirectory(full.data()) != nullptr;
}

void* SystemFunction(const wchar_t* library, const char* name) {
    // By its bare name: the restricted search (or, on a system without it,
    // the known DLLs and the manifest's side-by-side assemblies) finds the
    // system's own. The library stays loaded.
    HMODULE module = GetModuleHandleW(library);
    if (!module) module = LoadLibraryW(library);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace launcher
