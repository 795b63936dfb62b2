// Profile (INI) files: their encoding by content, read with the semantics of
// the Windows profile functions on every system, and edited in place.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace launcher {

// How the bytes of a settings file are text.
enum class TextEncoding {
    CodePage,  // the system's code page (Windows' ANSI code page, the locale's encoding)
    Utf8,      // UTF-8 without a byte-order mark
    Utf8Mark,  // UTF-8 after EF BB BF
    Utf16Le,   // UTF-16 little-endian after FF FE
    Utf16Be,   // UTF-16 big-endian after FE FF
};

// The encoding of a settings file by its content: the byte-order marks of
// UTF-16 and UTF-8; else UTF-8 when the whole file is valid UTF-8 and holds
// a byte above 127 (Notepad saves UTF-8 without a mark since Windows 10
// 1903); else the code page, in which a file of ASCII alone reads the same.
TextEncoding DetectEncoding(const std::string& bytes);

// The text of a settings file: without its mark, UTF-16 as UTF-8 (an
// unpaired surrogate kept, as a Windows file name may hold one, and an odd
// last byte ignored), code-page and UTF-8 bytes as they are.
std::string ProfileText(const std::string& bytes, TextEncoding encoding);

// A key line of a profile, and where its value lies in the text.
struct ProfileKey {
    std::string name;
    bool hasValue = false;
    std::string value;
    // The value's bytes (after '=' and white space, up to the line's last
    // character that is not white space); both the end of the name when the
    // line has no '='.
    size_t valueBegin = 0, valueEnd = 0;
};

struct ProfileSection {
    std::string name;
    std::vector<ProfileKey> keys;
    // Just past the section's last line that is not blank (its header's,
    // when it has no keys).
    size_t end = 0;
};

// A line that opens a section but has no ']' ("[Class Path"). The profile
// rules read it as a key of the section before it, where the keys after it
// land too; it is kept to tell the user.
struct UnclosedSection {
    // From 1, as an editor counts lines.
    size_t line = 0;
    // Without the white space around it.
    std::string text;
};

// The sections of profile text as the reader finds them, the nameless
// section of the keys before the first header first; the first line that
// opens a section without closing it goes to `unclosed`, when given.
std::vector<ProfileSection> ProfileSections(const std::string& text, UnclosedSection* unclosed = nullptr);

// Profile text as the bytes of a file in `encoding`, its mark first: the
// reverse of ProfileText.
std::string ProfileBytes(const std::string& text, TextEncoding encoding);

// Profile text parsed once, its values looked up as GetPrivateProfileStringA
// with an empty default returns them (see ProfileValue).
class ParsedProfile {
public:
    explicit ParsedProfile(const std::string& text = std::string());
    std::string Value(const std::string& section, const std::string& key) const;
    // Every key of `section` that has a value, as (name, value) in file
    // order, each read as Value reads it: of a name written more than once
    // (without regard to case) only the first counts.
    std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;
    // The first line that looks like a section but has no ']'; line 0 when
    // there is none.
    const UnclosedSection& Unclosed() const { return unclosed_; }

private:
    // The nameless section of the keys before the first header is always first.
    std::vector<ProfileSection> sections_;
    UnclosedSection unclosed_;
};

// The value of `key` in `section` of the profile file whose bytes are
// `contents`, as GetPrivateProfileStringA with an empty default would return
// it: names match without regard to ASCII case, white space around names and
// values is dropped, one pair of enclosing quotes is dropped, only the first
// section of a name counts; absent reads as empty. ProfileFile.cpp lists the
// rules in full.
std::string ProfileValue(const std::string& contents, const std::string& section, const std::string& key);

// `bytes`, a profile file in `encoding`, with `key` of `section` (both
// ASCII names) set to `value`, written in place as Windows itself does: every
// other byte stays as it was. An existing key's value is replaced where it
// stands, a missing key goes after the last line of the first section of the
// name, a missing section at the end, each new line ending as the file's
// lines do. `value` is in the file's own form: UTF-8 for the Unicode
// encodings, code-page bytes for the code page. False, with nothing made,
// when the value holds a line break or NUL, a name is not ASCII, or the file
// is UTF-16 of an odd length (a damaged file is not written to).
bool EditProfile(const std::string& bytes, TextEncoding encoding, const std::string& section, const std::string& key,
                 const std::string& value, std::string& edited);

}  // namespace launcher
