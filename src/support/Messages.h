// The texts of the string table, the messages built from them, and the value
// in which a stage hands a failure back to the launch sequence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Texts.h"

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
    // When not 0, the string-table text on the line after the detail: what
    // the user can do about it.
    int hintId = 0;

    bool Shown() const { return id != 0; }
};

inline Message Plain(int id) { return Message{id, 0, {}, {}, 0, {}}; }
inline Message WithText(int id, std::string text) { return Message{id, 0, std::move(text), {}, 0, {}}; }
inline Message WithTextId(int id, int argumentId, int32_t number = 0) { return Message{id, argumentId, {}, {}, number, {}}; }
inline Message WithTextAndNumber(int id, std::string text, int32_t number) {
    return Message{id, 0, std::move(text), {}, number, {}};
}

// Formats in the manner of wsprintf for the two conversions the texts use:
// %s takes the next text argument, %d the number; %% is one percent sign.
std::string FormatText(const std::string& format, const std::string& s1, const std::string& s2 = std::string(),
                       int32_t d = 0);

// Each %s in turn takes the next of `texts`.
std::string FormatTexts(const std::string& format, const std::vector<std::string>& texts);

// The whole text of a message, its format and text arguments taken from
// `texts`, its detail and its hint on the lines after it.
std::string MessageText(Texts& texts, const Message& message);

}  // namespace launcher
