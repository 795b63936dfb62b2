// The Windows single-instance transport. Only Win32-specific code here: the
// named file mapping, the registered thread message, and the named mutex and
// event that keep concurrent later starts from overwriting each other.
//
// A later start takes its turn (mutex "<name>.turn"), writes its arguments
// into the area, posts the message to the listener thread and waits until
// the listener has copied them out (event "<name>.taken"); only then may the
// next later start write. So none of a burst of starts loses or mixes its
// arguments, and a start that cannot hand over within its bound says so.
#include <windows.h>

#include <cstring>
#include <new>

#include "instance/HandOverArea.h"
#include "instance/InstanceChannel.h"
#include "support/windows/Handles.h"
#include "support/windows/MessageThread.h"
#include "support/windows/WideText.h"

namespace launcher {

namespace {

// How long a later start waits for its turn and for the first instance to
// take its arguments.
constexpr DWORD kHandOverBoundMs = 5000;

class Win32InstanceChannel : public InstanceChannel {
public:
    Win32InstanceChannel(HandOverReceiver receiver, void* context) : receiver_(receiver), context_(context) {}

    // The listener ends first: it reads the view and sets the events.
    ~Win32InstanceChannel() override {
        if (listener_) QuitMessageThread(listener_.Get(), listenerId_);
    }

    bool Open(const std::string& name) {
        // The names are the executable's path in UTF-16, so that two
        // launchers in folders whose names differ only outside the ANSI code
        // page never share their objects.
        mapping_.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(kHandOverAreaSize), WideText(name)));
        if (!mapping_) return false;
        first_ = GetLastError() != ERROR_ALREADY_EXISTS;
        view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, 0));
        turn_.Reset(CreateMutexW(nullptr, FALSE, WideText(name + ".turn")));
        taken_.Reset(CreateEventW(nullptr, FALSE, FALSE, WideText(name + ".taken")));
        if (!view_ || !turn_ || !taken_) return false;
        if (!first_) return true;

        message_ = RegisterWindowMessageW(WideText(name));
        if (message_ == 0) return false;
        Store(kMessageOffset, message_);
        ready_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!ready_) return false;
        listener_.Reset(CreateThread(nullptr, 0, &Win32InstanceChannel::Listen, this, 0, &listenerId_));
        if (!listener_) return false;
        // The thread id is published only once the thread has its message
        // queue, so that no later start posts into the void.
        HANDLE both[2] = {ready_.Get(), listener_.Get()};
        return WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0;
    }

    bool IsFirst() const override { return first_; }

    bool HandOver(const std::vector<std::string>& arguments) override {
        if (!HandOverFits(arguments)) return false;
        const DWORD start = GetTickCount();
        auto remaining = [start]() -> DWORD {
            const DWORD spent = GetTickCount() - start;
            return spent >= kHandOverBoundMs ? 0 : kHandOverBoundMs - spent;
        };
        const DWORD turn = WaitForSingleObject(turn_.Get(), kHandOverBoundMs);
        if (turn != WAIT_OBJECT_0 && turn != WAIT_ABANDONED) return false;
        bool delivered = false;
        // The first instance may still be starting its listener.
        DWORD thread = Load(kThreadIdOffset), message = Load(kMessageOffset);
        while ((thread == 0 || message == 0) && remaining() > 0) {
            Sleep(10);
            thread = Load(kThreadIdOffset);
            message = Load(kMessageOffset);
        }
        if (thread != 0 && message != 0 && WriteHandOverArguments(arguments, View() + kArgumentsOffset)) {
            ResetEvent(taken_.Get());
            if (PostThreadMessageW(thread, message, 0, 0))
                delivered = WaitForSingleObject(taken_.Get(), remaining()) == WAIT_OBJECT_0;
        }
        ReleaseMutex(turn_.Get());
        return delivered;
    }

private:
    uint8_t* View() const { return static_cast<uint8_t*>(view_.Get()); }
    DWORD Load(size_t offset) const {
        return static_cast<DWORD>(InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(View() + offset), 0, 0));
    }
    void Store(size_t offset, DWORD value) {
        InterlockedExchange(reinterpret_cast<volatile LONG*>(View() + offset), static_cast<LONG>(value));
    }

    static DWORD WINAPI Listen(void* parameter) {
        Win32InstanceChannel& self = *static_cast<Win32InstanceChannel*>(parameter);
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the queue
        self.Store(kThreadIdOffset, GetCurrentThreadId());
        SetEvent(self.ready_.Get());
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message != self.message_) continue;
            const std::vector<std::string> arguments = ReadHandOverArguments(self.View() + kArgumentsOffset);
            SetEvent(self.taken_.Get());
            self.receiver_(self.context_, arguments);
        }
        return 0;
    }

    HandOverReceiver receiver_;
    void* context_;
    OwnedHandle mapping_;
    OwnedView view_;
    OwnedHandle turn_;
    OwnedHandle taken_;
    OwnedHandle ready_;
    OwnedHandle listener_;
    DWORD listenerId_ = 0;
    UINT message_ = 0;
    bool first_ = false;
};

class SystemChannels : public InstanceChannels {
public:
    std::unique_ptr<InstanceChannel> Open(const std::string& name, HandOverReceiver receiver, void* context) override {
        std::unique_ptr<Win32InstanceChannel> channel(new (std::nothrow) Win32InstanceChannel(receiver, context));
        if (!channel || !channel->Open(name)) return nullptr;
        return std::unique_ptr<InstanceChannel>(channel.release());
    }
};

SystemChannels gChannels;

}  // namespace

InstanceChannels& SystemInstanceChannels() { return gChannels; }

}  // namespace launcher
