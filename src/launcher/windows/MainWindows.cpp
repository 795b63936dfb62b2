// The GUI entry of the Windows launcher. Only Win32-specific code here: the
// module start-up, then the portable launch sequence on the Win32 seam, with
// windows for its user.
#include <windows.h>

#include "instance/InstanceChannel.h"
#include "launcher/Launch.h"
#include "launcher/SystemOs.h"
#include "support/windows/SystemLibraries.h"
#include "ui/windows/Window.h"
#include "ui/windows/WindowedUi.h"

namespace {

// Thread locale, a first call into the window manager and the window
// library's module state. The common controls are loaded only when a dialog
// or a box needs them (InitializeCommonControls): a normal start never uses
// them, and under Wine their load delayed the splash.
void InitializeModule(HINSTANCE instance) {
    SetThreadLocale(GetSystemDefaultLCID());
    DefWindowProcW(nullptr, 0, 0, 0);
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
