// Reading a jar's manifest.
#include "vm/JarManifest.h"

#include "support/Text.h"
#include "support/Zip.h"

namespace launcher {

namespace {

// A manifest is a few kilobytes; a larger entry is not read.
constexpr size_t kManifestLimit = 1024 * 1024;
// Enough for the end record and its longest comment.
constexpr size_t kTailBytes = 64 * 1024 + 22;
// A jar's directory is read whole only up to this size.
constexpr size_t kDirectoryLimit = 16 * 1024 * 1024;

bool SameAttribute(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

void AddWords(const std::string& value, std::vector<std::string>& words) {
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find(' ', start);
        if (end == std::string::npos) end = value.size();
        if (end > start) words.push_back(value.substr(start, end - start));
        start = end + 1;
    }
}

// Trailing blanks are a common slip in hand-written manifests.
std::string Trimmed(std::string value) {
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

void Take(JarManifest& manifest, const std::string& name, const std::string& value) {
    if (SameAttribute(name, "Main-Class")) {
        manifest.mainClass = Trimmed(value);
    } else if (SameAttribute(name, "SplashScreen-Image")) {
        manifest.splashImage = Trimmed(value);
    } else if (SameAttribute(name, "Add-Opens")) {
        AddWords(value, manifest.addOpens);
    } else if (SameAttribute(name, "Add-Exports")) {
        AddWords(value, manifest.addExports);
    } else if (SameAttribute(name, "Enable-Native-Access")) {
        AddWords(value, manifest.enableNativeAccess);
    }
}

}  // namespace

JarManifest ParseManifest(const std::string& text) {
    JarManifest manifest;
    std::string name, value;
    bool pending = false;
    size_t position = 0;
    while (position <= text.size()) {
        size_t end = text.find_first_of("\r\n", position);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + position, end - position);
        position = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (!line.empty() && line[0] == ' ') {
            if (pending) value.append(line.data() + 1, line.size() - 1);
            continue;
        }
        if (pending) Take(manifest, name, value);
        pending = false;
        // The main section ends at the first empty line.
        if (line.empty()) break;
        const size_t colon = line.find(": ");
        if (colon == std::string_view::npos) continue;
        name.assign(line.data(), colon);
        value.assign(line.data() + colon + 2, line.size() - colon - 2);
        pending = true;
    }
    if (pending) Take(manifest, name, value);
    return manifest;
}

bool ReadJarEntry(Os& os, const std::string& path, const std::string& name, size_t limit, std::string& bytes) {
    std::string tail;
    uint64_t size = 0;
    if (!os.ReadFileAt(path, 0, 0, tail, size)) return false;
    const uint64_t tailStart = size > kTailBytes ? size - kTailBytes : 0;
    if (!os.ReadFileAt(path, tailStart, kTailBytes, tail, size)) return false;
    ZipEntry entry;
    uint64_t directoryStart = 0;
    if (!FindZipEntry(tail, size, name, entry, directoryStart)) {
        // A large directory begins before the tail: read from its start.
        if (directoryStart == 0 || size - directoryStart > kDirectoryLimit) return false;
        if (!os.ReadFileAt(path, directoryStart, static_cast<size_t>(size - directoryStart), tail, size) ||
            !FindZipEntry(tail, size, name, entry, directoryStart))
            return false;
    }
    std::string header, data;
    if (!os.ReadFileAt(path, entry.localHeader, 30, header, size)) return false;
    const size_t headerLength = ZipLocalHeaderLength(header);
    // Packed, an entry is at most a little larger than unpacked: one far
    // beyond the limit is not read.
    if (headerLength == 0 || entry.compressedSize > limit * 2) return false;
    return os.ReadFileAt(path, entry.localHeader + headerLength, entry.compressedSize, data, size) &&
           UnpackZipEntry(entry, data, limit, bytes);
}

bool ReadJarManifest(Os& os, const std::string& path, JarManifest& manifest) {
    std::string text;
    if (!ReadJarEntry(os, path, "META-INF/MANIFEST.MF", kManifestLimit, text)) return false;
    manifest = ParseManifest(text);
    return true;
}

std::vector<std::string> ManifestOptions(const JarManifest& manifest) {
    std::vector<std::string> options;
    for (const std::string& pair : manifest.addOpens) options.push_back("--add-opens=" + pair + "=ALL-UNNAMED");
    for (const std::string& pair : manifest.addExports) options.push_back("--add-exports=" + pair + "=ALL-UNNAMED");
    for (const std::string& module : manifest.enableNativeAccess)
        options.push_back("--enable-native-access=" + module);
    return options;
}

}  // namespace launcher
