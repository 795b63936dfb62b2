// Win32 only: the window library: module state, class registration, and the binding of window objects to native windows.
#include "ui/windows/Window.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "support/windows/SystemLibraries.h"

namespace launcher {
namespace ui {

namespace {

// Each bound window carries its object in this window property; a property
// leaves the class's and the control's own extra bytes alone.
const wchar_t kObjectProperty[] = L"JavaLauncher.WindowObject";

struct ModuleState {
    HINSTANCE instance = nullptr;
    // The names, which are constants of the windows' sources.
    std::vector<const wchar_t*> classes;
    // Thread-local slots of the objects being created (see below).
    DWORD creatingWindowSlot = TLS_OUT_OF_INDEXES;
    DWORD creatingDialogSlot = TLS_OUT_OF_INDEXES;
    // The common controls are loaded and their classes registered.
    bool commonControls = false;
};

// Set up before main and torn down after it: no thread races to build it.
ModuleState gState;

ModuleState& State() { return gState; }

// The object whose window the calling thread is creating: windows get
// messages before CreateWindowExW or DialogBoxParamW return (and before
// WM_NCCREATE or WM_INITDIALOG), and the first of them binds it. Per thread,
// since the splash thread creates windows too.
// The system's own slots: the compiler's emulated thread-locals would bring
// a runtime of their own into the executable.
template <typename T>
T* Creating(DWORD slot) {
    return slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<T*>(TlsGetValue(slot));
}

void SetCreating(DWORD slot, void* object) {
    if (slot != TLS_OUT_OF_INDEXES) TlsSetValue(slot, object);
}

template <typename T>
T* BoundObject(HWND window) {
    return static_cast<T*>(static_cast<WindowObject*>(GetPropW(window, kObjectProperty)));
}

}  // namespace

void InitializeWindowLibrary(HINSTANCE instance) {
    ModuleState& state = State();
    state.instance = instance;
    if (state.creatingWindowSlot == TLS_OUT_OF_INDEXES) state.creatingWindowSlot = TlsAlloc();
    if (state.creatingDialogSlot == TLS_OUT_OF_INDEXES) state.creatingDialogSlot = TlsAlloc();
}

void InitializeCommonControls() {
    ModuleState& state = State();
    if (state.commonControls) return;
    state.commonControls = true;
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES | ICC_COOL_CLASSES;
    // Not imported: the common controls are no known DLL, and the
    // manifest's version 6 is found in the system's side-by-side store.
    const auto initialize =
        SystemFunctionOf<decltype(&InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    if (initialize) initialize(&controls);
}

void ReleaseWindowLibrary() {
    ModuleState& state = State();
    for (const wchar_t* name : state.classes) UnregisterClassW(name, ModuleInstance());
    state.classes.clear();
}

HINSTANCE ModuleInstance() {
    ModuleState& state = State();
    return state.instance ? state.instance : GetModuleHandleW(nullptr);
}

bool RegisterWindowClass(WNDCLASSEXW windowClass) {
    ModuleState& state = State();
    const wchar_t* name = windowClass.lpszClassName ? windowClass.lpszClassName : L"";
    for (const wchar_t* known : state.classes)
        if (lstrcmpiW(known, name) == 0) return true;
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = ModuleInstance();
    if (!RegisterClassExW(&windowClass)) return false;
    state.classes.push_back(name);
    return true;
}

// ---------------------------------------------------------------- CustomWindow

HWND CustomWindow::CreateNative(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                                int width, int height, HWND parent) {
    if (window_) return nullptr;
    SetCreating(State().creatingWindowSlot, this);
    HWND created =
        CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, nullptr, ModuleInstance(), nullptr);
    SetCreating(State().creatingWindowSlot, nullptr);
    return created;
}

LRESULT CustomWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK CustomWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CustomWindow* object = BoundObject<CustomWindow>(window);
    CustomWindow* creating = object ? nullptr : Creating<CustomWindow>(State().creatingWindowSlot);
    if (creating) {
        object = creating;
        SetCreating(State().creatingWindowSlot, nullptr);
        object->window_ = window;
        if (!SetPropW(window, kObjectProperty, static_cast<WindowObject*>(object))) {
            object->window_ = nullptr;
            object = nullptr;
        }
    }
    if (!object) return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = object->ProcessMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        RemovePropW(window, kObjectProperty);
        object->window_ = nullptr;
        object->OnFinalMessage();
    }
    return result;
}

// ---------------------------------------------------------------- SubclassedWindow

SubclassedWindow::~SubclassedWindow() {
    // Normally the window went first; if not, it must not keep calling into
    // a freed object.
    if (window_) Unbind();
}

bool SubclassedWindow::Subclass(HWND window) {
    if (window_ || !window || !IsWindow(window)) return false;
    if (GetPropW(window, kObjectProperty)) return false;
    if (!SetPropW(window, kObjectProperty, static_cast<WindowObject*>(this))) return false;
    SetLastError(0);
    const LONG_PTR previous =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedWindow::SubclassProcedure));
    if (previous == 0 && GetLastError() != 0) {
        RemovePropW(window, kObjectProperty);
        return false;
    }
    previous_ = reinterpret_cast<WNDPROC>(previous);
    window_ = window;
    return true;
}

void SubclassedWindow::Unbind() {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    RemovePropW(window_, kObjectProperty);
    window_ = nullptr;
}

LRESULT SubclassedWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallPrevious(message, wParam, lParam);
}

LRESULT SubclassedWindow::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(previous_, window_, message, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindow::SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SubclassedWindow* object = BoundObject<SubclassedWindow>(window);
    if (!object) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The control's own procedure gets its last message itself.
        const WNDPROC previous = object->previous_;
        object->Unbind();
        const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
        object->OnFinalMessage();
        return result;
    }
    return object->ProcessMessage(message, wParam, lParam);
}

// ---------------------------------------------------------------- ModalDialog

INT_PTR ModalDialog::ShowModalDialog(int templateId, HWND owner) {
    if (window_) return 0;
    SetCreating(State().creatingDialogSlot, this);
    const INT_PTR result =
        DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(templateId), owner, &ModalDialog::DialogProcedure, 0);
    SetCreating(State().creatingDialogSlot, nullptr);
    return result;
}

INT_PTR CALLBACK ModalDialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalDialog* object = BoundObject<ModalDialog>(window);
    ModalDialog* creating = object ? nullptr : Creating<ModalDialog>(State().creatingDialogSlot);
    if (creating) {
        object = creating;
        SetCreating(State().creatingDialogSlot, nullptr);
        object->window_ = window;
        if (!SetPropW(window, kObjectProperty, static_cast<WindowObject*>(object))) {
            object->window_ = nullptr;
            object = nullptr;
        }
    }
    if (!object) return FALSE;
    INT_PTR result = 0;
    const bool handled = object->ProcessDialogMessage(message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        RemovePropW(window, kObjectProperty);
        object->window_ = nullptr;
        object->OnFinalMessage();
    }
    if (!handled) return FALSE;
    if (message == WM_INITDIALOG) return result;
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

}  // namespace ui
}  // namespace launcher
