// Error messages: string-table texts, formatted and shown through the seam.
#include "support/Messages.h"

#include "resources/strings.h"

namespace launcher {

// Windows reads the texts from its string table: the copy would be dead
// weight in its executable (the linker keeps a source's literals whole).
#ifndef _WIN32
std::string BuiltInText(int id) {
    switch (id) {
    case 202: return TEXT_202;
    case 203: return TEXT_203;
    case 204: return TEXT_204;
    case 205: return TEXT_205;
    case 206: return TEXT_206;
    case 207: return TEXT_207;
    case 208: return TEXT_208;
    case 209: return TEXT_209;
    case 210: return TEXT_210;
    case 211: return TEXT_211;
    case 212: return TEXT_212;
    case 213: return TEXT_213;
    case 214: return TEXT_214;
    case 215: return TEXT_215;
    case 216: return TEXT_216;
    case 217: return TEXT_217;
    case 218: return TEXT_218;
    case 219: return TEXT_219;
    case 220: return TEXT_220;
    case 221: return TEXT_221;
    case 222: return TEXT_222;
    case 223: return TEXT_223;
    case 224: return TEXT_224;
    case 225: return TEXT_225;
    case 226: return TEXT_226;
    case 230: return TEXT_230;
    case 231: return TEXT_231;
    case 232: return TEXT_232;
    case 233: return TEXT_233;
    case 234: return TEXT_234;
    case 235: return TEXT_235;
    case 236: return TEXT_236;
    case 237: return TEXT_237;
    default: return std::string();
    }
}
#endif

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

std::string MessageText(Os& os, const Message& message) {
    const std::string argument = message.argumentId ? os.LoadText(message.argumentId) : message.argument;
    std::string text = FormatText(os.LoadText(message.id), argument, message.argument2, message.number);
    if (!message.detail.empty()) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += message.detail;
    }
    return text;
}

}  // namespace launcher
