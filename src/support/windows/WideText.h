// Win32 only: launcher text (UTF-8) as the UTF-16 of the wide functions, and
// back. Every Win32 call that takes or gives text goes through these.
#pragma once

#include <string>

#include "support/Text.h"

namespace launcher {

// UTF-8 text as a NUL-terminated UTF-16 string for one call: a temporary
// lives until the call it is an argument of has returned.
class WideText {
public:
    explicit WideText(const std::string& text) : text_(Utf8ToUtf16(text)) {}
    operator const wchar_t*() const { return reinterpret_cast<const wchar_t*>(text_.c_str()); }
    size_t Length() const { return text_.size(); }

private:
    std::u16string text_;
};

// UTF-16 from a wide function as UTF-8; an unpaired surrogate (Windows file
// names may hold one) is kept, so that the text names the same file again.
inline std::string Utf8Of(const wchar_t* text, size_t length) {
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text), length);
}

inline std::string Utf8Of(const wchar_t* text) {
    size_t length = 0;
    while (text[length]) ++length;
    return Utf8Of(text, length);
}

}  // namespace launcher
