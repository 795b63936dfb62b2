// Starting the application again when it ends with the exit code the
// settings agree on ("Restart Exit Code"), and the guard that stops a start
// that does nothing but ask for the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace launcher {

// Carries the times of the recent restarts (seconds since 1970, separated by
// ',') from each start to the one it starts.
constexpr const char* kRestartVariable = "KX_RESTARTS";
// At most this many restarts within the period; the next request ends the
// application as any other exit code would.
constexpr size_t kMostRestarts = 3;
constexpr int64_t kRestartPeriod = 60;

// Whether a restart at `now` is allowed after the restarts `earlier` (the
// variable's text, empty when unset; text that is no time is ignored). When
// it is, `next` is the variable's text for the new start: the restarts within
// the period, and `now`.
bool NextRestart(const std::string& earlier, int64_t now, std::string& next);

}  // namespace launcher
