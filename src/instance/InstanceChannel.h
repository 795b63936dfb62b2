// The named objects that tie the starts of one executable together: the
// seam between the single-instance logic and each system's transport
// (instance/windows, instance/posix) or the tests' fake.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace launcher {

// Called on the single-instance listener thread with the arguments of each
// later start.
using HandOverReceiver = void (*)(void* context, const std::vector<std::string>& arguments);

// The objects, once opened.
class InstanceChannel {
public:
    // The first instance's listener ends here; the objects are released.
    virtual ~InstanceChannel() = default;
    // This process created the objects and serves hand-overs.
    virtual bool IsFirst() const = 0;
    // A later start: hands `arguments` to the first instance. True once the
    // first instance has taken them; false when they do not fit or could not
    // be delivered within a few seconds.
    virtual bool HandOver(const std::vector<std::string>& arguments) = 0;
};

class InstanceChannels {
public:
    // Opens the objects named `name`. A first instance starts listening at
    // once and passes every hand-over to `receiver`. Null when the objects
    // cannot be set up: the process runs on its own.
    virtual std::unique_ptr<InstanceChannel> Open(const std::string& name, HandOverReceiver receiver,
                                                  void* context) = 0;

protected:
    ~InstanceChannels() = default;
};

// The system's transport. Windows: a named file mapping laid out as
// HandOverArea.h says, and a registered message posted to the first
// instance's listener thread. POSIX: a Unix-domain socket in a folder
// private to the user.
InstanceChannels& SystemInstanceChannels();

}  // namespace launcher
