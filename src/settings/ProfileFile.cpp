// Reading and rewriting profile (INI) text the way the Windows profile functions do.
#include "settings/ProfileFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/Text.h"

// The rules, taken from GetPrivateProfileStringA and WritePrivateProfileStringA
// as Wine 8 runs them (tests/e2e/profile compares the two on the same bytes):
//
// Encoding. A file starting with EF BB BF is UTF-8, one starting with FF FE
// or FE FF is UTF-16 LE or BE; the Windows functions take anything else as
// ANSI, byte for byte. The launcher reads by content (DetectEncoding): a file
// without a mark that is valid UTF-8 and not ASCII alone is UTF-8, as Notepad
// saves it. Here UTF-16 text is handed out as UTF-8 (an unpaired surrogate
// kept in its three bytes) and other text as it is, invalid UTF-8 sequences
// included (Windows and Wine replace those); the settings layer converts
// code-page text to the launcher's own. Where Wine is plainly broken we do
// not follow it: it reads an odd last byte of a UTF-16 file as a character
// with a stray high byte (here the byte is ignored), and it mangles a value
// or name of 32767 bytes or more that it is asked to write (here it is
// written whole).
// Windows itself does not know the UTF-8 mark: there its bytes belong to the
// first line, so a section header on that line is not found.
//
// Lines. Every CR and every LF ends a line; white space is exactly tab, LF,
// VT, FF, CR, space and Ctrl-Z (0x1A), and is dropped at both ends of each
// line; lines left empty are ignored. No other character is white space, not
// even 0xA0 or 0x1C..0x1F.
// - A line starting with '[' that has a ']' further on is a section header;
//   the name lies between the '[' and the last ']', trimmed, and whatever
//   follows that ']' is ignored ("[a] ; x" is section "a", "[a][b]" is "a][b").
//   "[" without a later ']' is an ordinary line.
// - Any other line is a key: the name is the text before the first '=',
//   trimmed; the value is everything after it, trimmed at its start (its end
//   is the line's end). A line without '=' is a key without a value, which
//   reads as absent. There are no comments: ";x=1" is the key ";x", which no
//   ordinary name matches; an inline ';' is part of the value.
// - A line with nothing before its '=' is dropped when the key line before it
//   in the same section has an empty name (or one starting with NUL); this
//   only shows when the file is written again.
// - Keys before the first header belong to a nameless section, which always
//   exists and comes first; "" reads and writes it, and a "[]" header after it
//   can never be reached.
// - A NUL byte ends a name or a value where it stands (the text beyond is
//   lost), but does not end the line: "a\0b=1" is key "a" with value "1".
//
// Look-up. The asked-for section and key names are trimmed like lines, then
// compared with the stored names without regard to ASCII letter case (other
// letters must match exactly). Only the first section with the name counts:
// duplicate sections are not merged and a key found only in a later one is
// absent. Within the section the first key with the name wins. An empty key
// name finds a line like "=v".
//
// Value. One pair of enclosing quotes, both '"' or both '\'', is dropped
// ("\"\"" reads as empty); a lone or unmatched quote stays. Nothing else is
// interpreted.
//
// Writing. Windows edits its files in place, keeping the other lines, blank
// lines and comments as they were; so does the launcher (EditProfile). Wine
// writes the whole file again in a normal form; the tests keep a model of
// that writer (ProfileWithValue), which tests/e2e/profile holds against Wine.

namespace launcher {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

bool IsProfileSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1a;
}

std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

// The text up to its first NUL, as a C string would see it.
std::string_view UpToNul(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text.remove_suffix(text.size() - nul);
    return text;
}

bool SameName(std::string_view stored, std::string_view wanted) {
    return EqualsIgnoringAsciiCase(UpToNul(stored), wanted);
}

// UTF-16 bytes from `start` on, in either byte order, as UTF-8; an odd last
// byte is ignored.
std::string Utf16BytesToUtf8(const std::string& bytes, size_t start, bool bigEndian) {
    std::u16string units;
    units.reserve((bytes.size() - start) / 2);
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first)));
    }
    return Utf16ToUtf8(units);
}

std::string Utf8ToUtf16Bytes(const std::string& text, bool bigEndian) {
    const std::u16string units = Utf8ToUtf16(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

bool IsUtf16(TextEncoding encoding) { return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be; }

// The length of the mark that starts a file of the encoding.
size_t MarkLength(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8Mark ? 3 : IsUtf16(encoding) ? 2 : 0;
}

}  // namespace

std::vector<ProfileSection> ProfileSections(const std::string& text, UnclosedSection* unclosed) {
    std::vector<ProfileSection> sections(1);
    size_t position = 0;
    // As an editor counts lines: CR LF ends one, as LF and CR alone do.
    size_t number = 1;
    while (position < text.size()) {
        size_t lineEnd = text.find_first_of("\r\n", position);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        size_t begin = position, end = lineEnd;
        const size_t line = number;
        if (lineEnd < text.size() && text.compare(lineEnd, 2, "\r\n") != 0) ++number;
        position = lineEnd + 1;
        while (begin < end && IsProfileSpace(text[begin])) ++begin;
        while (end > begin && IsProfileSpace(text[end - 1])) --end;
        if (begin == end) continue;
        if (text[begin] == '[') {
            const size_t close = text.rfind(']', end - 1);
            if (close != std::string::npos && close > begin) {
                ProfileSection section;
                section.name = Trim(std::string_view(text.data() + begin + 1, close - begin - 1));
                section.end = end;
                sections.push_back(std::move(section));
                continue;
            }
            // Read as a key, as the profile functions read it; the user
            // most likely meant a section.
            if (unclosed && unclosed->line == 0) *unclosed = UnclosedSection{line, text.substr(begin, end - begin)};
        }
        ProfileKey key;
        size_t equals = text.find('=', begin);
        if (equals >= end) equals = std::string::npos;
        // A key with no name at all is dropped when the key before it in the
        // section has an empty name too.
        std::vector<ProfileKey>& keys = sections.back().keys;
        if (equals == begin && !keys.empty() && UpToNul(keys.back().name).empty()) continue;
        sections.back().end = end;
        key.valueBegin = key.valueEnd = end;
        if (equals == std::string::npos) {
            key.name = text.substr(begin, end - begin);
        } else {
            key.name = TrimEnd(std::string_view(text.data() + begin, equals - begin));
            key.hasValue = true;
            key.valueBegin = equals + 1;
            while (key.valueBegin < end && IsProfileSpace(text[key.valueBegin])) ++key.valueBegin;
            key.value = text.substr(key.valueBegin, end - key.valueBegin);
        }
        keys.push_back(std::move(key));
    }
    return sections;
}

std::string ProfileBytes(const std::string& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Mark: return kUtf8Mark + text;
    case TextEncoding::Utf16Le: return "\xFF\xFE" + Utf8ToUtf16Bytes(text, false);
    case TextEncoding::Utf16Be: return "\xFE\xFF" + Utf8ToUtf16Bytes(text, true);
    case TextEncoding::CodePage:
    case TextEncoding::Utf8: break;
    }
    return text;
}

namespace {

template <typename Sections>
auto FindSection(Sections& sections, std::string_view wanted) -> decltype(&sections[0]) {
    for (auto& section : sections) {
        if (SameName(section.name, wanted)) return &section;
    }
    return nullptr;
}

template <typename Section>
auto FindKey(Section& section, std::string_view wanted) -> decltype(&section.keys[0]) {
    for (auto& key : section.keys) {
        if (SameName(key.name, wanted)) return &key;
    }
    return nullptr;
}

// The end of the line that `from` lies in (CR LF, CR or LF), found from
// `from` on; none at the end of the text.
std::string LineEndAt(const std::string& text, size_t& from) {
    from = text.find_first_of("\r\n", from);
    if (from == std::string::npos) from = text.size();
    return from == text.size() ? std::string() : text.substr(from, text.compare(from, 2, "\r\n") == 0 ? 2 : 1);
}

// Sets the key in profile text (see EditProfile).
void SetKey(std::string& text, const std::string& section, const std::string& key, const std::string& value) {
    std::vector<ProfileSection> sections = ProfileSections(text);
    // The nameless first section is no section of the name.
    ProfileSection* target = FindSection(sections, section);
    if (target == &sections[0]) target = nullptr;
    if (const ProfileKey* entry = target ? FindKey(*target, key) : nullptr) {
        text.replace(entry->valueBegin, entry->valueEnd - entry->valueBegin, (entry->hasValue ? "" : "=") + value);
        return;
    }
    size_t at = 0;
    std::string fileEnd = LineEndAt(text, at);
    if (fileEnd.empty()) fileEnd = "\r\n";
    const std::string line = key + "=" + value;
    if (target) {
        // After the line end of the section's last line: its trailing white
        // space stays on it.
        at = target->end;
        const std::string lineEnd = LineEndAt(text, at);
        text.insert(at + lineEnd.size(), lineEnd.empty() ? fileEnd + line + fileEnd : line + lineEnd);
        return;
    }
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') text += fileEnd;
    text += "[" + section + "]" + fileEnd + line + fileEnd;
}

}  // namespace

TextEncoding DetectEncoding(const std::string& bytes) {
    if (bytes.compare(0, 3, kUtf8Mark) == 0) return TextEncoding::Utf8Mark;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return TextEncoding::Utf16Le;
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return TextEncoding::Utf16Be;
    return HasNonAscii(bytes) && IsUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

std::string ProfileText(const std::string& bytes, TextEncoding encoding) {
    if (IsUtf16(encoding)) return Utf16BytesToUtf8(bytes, 2, encoding == TextEncoding::Utf16Be);
    return bytes.substr(MarkLength(encoding));
}

// In the body: the lines are gathered into a member made after sections_.
ParsedProfile::ParsedProfile(const std::string& text) { sections_ = ProfileSections(text, &unclosed_); }

namespace {

// A key's value as read: one pair of enclosing quotes dropped.
std::string ValueOf(const ProfileKey& entry) {
    const std::string_view value = UpToNul(entry.value);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        return std::string(value.data() + 1, value.size() - 2);
    }
    return std::string(value);
}

}  // namespace

std::string ParsedProfile::Value(const std::string& section, const std::string& key) const {
    const ProfileSection* found = FindSection(sections_, Trim(UpToNul(section)));
    if (!found) return std::string();
    const ProfileKey* entry = FindKey(*found, Trim(UpToNul(key)));
    if (!entry || !entry->hasValue) return std::string();
    return ValueOf(*entry);
}

std::vector<std::pair<std::string, std::string>> ParsedProfile::Entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const ProfileSection* found = FindSection(sections_, Trim(UpToNul(section)));
    if (!found) return entries;
    for (const ProfileKey& key : found->keys) {
        const std::string name(UpToNul(key.name));
        // The first key of a name is the one a look-up finds.
        if (name.empty() || FindKey(*found, name) != &key || !key.hasValue) continue;
        entries.emplace_back(name, ValueOf(key));
    }
    return entries;
}

std::string ProfileValue(const std::string& contents, const std::string& section, const std::string& key) {
    return ParsedProfile(ProfileText(contents, DetectEncoding(contents))).Value(section, key);
}

bool EditProfile(const std::string& bytes, TextEncoding encoding, const std::string& section, const std::string& key,
                 const std::string& value, std::string& edited) {
    const size_t mark = MarkLength(encoding);
    // UTF-16 is edited as UTF-8: both ways every unit, an unpaired surrogate
    // too, comes back as it was.
    if (section.empty() || key.empty() || HasNonAscii(section) || HasNonAscii(key) ||
        value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos || bytes.size() < mark ||
        (IsUtf16(encoding) && (bytes.size() - mark) % 2 != 0))
        return false;
    std::string text = ProfileText(bytes, encoding);
    SetKey(text, section, key, value);
    edited = ProfileBytes(text, encoding);
    return true;
}

}  // namespace launcher
