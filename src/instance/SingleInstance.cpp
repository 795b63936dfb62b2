// The single-instance set-up and the serving of hand-overs.
#include "instance/SingleInstance.h"

#include <new>

#include "instance/HandOverArea.h"

namespace launcher {

InstanceSetup SetupSingleInstance(InstanceChannels& channels, const InstanceSettings& settings,
                                  const std::string& modulePath, const std::vector<std::string>& arguments,
                                  HandOverDispatcher& dispatcher) {
    InstanceSetup setup;
    if (!settings.singleInstance) return setup;
    setup.channel = channels.Open(InstanceObjectName(modulePath), &HandOverDispatcher::Receive, &dispatcher);
    if (!setup.channel) return setup;
    if (setup.channel->IsFirst()) {
        setup.role = InstanceRole::First;
    } else {
        setup.role = setup.channel->HandOver(arguments) ? InstanceRole::HandedOver : InstanceRole::HandOverFailed;
    }
    return setup;
}

void HandOverDispatcher::Receive(void* dispatcher, const std::vector<std::string>& arguments) {
    static_cast<HandOverDispatcher*>(dispatcher)->Accept(arguments);
}

void HandOverDispatcher::Accept(const std::vector<std::string>& arguments) {
    Lock lock(mutex_);
    if (state_ == State::Waiting) {
        held_.push_back(arguments);
    } else if (state_ == State::Serving) {
        StartServing(arguments);
    }
}

void HandOverDispatcher::Open(HandOverReceiver serve, void* context) {
    Lock lock(mutex_);
    if (state_ != State::Waiting) return;
    serve_ = serve;
    context_ = context;
    state_ = State::Serving;
    for (const std::vector<std::string>& arguments : held_) StartServing(arguments);
    held_.clear();
}

void HandOverDispatcher::Close() {
    {
        Lock lock(mutex_);
        state_ = State::Closed;
        held_.clear();
    }
    // A serving thread that passed the gate before the VM went finds the VM
    // refusing it and leaves at once; give it that moment.
    for (int waited = 0; waited < 2000; waited += 5) {
        {
            Lock lock(mutex_);
            if (active_ == 0) return;
        }
        SleepMilliseconds(5);
    }
}

void HandOverDispatcher::StartServing(const std::vector<std::string>& arguments) {
    Job* job = new (std::nothrow) Job{this, arguments};
    if (!job) return;
    ++active_;
    if (!StartDetachedThread(&HandOverDispatcher::Serve, job)) {
        --active_;
        delete job;
    }
}

void HandOverDispatcher::Serve(void* argument) {
    Job* job = static_cast<Job*>(argument);
    HandOverDispatcher& self = *job->dispatcher;
    // Set before the first thread started and never changed after.
    self.serve_(self.context_, job->arguments);
    delete job;
    Lock lock(self.mutex_);
    --self.active_;
}

}  // namespace launcher
