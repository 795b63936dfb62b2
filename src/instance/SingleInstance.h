// Keeping an application to one instance: later starts hand their arguments
// over, and the first instance passes them on to what serves them (the
// application's secondaryMain, which the launch gives it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "instance/InstanceChannel.h"
#include "settings/Settings.h"
#include "support/Threads.h"

namespace launcher {

class HandOverDispatcher;

enum class InstanceRole {
    // Runs on its own: no single instance asked for, or its objects could
    // not be set up.
    Alone,
    // The first instance: it runs the application and serves hand-overs.
    First,
    // A later start whose arguments the first instance has taken.
    HandedOver,
    // A later start whose arguments could not be handed over.
    HandOverFailed,
};

struct InstanceSetup {
    InstanceRole role = InstanceRole::Alone;
    // Open in a first instance: its listener feeds the dispatcher until the
    // channel is released.
    std::unique_ptr<InstanceChannel> channel;
};

// When the settings ask for a single instance, opens the objects named after
// the executable's path: a first instance starts listening (hand-overs go
// to `dispatcher`), a later one hands `arguments` over.
InstanceSetup SetupSingleInstance(InstanceChannels& channels, const InstanceSettings& settings,
                                  const std::string& modulePath, const std::vector<std::string>& arguments,
                                  HandOverDispatcher& dispatcher);

// Passes hand-overs on to what serves them, each on a thread of its own.
// Hand-overs that arrive before there is a server (the VM is not up yet) are
// held until there is; those that arrive after it is gone are dropped:
// nothing calls into a VM that does not exist.
class HandOverDispatcher {
public:
    HandOverDispatcher() = default;
    HandOverDispatcher(const HandOverDispatcher&) = delete;
    HandOverDispatcher& operator=(const HandOverDispatcher&) = delete;

    // The listener's receiver: from the listener thread.
    static void Receive(void* dispatcher, const std::vector<std::string>& arguments);
    // From now on each hand-over is passed to `serve(context, arguments)` on
    // a thread of its own, the held ones at once. Nothing after Close.
    void Open(HandOverReceiver serve, void* context);
    // The server is gone (or never came): from now on hand-overs are
    // dropped. Waits a little for serving threads that are still on their
    // way out.
    void Close();

private:
    enum class State { Waiting, Serving, Closed };
    struct Job {
        HandOverDispatcher* dispatcher;
        std::vector<std::string> arguments;
    };

    void Accept(const std::vector<std::string>& arguments);
    // With the mutex held.
    void StartServing(const std::vector<std::string>& arguments);
    static void Serve(void* job);

    Mutex mutex_;
    State state_ = State::Waiting;
    std::vector<std::vector<std::string>> held_;
    int active_ = 0;
    HandOverReceiver serve_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace launcher
