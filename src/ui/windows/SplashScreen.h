// Win32 only: the splash screen, a borderless layered window showing one picture (PNG, JPEG, GIF or BMP, read by the Windows Imaging Component) centred on the primary screen, and the thread that reads the picture, owns the window and closes it when the application shows its first window.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "support/windows/Handles.h"
#include "ui/UserInterface.h"
#include "ui/windows/Window.h"

namespace launcher {
namespace ui {

// A picture read for the screen: premultiplied 32-bit BGRA pixels in a DIB
// section, top row first.
struct SplashPixels {
    OwnedBitmap bitmap;
    int width = 0, height = 0;
};

// Reads the picture for a screen of `dpi` dots per inch: a file's scaled
// form (name@2x.png, name@150pct.png...) when the screen is scaled and one
// exists, else the picture itself scaled for the screen. False when it is no
// picture the system's decoders read whole. The calling thread has COM.
bool ReadSplashPicture(const SplashPicture& picture, UINT dpi, SplashPixels& pixels);

class SplashScreen : public CustomWindow {
public:
    // Creates the (hidden) window at the picture's size, centred on the
    // primary screen, with the picture as its per-pixel-alpha content. Null
    // when the class or window cannot be made.
    HWND Create(const SplashPixels& pixels, bool shadow);
};

// The splash thread and its window object, from StartSplash to StopSplash.
class SplashThread {
public:
    SplashThread() = default;
    ~SplashThread() { Stop(); }
    SplashThread(const SplashThread&) = delete;
    SplashThread& operator=(const SplashThread&) = delete;

    // Starts the thread and returns at once. The thread reads the picture,
    // shows the window unless Stop or a window of the application came
    // first, and pumps messages until Stop or the application's first
    // visible top-level window, when it closes the window and ends. False
    // when the object or the thread cannot be had (nothing then runs and
    // Stop has nothing to wait for). One splash per object.
    bool Start(const SplashPicture& picture, bool shadow);

    // Ends the thread and waits for it, then frees the window object. Safe
    // to call when nothing was started, and repeatedly.
    void Stop();

private:
    static DWORD WINAPI ThreadMain(void* parameter);
    void Run();

    // Written before the thread starts, only read by it.
    SplashPicture picture_;
    bool shadow_ = false;
    std::unique_ptr<SplashScreen> window_;
    // Set by Stop before it asks the thread to end: a window not shown yet
    // is then never shown.
    std::atomic<bool> stopping_{false};

    OwnedHandle thread_;
    DWORD threadId_ = 0;
};

}  // namespace ui
}  // namespace launcher
