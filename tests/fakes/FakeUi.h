// The tests' user interface: a record of what the launcher showed its user,
// and the answers a user would give.
#pragma once

#include <string>
#include <vector>

#include "ui/UserInterface.h"

namespace launcher {

class FakeUi : public UserInterface {
public:
    // An error, with the splash window that was up when it came (the splash
    // ends before the box, which has no owner).
    struct Shown {
        void* splashBefore;
        std::string text;
    };

    // `texts` are the executable's (the fake system's).
    explicit FakeUi(Texts& texts) : texts_(texts) {}

    // --- configuration ---
    // The JRE Not Found dialog: OK after browsing to `dialogFolder` (which
    // counts only when it holds a library), or Cancel.
    bool dialogOk = false;
    std::string dialogFolder;
    // The window a started splash shows (null: none appears).
    void* splashWindow = nullptr;
    bool splashStarts = true;

    // --- record ---
    std::vector<Shown> shown;
    std::vector<std::string> dialogMessages;  // not-found texts shown
    std::vector<std::string> splashes;        // "path|shadow" or "<n bytes>|shadow" of each StartSplash
    std::vector<std::string> splashBytes;     // the bytes of each picture given as bytes
    bool splashRunning = false;
    std::vector<std::string> applicationIds;  // each SetApplicationId

    std::string LoadText(int id) override { return texts_.LoadText(id); }
    void ShowError(const std::string& text) override;
    bool StartSplash(const SplashPicture& picture, bool shadow) override;
    void StopSplash() override { splashRunning = false; }
    bool SetApplicationId(const std::string& id) override {
        applicationIds.push_back(id);
        return true;
    }
    bool ShowJreNotFound(const std::string& message, JvmLibraryFinder finder, std::string& folder,
                         std::string& jvmPath) override;

private:
    Texts& texts_;
};

}  // namespace launcher
