// An owner of one system handle (a file, a registry key, a font, a file
// descriptor...), so that every path out of a function releases what it
// opened. The kinds of handle are in each system's folder:
// support/windows/Handles.h and support/posix/Descriptors.h.
#pragma once

namespace launcher {

// `Traits` describes the kind: its `Handle` type, `Empty()` (the value of
// no handle), `Valid(handle)` and `Close(handle)`, which releases it and says
// whether the system did so without an error.
template <typename Traits>
class Owned {
public:
    using Handle = typename Traits::Handle;

    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { Close(); }
    Owned(Owned&& other) noexcept : handle_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return Traits::Valid(handle_); }

    // For a function that hands out a handle through a pointer; the handle
    // held before is released first.
    Handle* Receive() {
        Close();
        return &handle_;
    }
    // Takes the handle out: it is the caller's to release.
    Handle Release() {
        const Handle handle = handle_;
        handle_ = Traits::Empty();
        return handle;
    }
    // Releases the handle held and holds `handle` instead.
    void Reset(Handle handle = Traits::Empty()) {
        Close();
        handle_ = handle;
    }
    // Releases the handle now; false when the system reported an error (for
    // a file being written: its data may not all have reached it). True when
    // there was none.
    bool Close() {
        const Handle handle = Release();
        return !Traits::Valid(handle) || Traits::Close(handle);
    }

private:
    Handle handle_ = Traits::Empty();
};

}  // namespace launcher
