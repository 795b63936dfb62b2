// Error messages: string-table texts, formatted.
#include "support/Messages.h"

namespace launcher {

std::string FormatText(const std::string& format, const std::string& s1, const std::string& s2, int32_t d) {
    std::string out;
    int textArgument = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char conversion = format[++i];
        if (conversion == 's') {
            out += textArgument++ == 0 ? s1 : s2;
        } else if (conversion == 'd') {
            out += std::to_string(d);
        } else {
            out += conversion;  // "%%" and unknown conversions: the character itself
        }
    }
    return out;
}

std::string FormatTexts(const std::string& format, const std::vector<std::string>& texts) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < texts.size()) out += texts[next];
            ++next;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string MessageText(Texts& texts, const Message& message) {
    const std::string argument = message.argumentId ? texts.LoadText(message.argumentId) : message.argument;
    std::string text = FormatText(texts.LoadText(message.id), argument, message.argument2, message.number);
    if (!message.detail.empty()) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += message.detail;
    }
    if (message.hintId) text += "\n" + texts.LoadText(message.hintId);
    return text;
}

}  // namespace launcher
