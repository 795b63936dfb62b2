// How the launcher meets its user: errors, the splash, the JRE Not Found
// dialog, and the texts they say. Two implementations: the windowed one of
// the Windows GUI program (ui/windows/WindowedUi.h) and the console one
// (ui/ConsoleUi.h) of the Windows console program and of POSIX.
#pragma once

#include <string>

#include "support/Texts.h"

namespace launcher {

// Asked by the JRE Not Found dialog for each folder the user browses to: the
// JVM library of the wanted type inside `folder` (which ends in a
// separator), or empty when it holds none.
struct JvmLibraryFinder {
    std::string (*find)(void* context, const std::string& folder);
    void* context;

    std::string operator()(const std::string& folder) const { return find(context, folder); }
};

class UserInterface : public Texts {
public:
    virtual ~UserInterface() = default;

    // Shows an error to the user: an error message box, owned by the splash
    // window while that is up, or a message on standard error.
    virtual void ShowError(const std::string& text) = 0;

    // The splash window: shows the bitmap at `imagePath` centred on the
    // screen, on a thread of its own, until StopSplash. False when no splash
    // thread was started. Nothing that goes wrong with the picture stops the
    // launch.
    virtual bool StartSplash(const std::string& imagePath, bool shadow) = 0;
    // Ends the splash thread, when one was started, and waits for it.
    virtual void StopSplash() = 0;

    // The JRE Not Found dialog, modal, saying `message`. Returns true after
    // OK, with the folder chosen (ending in a separator) and the JVM library
    // `finder` found in it; false when the user gave up or no dialog could be
    // shown.
    virtual bool ShowJreNotFound(const std::string& message, JvmLibraryFinder finder, std::string& folder,
                                 std::string& jvmPath) = 0;
};

}  // namespace launcher
