// Win32 only: error boxes after the splash, the application ID, and the JRE Not Found dialog's answer.
#include "ui/windows/WindowedUi.h"

#include "support/windows/SystemLibraries.h"
#include "support/windows/WideText.h"
#include "ui/windows/JreNotFoundDialog.h"
#include "ui/windows/Window.h"

namespace launcher {
namespace ui {

WindowedUi::~WindowedUi() {
    // Normally stopped by the launch's teardown already.
    splash_.Stop();
    ReleaseWindowLibrary();
}

void WindowedUi::ShowError(const std::string& text) {
    // The splash goes first, so that nothing lies over the box; the box has
    // no owner, as every box without a splash.
    splash_.Stop();
    InitializeCommonControls();
    MessageBoxW(nullptr, WideText(text), nullptr, MB_OK | MB_ICONERROR);
}

bool WindowedUi::SetApplicationId(const std::string& id) {
    // Windows 7 and later; looked up, so that the executable still starts
    // on Vista, and shell32 loaded from the system folder.
    using SetIdFunction = HRESULT(WINAPI*)(const wchar_t*);
    const auto setId = SystemFunctionOf<SetIdFunction>(L"shell32.dll", "SetCurrentProcessExplicitAppUserModelID");
    return setId && SUCCEEDED(setId(WideText(id)));
}

bool WindowedUi::ShowJreNotFound(const std::string& message, JvmLibraryFinder finder, std::string& folder,
                                 std::string& jvmPath) {
    InitializeCommonControls();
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
