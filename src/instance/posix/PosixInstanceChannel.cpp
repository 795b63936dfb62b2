// The POSIX single-instance transport. Only POSIX-specific code here.
//
// The first start of an executable holds an advisory lock on "<key>.lock"
// and listens on the Unix-domain socket "<key>.sock", both in a folder that
// only the user can enter ($XDG_RUNTIME_DIR, or a private folder in /tmp), so
// that no other account can hand arguments in; the key is a hash of the
// executable's path. A later start connects, sends its argument area (the
// same layout as on Windows) and waits for one byte saying it was taken.
// Each later start has its own connection, so a burst of them cannot mix.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "instance/HandOverArea.h"
#include "instance/InstanceChannel.h"
#include "support/Text.h"
#include "support/posix/Descriptors.h"

namespace launcher {

namespace {

constexpr int kHandOverBoundMs = 5000;

long long NowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// A folder of the user's own that nobody else can enter, or empty.
std::string PrivateFolder() {
    const uid_t user = getuid();
    std::string folder;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (runtime && *runtime && lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user &&
        (info.st_mode & 077) == 0) {
        folder = runtime;
    } else {
        folder = "/tmp/javalauncher-" + std::to_string(user);
        mkdir(folder.c_str(), 0700);
        if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user ||
            (info.st_mode & 077) != 0)
            return std::string();
    }
    return folder + "/";
}

std::string KeyOf(const std::string& name) {
    return "launcher-" + HexDigits(Fnv1a(name), 16);
}

bool FillAddress(const std::string& path, struct sockaddr_un& address) {
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// Reads exactly `size` bytes before the deadline.
bool ReadFully(int fd, uint8_t* buffer, size_t size, long long deadline) {
    size_t done = 0;
    while (done < size) {
        const long long left = deadline - NowMs();
        if (left <= 0) return false;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteFully(int fd, const uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = send(fd, buffer + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

class PosixInstanceChannel : public InstanceChannel {
public:
    PosixInstanceChannel(HandOverReceiver receiver, void* context) : receiver_(receiver), context_(context) {}

    // The listener ends first: it polls the socket and the wake pipe.
    ~PosixInstanceChannel() override {
        if (listening_) {
            const char stop = 1;
            if (write(wake_[1].Get(), &stop, 1) < 0) {
            }
            pthread_join(listener_, nullptr);
        }
        if (listenFd_) {
            listenFd_.Close();
            unlink(socketPath_.c_str());
        }
    }

    bool Open(const std::string& name) {
        const std::string folder = PrivateFolder();
        if (folder.empty()) return false;
        const std::string key = KeyOf(name);
        socketPath_ = folder + key + ".sock";
        lockFd_.Reset(open((folder + key + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lockFd_) return false;
        // Either this start takes the lock and serves, or it reaches the one
        // that does. A first instance that is still starting, or ending,
        // holds the lock without listening: try again until the bound.
        const long long deadline = NowMs() + kHandOverBoundMs;
        do {
            if (flock(lockFd_.Get(), LOCK_EX | LOCK_NB) == 0) {
                first_ = true;
                return Listen();
            }
            connection_ = Connect();
            if (connection_) return true;
            struct timespec pause = {0, 20 * 1000000L};
            nanosleep(&pause, nullptr);
        } while (NowMs() < deadline);
        return true;  // a later start that cannot reach the first: HandOver fails
    }

    bool IsFirst() const override { return first_; }

    bool HandOver(const std::vector<std::string>& arguments) override {
        if (!connection_ || !HandOverFits(arguments)) return false;
        uint8_t area[kArgumentsSize];
        WriteHandOverArguments(arguments, area);
        uint8_t taken = 0;
        return WriteFully(connection_.Get(), area, sizeof area) &&
               ReadFully(connection_.Get(), &taken, 1, NowMs() + kHandOverBoundMs) && taken == 1;
    }

private:
    OwnedDescriptor Connect() {
        struct sockaddr_un address;
        if (!FillAddress(socketPath_, address)) return OwnedDescriptor();
        OwnedDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd && connect(fd.Get(), reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0) fd.Reset();
        return fd;
    }

    bool Listen() {
        struct sockaddr_un address;
        if (!FillAddress(socketPath_, address)) return false;
        unlink(socketPath_.c_str());  // left by a first instance that did not end cleanly
        listenFd_.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!listenFd_) return false;
        int wake[2];
        if (bind(listenFd_.Get(), reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
            listen(listenFd_.Get(), 64) != 0 || pipe(wake) != 0)
            return false;
        for (int end = 0; end < 2; ++end) {
            wake_[end].Reset(wake[end]);
            fcntl(wake[end], F_SETFD, FD_CLOEXEC);
        }
        listening_ = pthread_create(&listener_, nullptr, &PosixInstanceChannel::ListenThread, this) == 0;
        return listening_;
    }

    static void* ListenThread(void* parameter) {
        PosixInstanceChannel& self = *static_cast<PosixInstanceChannel*>(parameter);
        for (;;) {
            struct pollfd p[2] = {{self.listenFd_.Get(), POLLIN, 0}, {self.wake_[0].Get(), POLLIN, 0}};
            if (poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (p[1].revents) break;
            if (p[0].revents & POLLIN) {
                const OwnedDescriptor connection(accept(self.listenFd_.Get(), nullptr, nullptr));
                if (connection) self.Serve(connection.Get());
            }
        }
        return nullptr;
    }

    void Serve(int connection) {
        struct ucred peer;
        socklen_t length = sizeof peer;
        if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) return;
        uint8_t area[kArgumentsSize];
        if (!ReadFully(connection, area, sizeof area, NowMs() + kHandOverBoundMs)) return;
        const std::vector<std::string> arguments = ReadHandOverArguments(area);
        const uint8_t taken = 1;
        WriteFully(connection, &taken, 1);
        receiver_(context_, arguments);
    }

    HandOverReceiver receiver_;
    void* context_;
    std::string socketPath_;
    OwnedDescriptor lockFd_;
    OwnedDescriptor listenFd_;
    OwnedDescriptor connection_;
    OwnedDescriptor wake_[2];
    pthread_t listener_;
    bool listening_ = false;
    bool first_ = false;
};

class SystemChannels : public InstanceChannels {
public:
    std::unique_ptr<InstanceChannel> Open(const std::string& name, HandOverReceiver receiver, void* context) override {
        std::unique_ptr<PosixInstanceChannel> channel(new (std::nothrow) PosixInstanceChannel(receiver, context));
        if (!channel || !channel->Open(name)) return nullptr;
        return std::unique_ptr<InstanceChannel>(channel.release());
    }
};

SystemChannels gChannels;

}  // namespace

InstanceChannels& SystemInstanceChannels() { return gChannels; }

}  // namespace launcher
