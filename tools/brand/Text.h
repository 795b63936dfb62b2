// UTF-8 and UTF-16 conversions for brand's arguments and messages (the launcher's own codec); both
// refuse what is not valid Unicode.
#pragma once

#include <optional>
#include <string>

namespace brand {

// Standard UTF-8 only: no overlong forms, no surrogates, nothing past U+10FFFF.
std::optional<std::u16string> Utf8ToUtf16(const std::string& text);

// Surrogates must come in pairs.
std::optional<std::string> Utf16ToUtf8(const std::u16string& text);

// For messages: the UTF-16 text as UTF-8, with U+FFFD for unpaired surrogates.
std::string Printable(const std::u16string& text);

}  // namespace brand
