// The texts of the string table, the messages built from them, and the value
// in which a stage hands a failure back to the launch sequence.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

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
    // The second %s: the reason the system gave (texts 232 and 233).
    std::string argument2;
    // %d: a system error code, as a signed 32-bit number.
    int32_t number = 0;
    // Lines shown after the text: what the launcher looked for, or what the
    // Java VM said.
    std::string detail;
    // When not 0, the string-table text on the line after the detail: what
    // the user can do about it, its %s taking `hintTexts` in order.
    int hintId = 0;
    std::string hintTexts[3];

    bool Shown() const { return id != 0; }
};

// The messages by the arguments they take, each set by its name.
inline Message Plain(int id) {
    Message message;
    message.id = id;
    return message;
}
inline Message WithText(int id, std::string text) {
    Message message = Plain(id);
    message.argument = std::move(text);
    return message;
}
inline Message WithTextId(int id, int argumentId, int32_t number = 0) {
    Message message = Plain(id);
    message.argumentId = argumentId;
    message.number = number;
    return message;
}
inline Message WithTextAndNumber(int id, std::string text, int32_t number) {
    Message message = WithText(id, std::move(text));
    message.number = number;
    return message;
}
// A text and the reason the system gave for a failure.
inline Message WithTextAndReason(int id, std::string text, std::string reason) {
    Message message = WithText(id, std::move(text));
    message.argument2 = std::move(reason);
    return message;
}
inline Message WithTextIdAndReason(int id, int argumentId, std::string reason) {
    Message message = WithTextId(id, argumentId);
    message.argument2 = std::move(reason);
    return message;
}

// Formats in the manner of wsprintf for the two conversions the texts use:
// each %s takes the next of `texts` (nothing once they run out), %d the
// number; %% is one percent sign, and any other character after a percent
// sign stands for itself.
std::string FormatText(const std::string& format, std::initializer_list<std::string_view> texts, int32_t number = 0);

// The whole text of a message, its format and text arguments taken from
// `texts`, its detail and its hint on the lines after it.
std::string MessageText(Texts& texts, const Message& message);

}  // namespace launcher
