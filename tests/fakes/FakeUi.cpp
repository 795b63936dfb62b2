// The tests' user interface.
#include "fakes/FakeUi.h"

namespace launcher {

void FakeUi::ShowError(const std::string& text) {
    shown.push_back({splashRunning ? splashWindow : nullptr, text});
    splashRunning = false;
}

bool FakeUi::StartSplash(const SplashPicture& picture, bool shadow) {
    const std::string what =
        picture.path.empty() ? "<" + std::to_string(picture.bytes.size()) + " bytes>" : picture.path;
    splashes.push_back(what + "|" + (shadow ? "shadow" : "plain"));
    if (picture.path.empty()) splashBytes.push_back(picture.bytes);
    if (!splashStarts) return false;
    splashRunning = true;
    return true;
}

bool FakeUi::ShowJreNotFound(const std::string& message, JvmLibraryFinder finder, std::string& folder,
                             std::string& jvmPath) {
    dialogMessages.push_back(message);
    if (!dialogOk) return false;
    // As the dialog does: the browsed folder is asked for its library, and OK
    // can be pressed only when it has one.
    const std::string found = finder(dialogFolder);
    if (found.empty()) return false;
    folder = dialogFolder;
    jvmPath = found;
    return true;
}

}  // namespace launcher
