// The UTF codec, character scans, the small text helpers and byte readers.
#include "support/Text.h"

namespace launcher {

namespace {

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The character of the UTF-8 sequence at `i`, and its length in bytes; 0 when
// no valid sequence starts there.
size_t DecodeAt(const std::string& text, size_t i, LoneSurrogates rule, uint32_t& c) {
    const size_t n = text.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    auto continuation = [&](size_t k) { return k < n && (byte(k) & 0xC0) == 0x80; };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    if (b >= 0xC2 && b < 0xE0 && continuation(i + 1)) {
        c = ((b & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
        return 2;
    }
    if (b >= 0xE0 && b < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
        c = ((b & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        // Overlong forms are no UTF-8.
        return c >= 0x800 && !(IsSurrogate(c) && rule == LoneSurrogates::Replace) ? 3 : 0;
    }
    if (b >= 0xF0 && b < 0xF5 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
        c = ((b & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) |
            (byte(i + 3) & 0x3Fu);
        return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* text, size_t length, LoneSurrogates rule) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogate(c) && rule == LoneSurrogates::Replace) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text, LoneSurrogates rule) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t c = 0;
        const size_t length = DecodeAt(text, i, rule, c);
        if (length == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += length;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

bool IsUtf8(const std::string& text) {
    uint32_t c = 0;
    for (size_t i = 0, length = 0; i < text.size(); i += length)
        if ((length = DecodeAt(text, i, LoneSurrogates::Replace, c)) == 0) return false;
    return true;
}

bool HasNonAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 127) return true;
    return false;
}

size_t FindLastCharacter(const std::string& text, char c, size_t from) {
    const size_t found = text.rfind(c);
    return found != std::string::npos && found >= from ? found : std::string::npos;
}

std::string ReplaceCharacter(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

namespace {

template <typename Char>
Char AsciiLower(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename View>
bool SameIgnoringAsciiCase(View a, View b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) { return SameIgnoringAsciiCase(a, b); }

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) { return SameIgnoringAsciiCase(a, b); }

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

std::string HexDigits(uint64_t value, size_t digits) {
    if (digits == 0)
        for (uint64_t rest = value; rest != 0 || digits == 0; rest >>= 4) ++digits;
    std::string text(digits, '0');
    for (size_t i = digits; i-- > 0 && value != 0; value >>= 4) text[i] = "0123456789abcdef"[value & 15];
    return text;
}

uint32_t LittleEndian(std::string_view bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

}  // namespace launcher
