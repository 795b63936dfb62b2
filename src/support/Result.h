// What a stage of the launch returns: a value, or the failure to report.
#pragma once

#include <utility>

#include "support/Messages.h"

namespace launcher {

// A failure on its way up: the message to show (none when its id is 0).
struct Failure {
    Message message;
};

inline Failure Fail(Message message = Message()) { return Failure{std::move(message)}; }

// Success, or a failure with its message.
class Status {
public:
    Status() = default;
    Status(Failure failure) : ok_(false), error_(std::move(failure.message)) {}

    explicit operator bool() const { return ok_; }
    const Message& Error() const { return error_; }

private:
    bool ok_ = true;
    Message error_;
};

// A value, or a failure with its message.
template <typename T>
class Expected {
public:
    Expected(T value) : ok_(true), value_(std::move(value)) {}
    Expected(Failure failure) : ok_(false), error_(std::move(failure.message)) {}

    explicit operator bool() const { return ok_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    const Message& Error() const { return error_; }

private:
    bool ok_;
    T value_{};
    Message error_;
};

}  // namespace launcher
