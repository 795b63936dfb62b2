// Win32 only: the user interface of the Windows GUI program: error message
// boxes, the splash window and the JRE Not Found dialog.
#pragma once

#include <windows.h>

#include "ui/UserInterface.h"
#include "ui/windows/SplashScreen.h"

namespace launcher {
namespace ui {

class WindowedUi : public UserInterface {
public:
    // `texts` are the executable's. The window library is initialised
    // before (InitializeWindowLibrary).
    explicit WindowedUi(Texts& texts) : texts_(texts) {}
    // The splash, when still up, ends; then the window classes go, once no
    // window of the launcher can exist any more.
    ~WindowedUi() override;
    WindowedUi(const WindowedUi&) = delete;
    WindowedUi& operator=(const WindowedUi&) = delete;

    std::string LoadText(int id) override { return texts_.LoadText(id); }
    void ShowError(const std::string& text) override;
    bool StartSplash(const SplashPicture& picture, bool shadow) override { return splash_.Start(picture, shadow); }
    void StopSplash() override { splash_.Stop(); }
    bool SetApplicationId(const std::string& id) override;
    bool ShowJreNotFound(const std::string& message, JvmLibraryFinder finder, std::string& folder,
                         std::string& jvmPath) override;

private:
    Texts& texts_;
    // The splash thread and its window object, between StartSplash and StopSplash.
    SplashThread splash_;
};

}  // namespace ui
}  // namespace launcher
