// Reading a jar's manifest.
#include "vm/JarManifest.h"

#include "support/Zip.h"

namespace launcher {

namespace {

// A manifest is a few kilobytes; a larger entry is not read.
constexpr size_t kManifestLimit = 1024 * 1024;
// Enough for the end record and its longest comment.
constexpr size_t kTailBytes = 64 * 1024 + 22;
// A jar's directory is read whole only up to this size.
constexpr size_t kDirectoryLimit = 16 * 1024 * 1024;

bool SameAttribute(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

void AddWords(const std::string& value, std::vector<std::string>& words) {
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find(' ', start);
        if (end == std::string::npos) end = value.size();
        if (end > start) words.push_back(value.substr(start, end - start));
        start = end + 1;
    }
}

void Take(JarManifest& manifest, const std::string& name, const std::string& value) {
    if (SameAttribute(name, "Main-Class")) {
        manifest.mainClass = value;
        // Trailing blanks are a common slip in hand-written manifests.
        while (!manifest.mainClass.empty() && manifest.mainClass.back() == ' ') manifest.mainClass.pop_back();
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
        const std::string line = text.substr(position, end - position);
        position = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (!line.empty() && line[0] == ' ') {
            if (pending) value += line.substr(1);
            continue;
        }
        if (pending) Take(manifest, name, value);
        pending = false;
        // The main section ends at the first empty line.
        if (line.empty()) break;
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        name = line.substr(0, colon);
        value = line.substr(colon + 2);
        pending = true;
    }
    if (pending) Take(manifest, name, value);
    return manifest;
}

bool ReadJarManifest(Os& os, const std::string& path, JarManifest& manifest) {
    std::string tail;
    uint64_t size = 0;
    if (!os.ReadFileAt(path, 0, 0, tail, size)) return false;
    const uint64_t tailStart = size > kTailBytes ? size - kTailBytes : 0;
    if (!os.ReadFileAt(path, tailStart, kTailBytes, tail, size)) return false;
    ZipEntry entry;
    uint64_t directoryStart = 0;
    const std::string name = "META-INF/MANIFEST.MF";
    if (!FindZipEntry(tail, size, name, entry, directoryStart)) {
        // A large directory begins before the tail: read from its start.
        if (directoryStart == 0 || size - directoryStart > kDirectoryLimit) return false;
        if (!os.ReadFileAt(path, directoryStart, static_cast<size_t>(size - directoryStart), tail, size) ||
            !FindZipEntry(tail, size, name, entry, directoryStart))
            return false;
    }
    std::string header, data, text;
    if (!os.ReadFileAt(path, entry.localHeader, 30, header, size)) return false;
    const size_t headerLength = ZipLocalHeaderLength(header);
    if (headerLength == 0 || entry.compressedSize > kManifestLimit * 2) return false;
    if (!os.ReadFileAt(path, entry.localHeader + headerLength, entry.compressedSize, data, size) ||
        !UnpackZipEntry(entry, data, kManifestLimit, text))
        return false;
    manifest = ParseManifest(text);
    return true;
}

std::vector<std::string> ManifestOptions(const JarManifest& manifest, const std::vector<std::string>& modules,
                                         std::vector<std::string>* passedOver) {
    std::vector<std::string> options;
    const auto take = [&](const std::vector<std::string>& pairs, const char* option) {
        for (const std::string& pair : pairs) {
            const std::string module = pair.substr(0, pair.find('/'));
            bool known = modules.empty();
            for (const std::string& name : modules) known = known || name == module;
            if (known) options.push_back(option + pair + "=ALL-UNNAMED");
            else if (passedOver) passedOver->push_back(pair);
        }
    };
    take(manifest.addOpens, "--add-opens=");
    take(manifest.addExports, "--add-exports=");
    for (const std::string& module : manifest.enableNativeAccess)
        options.push_back("--enable-native-access=" + module);
    return options;
}

}  // namespace launcher
