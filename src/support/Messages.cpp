// Error messages: string-table texts, formatted.
#include "support/Messages.h"

namespace launcher {

std::string FormatText(const std::string& format, std::initializer_list<std::string_view> texts, int32_t number) {
    std::string out;
    const std::string_view* next = texts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char conversion = format[++i];
        if (conversion == 's') {
            if (next != texts.end()) out += *next++;
        } else if (conversion == 'd') {
            out += std::to_string(number);
        } else {
            out += conversion;  // "%%" and unknown conversions: the character itself
        }
    }
    return out;
}

std::string MessageText(Texts& texts, const Message& message) {
    const std::string argument = message.argumentId ? texts.LoadText(message.argumentId) : message.argument;
    std::string text = FormatText(texts.LoadText(message.id), {argument, message.argument2}, message.number);
    if (!message.detail.empty()) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += message.detail;
    }
    if (message.hintId) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        const std::string* h = message.hintTexts;
        text += FormatText(texts.LoadText(message.hintId), {h[0], h[1], h[2]});
    }
    return text;
}

}  // namespace launcher
