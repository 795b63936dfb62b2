// Keeping an application to one instance: later starts hand their arguments
// over, and the first instance's application receives them in secondaryMain.
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "support/Os.h"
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
InstanceSetup SetupSingleInstance(Os& os, const InstanceSettings& settings, const std::string& modulePath,
                                  const std::vector<std::string>& arguments, HandOverDispatcher& dispatcher);

// Passes hand-overs to secondaryMain, each on a thread of its own attached to
// the VM. Hand-overs that arrive before the VM exists are held until it does;
// those that arrive after it is gone are dropped: nothing calls into a VM
// that does not exist.
class HandOverDispatcher {
public:
    HandOverDispatcher() = default;
    HandOverDispatcher(const HandOverDispatcher&) = delete;
    HandOverDispatcher& operator=(const HandOverDispatcher&) = delete;

    // From the listener thread.
    static void Receive(void* dispatcher, const std::vector<std::string>& arguments);
    // The VM is up and the main class known: held hand-overs are served now.
    void Open(JavaVM* vm, const std::string& mainClass, bool utf8, jstring encoding);
    // The VM is gone (or never came): from now on hand-overs are dropped.
    // Waits a little for serving threads that are still on their way out.
    void Close();

    // Hand-overs received so far, served or not (for the tests).
    int Received();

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
    int received_ = 0;
    JavaVM* vm_ = nullptr;
    std::string mainClass_;
    bool utf8_ = false;
    jstring encoding_ = nullptr;
};

}  // namespace launcher
