// Win32 only: the end of a thread that runs a message loop.
#pragma once

#include <windows.h>

namespace launcher {

// Posts WM_QUIT to the thread `id` until `thread` has ended. A thread that
// has not yet made its message queue misses the posts made before, so one
// post is not enough; the wait on the handle is the pause between posts and
// returns as soon as the thread is gone.
inline void QuitMessageThread(HANDLE thread, DWORD id) {
    do {
        PostThreadMessageW(id, WM_QUIT, 0, 0);
    } while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT);
}

}  // namespace launcher
