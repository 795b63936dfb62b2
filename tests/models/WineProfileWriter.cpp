// Wine's profile writer, modelled on the launcher's own reader.
#include "models/WineProfileWriter.h"

#include <string_view>
#include <vector>

#include "settings/ProfileFile.h"
#include "support/Text.h"

// The file is read as the launcher reads it (settings/ProfileFile.cpp lists
// the rules) and written as Wine 8 writes it. The value loses its leading
// white space. When the key already has
// exactly that value the file is left untouched, byte for byte. Otherwise the
// whole file is written again from what was read: the encoding mark as
// before, each named section as "[name]" CR LF, each key line as name, '=',
// value and CR LF ("name" CR LF when it has no value), so blank lines go,
// names and values lose the white space and text dropped above, the nameless
// section loses its header (a "[]" section's keys then appear to belong to
// the section before it), and every line ends in CR LF. An existing key keeps
// its place; a new key goes after the last key of the first section with the
// name; a new section goes at the end, after no blank line. New names keep
// their trailing white space, the key as "name =value", the section as
// "[name ]". A missing or empty file becomes "[section]" CR LF
// "key=value" CR LF.
// Windows itself edits its files in place instead, keeping the other lines,
// blank lines and comments as they were; so does the launcher (EditProfile).

namespace launcher {

namespace {

// White space as the reader has it.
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

// The text up to its first NUL, as a C string would see it.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

bool SameName(std::string_view stored, std::string_view wanted) {
    return EqualsIgnoringAsciiCase(UpToNul(stored), wanted);
}

ProfileSection* FindSection(std::vector<ProfileSection>& sections, std::string_view wanted) {
    for (ProfileSection& section : sections)
        if (SameName(section.name, wanted)) return &section;
    return nullptr;
}

ProfileKey* FindKey(ProfileSection& section, std::string_view wanted) {
    for (ProfileKey& key : section.keys)
        if (SameName(key.name, wanted)) return &key;
    return nullptr;
}

std::string Serialize(const std::vector<ProfileSection>& sections) {
    std::string text;
    for (const ProfileSection& section : sections) {
        const std::string_view name = UpToNul(section.name);
        if (!name.empty()) text.append("[").append(name).append("]\r\n");
        for (const ProfileKey& key : section.keys) {
            text += UpToNul(key.name);
            if (key.hasValue) text.append("=").append(UpToNul(key.value));
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace

std::string ProfileWithValue(const std::string& contents, const std::string& section, const std::string& key,
                             const std::string& value) {
    const TextEncoding encoding = DetectEncoding(contents);
    std::vector<ProfileSection> sections = ProfileSections(ProfileText(contents, encoding));
    const std::string_view sectionName = TrimStart(UpToNul(section));
    const std::string_view keyName = TrimStart(UpToNul(key));
    const std::string_view newValue = TrimStart(UpToNul(value));

    ProfileSection* target = FindSection(sections, TrimEnd(sectionName));
    if (!target) {
        ProfileSection added;
        added.name = sectionName;
        sections.push_back(std::move(added));
        target = &sections.back();
    }
    ProfileKey* entry = FindKey(*target, TrimEnd(keyName));
    if (entry && entry->hasValue && UpToNul(entry->value) == newValue) return contents;
    if (!entry) {
        target->keys.emplace_back();
        entry = &target->keys.back();
        entry->name = keyName;
    }
    entry->hasValue = true;
    entry->value = newValue;
    return ProfileBytes(Serialize(sections), encoding);
}

}  // namespace launcher
