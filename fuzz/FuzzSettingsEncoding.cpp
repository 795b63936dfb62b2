// Fuzz target: the encoding of a settings file by its content (DetectEncoding, ProfileText) and the in-place write of "JRE Path" (EditProfile), with read-back and no-harm checks.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "settings/ProfileFile.h"
#include "support/Text.h"

using fuzz::Quoted;
using launcher::DetectEncoding;
using launcher::EditProfile;
using launcher::ParsedProfile;
using launcher::ProfileText;
using launcher::TextEncoding;

namespace {

const char kSection[] = "Java Runtime Environment";
const char kKey[] = "JRE Path";

// What other settings a file may hold, read before and after the write.
const char* const kProbes[][2] = {
    {kSection, "Main Class"}, {kSection, "jre path "}, {"Class Path", "Class Path"}, {"", "a"}, {"Other", "x"},
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

// A folder as the dialog hands it over: no line break or NUL, no white space
// or quote at either end. In a UTF-16 file, the text UTF-16 holds.
std::string FolderFrom(std::string text, bool utf16) {
    std::string folder;
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != '\0') folder += c;
    while (!folder.empty() && (IsSpace(folder.back()) || folder.back() == '"' || folder.back() == '\'')) folder.pop_back();
    size_t start = 0;
    while (start < folder.size() && IsSpace(folder[start])) ++start;
    folder = "C:\\" + folder.substr(start);
    return utf16 ? launcher::Utf16ToUtf8(launcher::Utf8ToUtf16(folder)) : folder;
}

std::string Read(const std::string& bytes, const char* section, const char* key) {
    return ParsedProfile(ProfileText(bytes, DetectEncoding(bytes))).Value(section, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string value = provider.ConsumeRandomLengthString(256);
    const std::string bytes = provider.ConsumeRemainingBytesAsString();

    // The encoding follows from the content alone.
    const TextEncoding encoding = DetectEncoding(bytes);
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || bytes.compare(0, 2, "\xFF\xFE") == 0 ||
                        bytes.compare(0, 2, "\xFE\xFF") == 0;
    const bool utf8 = launcher::IsUtf8(bytes) && launcher::HasNonAscii(bytes);
    FUZZ_CHECK(marked || encoding == (utf8 ? TextEncoding::Utf8 : TextEncoding::CodePage), Quoted(bytes));
    const std::string text = ProfileText(bytes, encoding);
    if (encoding == TextEncoding::CodePage || encoding == TextEncoding::Utf8)
        FUZZ_CHECK(text == bytes, Quoted(bytes));

    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    const std::string folder = FolderFrom(value, utf16);
    std::string edited = "untouched";
    const bool written = EditProfile(bytes, encoding, kSection, kKey, folder, edited);
    const bool odd = utf16 && bytes.size() % 2 != 0;
    FUZZ_CHECK(written == !odd, Quoted(bytes) + " with " + Quoted(folder));
    if (!written) {
        FUZZ_CHECK(edited == "untouched", Quoted(bytes));
        return 0;
    }
    // A mark stays where it was; what the next start reads is the folder and,
    // as long as the content still reads in the same encoding, every other
    // value as before.
    const size_t mark = encoding == TextEncoding::Utf8Mark ? 3 : utf16 ? 2 : 0;
    FUZZ_CHECK(edited.compare(0, mark, bytes, 0, mark) == 0, Quoted(bytes) + " became " + Quoted(edited));
    if (DetectEncoding(edited) != encoding) {
        // Only code-page bytes may come to read as UTF-8, or the reverse.
        FUZZ_CHECK(!marked, Quoted(bytes) + " became " + Quoted(edited));
        return 0;
    }
    FUZZ_CHECK(Read(edited, kSection, kKey) == folder, Quoted(bytes) + " with " + Quoted(folder) + " became " +
                                                           Quoted(edited));
    for (const auto& probe : kProbes) {
        if (std::string(probe[1]) == "jre path ") continue;
        FUZZ_CHECK(Read(edited, probe[0], probe[1]) == Read(bytes, probe[0], probe[1]),
                   std::string(probe[0]) + "|" + probe[1] + " in " + Quoted(bytes) + " became " + Quoted(edited));
    }
    // Writing the same folder again changes nothing but that one value.
    std::string again;
    FUZZ_CHECK(EditProfile(edited, encoding, kSection, kKey, folder, again) && again == edited, Quoted(edited));
    return 0;
}
