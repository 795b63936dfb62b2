// A trace of every decision of a launch, written to the file that the
// environment variable KX_LAUNCHER_TRACE names. Off unless that variable is
// set; when off, nothing is formatted or written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/Os.h"

namespace launcher {

constexpr const char* kTraceVariable = "KX_LAUNCHER_TRACE";

class Trace {
public:
    // Reads the variable once.
    void Start(Os& os);
    bool On() const { return os_ != nullptr; }
    // Appends one line made of `pieces`, put together only when the trace is
    // on: a call site passes views of its texts rather than building one
    // string of them. Callers check On() first when a piece is costly.
    void Line(std::initializer_list<std::string_view> pieces) const;
    void Line(std::string_view text) const { Line({text}); }

private:
    Os* os_ = nullptr;
    std::string path_;
};

}  // namespace launcher
