// Win32 only: the kinds of handle the launcher owns (support/Owned.h), one
// per way of releasing it.
#pragma once

#include <windows.h>

#include "support/Owned.h"

namespace launcher {

namespace handles {

// Kernel objects: files, threads, processes, events, mutexes, mappings.
// Functions give out either null or INVALID_HANDLE_VALUE for none.
struct Kernel {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle && handle != INVALID_HANDLE_VALUE; }
    static bool Close(Handle handle) { return CloseHandle(handle) != 0; }
};

// A directory search of FindFirstFileW.
struct Find {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle handle) { return handle && handle != INVALID_HANDLE_VALUE; }
    static bool Close(Handle handle) { return FindClose(handle) != 0; }
};

struct RegistryKey {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return RegCloseKey(handle) == ERROR_SUCCESS; }
};

// A view of a file mapping.
struct MappedView {
    using Handle = void*;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return UnmapViewOfFile(handle) != 0; }
};

// Bitmaps, fonts and the other objects of DeleteObject.
template <typename T>
struct GdiObject {
    using Handle = T;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return DeleteObject(handle) != 0; }
};

// A device context of CreateCompatibleDC.
struct MemoryDc {
    using Handle = HDC;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return DeleteDC(handle) != 0; }
};

// A cursor of CreateCursor.
struct Cursor {
    using Handle = HCURSOR;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return DestroyCursor(handle) != 0; }
};

// A window this code created; released on the thread that created it.
struct Window {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return DestroyWindow(handle) != 0; }
};

}  // namespace handles

using OwnedHandle = Owned<handles::Kernel>;
using OwnedFind = Owned<handles::Find>;
using OwnedKey = Owned<handles::RegistryKey>;
using OwnedView = Owned<handles::MappedView>;
using OwnedBitmap = Owned<handles::GdiObject<HBITMAP>>;
using OwnedFont = Owned<handles::GdiObject<HFONT>>;
using OwnedMemoryDc = Owned<handles::MemoryDc>;
using OwnedCursor = Owned<handles::Cursor>;
using OwnedWindow = Owned<handles::Window>;

// The device context of a window's client area (GetDC), released to the
// window again (ReleaseDC).
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace launcher
