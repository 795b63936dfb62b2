// The texts of the string table, the messages built from them, and the value
// in which a stage hands a failure back to the launch sequence.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/Os.h"

namespace launcher {

// A message as a value: which string-table text, with which arguments. The
// launch sequence is the one place that shows it; a stage below only
// returns it. An id of 0 is no message at all: a failure the user is not
// told about (a later start whose hand-over failed, a cancelled dialog).
struct Message {
    int id = 0;
    // %s: the string-table text `argumentId` when it is not 0, else `argument`.
    int argumentId = 0;
    std::string argument;
    // The second %s (text 221 only).
    std::string argument2;
    // %d: a system error code, as a signed 32-bit number.
    int32_t number = 0;
    // Lines shown after the text: what the launcher looked for, or what the
    // Java VM said.
    std::string detail;

    bool Shown() const { return id != 0; }
};

inline Message Plain(int id) { return Message{id, 0, {}, {}, 0, {}}; }
inline Message WithText(int id, std::string text) { return Message{id, 0, std::move(text), {}, 0, {}}; }
inline Message WithTextId(int id, int argumentId, int32_t number = 0) { return Message{id, argumentId, {}, {}, number, {}}; }
inline Message WithTextAndNumber(int id, std::string text, int32_t number) {
    return Message{id, 0, std::move(text), {}, number, {}};
}

// The compiled-in copy of the string table (the same texts as the
// executable's resources), for the systems without one; empty for an
// unknown id.
std::string BuiltInText(int id);

// Formats in the manner of wsprintf for the two conversions the texts use:
// each %s takes the next of `texts` (nothing once they run out), %d the
// number; %% is one percent sign, and any other character after a percent
// sign stands for itself.
std::string FormatText(const std::string& format, std::initializer_list<std::string_view> texts, int32_t number = 0);

// The whole text of a message, its format and text arguments loaded from the
// executable's string table, its detail on the lines after it.
std::string MessageText(Os& os, const Message& message);

}  // namespace launcher
