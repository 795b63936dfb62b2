// Text: the one UTF-8/UTF-16 codec, character scans, the small text helpers
// (case-insensitive names, hashes, hexadecimal) and little-endian numbers in
// byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

// What the codec does with a surrogate that has no partner. Windows file
// names and command lines may hold one; keeping it (as its own three bytes
// in UTF-8) lets such a text go through UTF-8 and back unchanged. Text that
// leaves the launcher as Unicode (a settings file written as UTF-16) gets
// U+FFFD instead, as the system's own converters do.
enum class LoneSurrogates { Keep, Replace };

std::string Utf16ToUtf8(const char16_t* text, size_t length, LoneSurrogates rule = LoneSurrogates::Keep);
inline std::string Utf16ToUtf8(const std::u16string& text, LoneSurrogates rule = LoneSurrogates::Keep) {
    return Utf16ToUtf8(text.data(), text.size(), rule);
}
// Every byte that starts no valid sequence becomes one U+FFFD. With Keep, a
// surrogate written in three bytes comes back as that UTF-16 unit; with
// Replace such bytes are invalid.
std::u16string Utf8ToUtf16(const std::string& text, LoneSurrogates rule = LoneSurrogates::Keep);
// Whether every byte of `text` belongs to a valid UTF-8 sequence (no
// overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(const std::string& text);
// Whether `text` has a byte above 127.
bool HasNonAscii(const std::string& text);

// The position of the last `c` (an ASCII character) in `text` at or after
// `from`, or npos. Launcher text is UTF-8 on Windows, where no ASCII byte is
// ever part of another character, and the locale's bytes elsewhere, where
// '/' and '.' are no trail byte of any double-byte encoding: a plain byte
// scan is exact.
size_t FindLastCharacter(const std::string& text, char c, size_t from = 0);
// `text` with each `from` replaced by `to` (both ASCII).
std::string ReplaceCharacter(std::string text, char from, char to);

// Whether `a` and `b` are the same when ASCII letters are compared without
// regard to case; every other character compares exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// The 64-bit FNV-1a hash of `bytes`: a key for names and caches, not a
// defence against anyone.
uint64_t Fnv1a(std::string_view bytes);

// `value` in lower-case hexadecimal: its lowest `digits` digits, zeros in
// front where it has fewer; with 0, as many digits as it needs.
std::string HexDigits(uint64_t value, size_t digits = 0);

// `size` bytes (at most 4) at `offset`, least significant first. The caller
// checks that they lie inside `bytes`.
uint32_t LittleEndian(std::string_view bytes, size_t offset, size_t size);

}  // namespace launcher
