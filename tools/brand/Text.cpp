#include "Text.h"

#include "support/Text.h"

namespace brand {

std::optional<std::u16string> Utf8ToUtf16(const std::string& text) {
    if (!launcher::IsUtf8(text)) return std::nullopt;
    return launcher::Utf8ToUtf16(text, launcher::LoneSurrogates::Replace);
}

std::optional<std::string> Utf16ToUtf8(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            ++i;
        else if (c >= 0xD800 && c < 0xE000)
            return std::nullopt;
    }
    return launcher::Utf16ToUtf8(text);
}

std::string Printable(const std::u16string& text) {
    return launcher::Utf16ToUtf8(text, launcher::LoneSurrogates::Replace);
}

}  // namespace brand
