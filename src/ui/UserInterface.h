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

// The splash's picture: a file, or the bytes of one (an entry of the
// application's jar).
struct SplashPicture {
    // The file; empty when the picture is given as `bytes`.
    std::string path;
    std::string bytes;
};

class UserInterface : public Texts {
public:
    virtual ~UserInterface() = default;

    // Shows an error to the user: an error message box, or a message on
    // standard error. The splash, when one is up, ends first: a box never
    // lies over it, and like every box it has no owner window.
    virtual void ShowError(const std::string& text) = 0;

    // The splash window: shows the picture centred on the screen, from a
    // thread of its own that reads it, so that the launch goes on at once.
    // It closes by itself when the application shows its first window, and
    // at StopSplash at the latest. False when no splash thread was started.
    // Nothing that goes wrong with the picture stops the launch.
    virtual bool StartSplash(const SplashPicture& picture, bool shadow) = 0;
    // Ends the splash thread, when one was started, and waits for it.
    virtual void StopSplash() = 0;

    // The process's explicit application ID, by which the taskbar groups the
    // application's windows, its pinned shortcut and its jump list. False
    // when the system has no such ID or refused it.
    virtual bool SetApplicationId(const std::string& id) = 0;

    // The JRE Not Found dialog, modal, saying `message`. Returns true after
    // OK, with the folder chosen (ending in a separator) and the JVM library
    // `finder` found in it; false when the user gave up or no dialog could be
    // shown.
    virtual bool ShowJreNotFound(const std::string& message, JvmLibraryFinder finder, std::string& folder,
                                 std::string& jvmPath) = 0;
};

}  // namespace launcher
