// The user interface of a console program (the Windows console build, and
// every POSIX build): messages are lines on standard error, there is no
// splash and no application ID, and when no runtime fits, the words of the
// JRE Not Found dialog and the download address are printed instead.
#pragma once

#include "resources/strings.h"
#include "support/Os.h"
#include "ui/UserInterface.h"

namespace launcher {
namespace ui {

// Wholly inline: without a function of its own in the core's library, whose
// code has no run-time type information, a test's build with it (the
// sanitizers check its type) finds the class's type information itself.
class ConsoleUi : public UserInterface {
public:
    // `os` writes to standard error; `texts` are the executable's.
    ConsoleUi(Os& os, Texts& texts) : os_(os), texts_(texts) {}

    std::string LoadText(int id) override { return texts_.LoadText(id); }
    void ShowError(const std::string& text) override { os_.WriteErrorLine(text); }
    bool StartSplash(const SplashPicture&, bool) override { return false; }
    void StopSplash() override {}
    // The console's window is the console host's, not the program's.
    bool SetApplicationId(const std::string&) override { return false; }
    // The words of the dialog, where a console user reads them. Always
    // false: the user runs the program again once a runtime is installed.
    bool ShowJreNotFound(const std::string& message, JvmLibraryFinder, std::string&, std::string&) override {
        os_.WriteErrorLine(message + "\n" DOWNLOAD_ADDRESS);
        return false;
    }

private:
    Os& os_;
    Texts& texts_;
};

}  // namespace ui
}  // namespace launcher
