// Win32 only: error boxes over the splash, and the JRE Not Found dialog's answer.
#include "ui/windows/WindowedUi.h"

#include "support/windows/WideText.h"
#include "ui/windows/JreNotFoundDialog.h"

namespace launcher {
namespace ui {

WindowedUi::~WindowedUi() {
    // Normally stopped by the launch's teardown already.
    splash_.Stop();
    ReleaseWindowLibrary();
}

void WindowedUi::ShowError(const std::string& text) {
    // While the splash is up the box is owned by it, and so stays above it.
    MessageBoxW(splash_.Window(), WideText(text), nullptr, MB_OK | MB_ICONERROR);
}

bool WindowedUi::ShowJreNotFound(const std::string& message, JvmLibraryFinder finder, std::string& folder,
                                 std::string& jvmPath) {
    JreNotFoundDialog dialog(texts_, message, finder);
    // OK is enabled only while a library was found; a forged OK command
    // without one counts as Cancel rather than remembering no folder.
    if (dialog.ShowModal(GetActiveWindow()) != IDOK || dialog.JvmPath().empty()) return false;
    folder = dialog.JreFolder();
    jvmPath = dialog.JvmPath();
    return true;
}

}  // namespace ui
}  // namespace launcher
