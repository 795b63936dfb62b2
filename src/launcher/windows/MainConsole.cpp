// The console entry of the Windows launcher, for command-line Java programs.
// Only Win32-specific code here: the same launch sequence as the GUI entry,
// on the Win32 seam, with the console user interface: the standard streams
// are the console's (or whatever the caller redirected them to), every
// message is a line on standard error, and there is no splash and no
// dialog. Ctrl+C is left to the Java VM, whose own console handler runs the
// application's shutdown hooks; nothing here handles it.
#include <windows.h>

#include "instance/InstanceChannel.h"
#include "launcher/Launch.h"
#include "launcher/SystemOs.h"
#include "support/windows/SystemLibraries.h"
#include "ui/ConsoleUi.h"

int main() {
    // Before anything else is loaded: no DLL from the executable's folder.
    launcher::RestrictLibrarySearch();
    // As the GUI entry: texts in the language the system is set to.
    SetThreadLocale(GetSystemDefaultLCID());
    std::unique_ptr<launcher::Os> os = launcher::CreateSystemOs({});
    launcher::ui::ConsoleUi ui(*os, launcher::ExecutableTexts());
    return launcher::RunLaunch(*os, launcher::WindowsLayout(), ui, launcher::SystemInstanceChannels());
}
