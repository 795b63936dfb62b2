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

namespace {

uint32_t BigEndian(const std::string& bytes, size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool IsJarFile(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return extension == ".jar";
}

// Whether the module at `path` (a jar or an exploded module's folder) is
// `module`; `sure` goes false when that cannot be told (an automatic module,
// which takes its name from its manifest or file name; a file that does not
// read).
bool IsModule(Os& os, const RuntimeLayout& layout, const std::string& path, bool folder, const std::string& module,
              bool& sure) {
    std::string bytes;
    const bool read = folder ? os.ReadFilePrefix(WithTrailingSeparator(path, layout) + "module-info.class",
                                                 kManifestLimit, bytes)
                             : ReadJarEntry(os, path, "module-info.class", kManifestLimit, bytes);
    std::string name;
    if (!read || !ModuleInfoName(bytes, name)) {
        sure = false;
        return false;
    }
    return name == module;
}

}  // namespace

bool ModuleInfoName(const std::string& bytes, std::string& name) {
    if (bytes.size() < 10 || BigEndian(bytes, 0, 4) != 0xCAFEBABE) return false;
    const uint32_t count = BigEndian(bytes, 8, 2);
    std::vector<size_t> entries(count, 0);
    size_t at = 10;
    for (uint32_t i = 1; i < count; ++i) {
        if (at >= bytes.size()) return false;
        entries[i] = at;
        const unsigned char tag = static_cast<unsigned char>(bytes[at]);
        size_t length = 0;
        switch (tag) {
        case 1: length = at + 3 <= bytes.size() ? 3 + BigEndian(bytes, at + 1, 2) : 3; break;
        case 7: case 8: case 16: case 19: case 20: length = 3; break;
        case 15: length = 4; break;
        case 3: case 4: case 9: case 10: case 11: case 12: case 17: case 18: length = 5; break;
        case 5: case 6: length = 9; ++i; break;
        default: return false;
        }
        at += length;
    }
    auto utf8 = [&bytes, &entries, count](uint32_t index, std::string& text) {
        if (index == 0 || index >= count || entries[index] + 3 > bytes.size() || bytes[entries[index]] != 1)
            return false;
        const size_t length = BigEndian(bytes, entries[index] + 1, 2);
        if (entries[index] + 3 + length > bytes.size()) return false;
        text = bytes.substr(entries[index] + 3, length);
        return true;
    };
    // Access flags, this class, its superclass, then interfaces, fields and
    // methods (none in a module-info), then the attributes.
    if (at + 8 > bytes.size()) return false;
    at += 6;
    at += 2 + 2 * static_cast<size_t>(BigEndian(bytes, at, 2));
    for (int table = 0; table < 2; ++table) {
        if (at + 2 > bytes.size() || BigEndian(bytes, at, 2) != 0) return false;
        at += 2;
    }
    if (at + 2 > bytes.size()) return false;
    const uint32_t attributes = BigEndian(bytes, at, 2);
    at += 2;
    for (uint32_t i = 0; i < attributes && at + 6 <= bytes.size(); ++i) {
        std::string attribute;
        const uint32_t length = BigEndian(bytes, at + 2, 4);
        if (utf8(BigEndian(bytes, at, 2), attribute) && attribute == "Module" && at + 8 <= bytes.size()) {
            const uint32_t module = BigEndian(bytes, at + 6, 2);
            if (module == 0 || module >= count || entries[module] + 3 > bytes.size() || bytes[entries[module]] != 19)
                return false;
            return utf8(BigEndian(bytes, entries[module] + 1, 2), name);
        }
        at += 6 + static_cast<size_t>(length);
    }
    return false;
}

bool ModuleOnPath(Os& os, const RuntimeLayout& layout, const std::vector<std::string>& modulePath,
                  const std::string& module, bool& sure) {
    sure = true;
    std::vector<std::string> names, inner;
    for (const std::string& entry : modulePath) {
        const std::string folder = WithTrailingSeparator(entry, layout);
        names.clear();
        if (!os.ListDirectory(entry, names)) {
            if (os.PathExists(entry) && IsModule(os, layout, entry, false, module, sure)) return true;
            continue;
        }
        // An exploded module, or a folder of modules.
        if (os.PathExists(folder + "module-info.class")) {
            if (IsModule(os, layout, entry, true, module, sure)) return true;
            continue;
        }
        for (const std::string& name : names) {
            inner.clear();
            const bool exploded = os.ListDirectory(folder + name, inner);
            if (exploded ? !os.PathExists(folder + name + layout.separator + "module-info.class") : !IsJarFile(name))
                continue;
            if (IsModule(os, layout, folder + name, exploded, module, sure)) return true;
        }
    }
    return false;
}

bool ReadJarManifest(Os& os, const std::string& path, JarManifest& manifest) {
    std::string text;
    if (!ReadJarEntry(os, path, "META-INF/MANIFEST.MF", kManifestLimit, text)) return false;
    manifest = ParseManifest(text);
    return true;
}

std::vector<std::string> ManifestOptions(const JarManifest& manifest, int feature, const ReleaseFile& runtime,
                                         const ImagePackages& packages, std::vector<std::string>* passedOver) {
    std::vector<std::string> options;
    const auto passOver = [passedOver](const std::string& what, const char* why) {
        if (passedOver) passedOver->push_back(what + " passed over, " + why);
    };
    const auto take = [&](const std::vector<std::string>& pairs, const char* option) {
        for (const std::string& pair : pairs) {
            const size_t slash = pair.find('/');
            // One module, one package: a value that would give the VM
            // other targets or more than one pair is no pair.
            const bool wellFormed = slash != 0 && slash != std::string::npos && slash + 1 < pair.size() &&
                                    pair.find('/', slash + 1) == std::string::npos &&
                                    pair.find_first_of("=,") == std::string::npos;
            const std::string module = pair.substr(0, slash);
            if (feature != 0 && feature < 9)
                passOver(pair, "the runtime has no modules");
            else if (!wellFormed)
                passOver(pair, "it is no module/package pair");
            else if (!runtime.modules.empty() && !ListsModule(runtime, module))
                passOver(pair, "the runtime has no such module");
            else if (!packages.Has(std::string_view(pair).substr(slash + 1)))
                passOver(pair, "the runtime has no such package");
            else
                options.push_back(option + pair + "=ALL-UNNAMED");
        }
    };
    take(manifest.addOpens, "--add-opens=");
    take(manifest.addExports, "--add-exports=");
    // java -jar reads Enable-Native-Access from Java 22 on; before, the VM
    // either does not know the option or restricts the named modules by it.
    for (const std::string& module : manifest.enableNativeAccess) {
        if (feature != 0 && feature < 22)
            passOver("Enable-Native-Access: " + module, "the runtime takes it from a manifest from Java 22 on");
        else
            options.push_back("--enable-native-access=" + module);
    }
    return options;
}

}  // namespace launcher
