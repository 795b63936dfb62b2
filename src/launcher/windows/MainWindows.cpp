// The GUI entry of the Windows launcher. Only Win32-specific code here: the
// module start-up, then the portable launch sequence on the Win32 seam, with
// windows for its user.
#include <windows.h>

#include <commctrl.h>

#include "instance/InstanceChannel.h"
#include "launcher/Launch.h"
#include "launcher/SystemOs.h"
#include "support/windows/SystemLibraries.h"
#include "ui/windows/Window.h"
#include "ui/windows/WindowedUi.h"

namespace {

// Thread locale, a first call into the window manager, the common controls
// the dialog uses, and the window library's module state.
void InitializeModule(HINSTANCE instance) {
    using launcher::SystemFunctionOf;
    SetThreadLocale(GetSystemDefaultLCID());
    DefWindowProcW(nullptr, 0, 0, 0);
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES | ICC_COOL_CLASSES;
    // Not imported: the common controls are no known DLL, and the
    // manifest's version 6 is found in the system's side-by-side store.
    const auto initialize =
        SystemFunctionOf<decltype(&InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    if (initialize) initialize(&controls);
    launcher::ui::InitializeWindowLibrary(instance);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Before anything else is loaded: no DLL from the executable's folder.
    launcher::RestrictLibrarySearch();
    InitializeModule(instance);
    std::unique_ptr<launcher::Os> os = launcher::CreateSystemOs({});
    // Its destructor releases the window library's classes.
    launcher::ui::WindowedUi ui(launcher::ExecutableTexts());
    return launcher::RunLaunch(*os, launcher::WindowsLayout(), ui, launcher::SystemInstanceChannels());
}
