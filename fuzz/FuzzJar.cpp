// Fuzz target: a jar as the launcher reads it. The archive's directory
// (FindZipEntry), an entry's local header and data (ZipLocalHeaderLength,
// UnpackZipEntry), the manifest's text (ParseManifest) and a module
// descriptor (ModuleInfoName), each given the whole input as well as what the
// archive yields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "support/Zip.h"
#include "vm/JarManifest.h"

using fuzz::Quoted;

namespace {

constexpr size_t kLimit = 64 * 1024;

bool HasLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

void CheckManifest(const std::string& text) {
    const launcher::JarManifest manifest = launcher::ParseManifest(text);
    // Values lie on their lines (continuations joined) and lose trailing blanks.
    for (const std::string* value : {&manifest.mainClass, &manifest.splashImage}) {
        FUZZ_CHECK(!HasLineEnd(*value), Quoted(text) + " gave " + Quoted(*value));
        FUZZ_CHECK(value->empty() || value->back() != ' ', Quoted(text) + " gave " + Quoted(*value));
    }
    for (const auto* list : {&manifest.addOpens, &manifest.addExports, &manifest.enableNativeAccess}) {
        for (const std::string& word : *list) {
            FUZZ_CHECK(!word.empty() && word.find(' ') == std::string::npos && !HasLineEnd(word),
                       Quoted(text) + " gave the word " + Quoted(word));
        }
    }
    // Every word of the manifest is an option or passed over, and an option
    // is one module/package pair or module.
    std::vector<std::string> passedOver;
    const std::vector<std::string> options =
        launcher::ManifestOptions(manifest, 17, launcher::ReleaseFile(), launcher::ImagePackages(), &passedOver);
    FUZZ_CHECK(options.size() + passedOver.size() ==
                   manifest.addOpens.size() + manifest.addExports.size() + manifest.enableNativeAccess.size(),
               Quoted(text));
    for (const std::string& option : options) {
        const size_t value = option.find('=') + 1;
        const std::string target = option.substr(value, option.rfind('=') - value);
        FUZZ_CHECK(option.compare(0, 23, "--enable-native-access=") == 0 ||
                       (option.find('=', value) == option.rfind('=') && option.find(',') == std::string::npos &&
                        target.find('/') != 0 && target.find('/') != std::string::npos &&
                        target.find('/') == target.rfind('/') && target.back() != '/'),
                   Quoted(text) + " gave " + Quoted(option));
    }
}

void CheckModuleInfo(const std::string& bytes) {
    std::string name = "untouched";
    if (launcher::ModuleInfoName(bytes, name)) {
        // The name is one of the descriptor's constants.
        FUZZ_CHECK(bytes.find(name) != std::string::npos, Quoted(bytes) + " gave " + Quoted(name));
        FUZZ_CHECK(bytes.compare(0, 4, "\xCA\xFE\xBA\xBE") == 0, Quoted(bytes));
    }
}

void CheckEntry(const std::string& archive, const std::string& name) {
    launcher::ZipEntry entry;
    uint64_t directoryStart = 0;
    if (!launcher::FindZipEntry(archive, archive.size(), name, entry, directoryStart)) {
        FUZZ_CHECK(directoryStart <= archive.size(), Quoted(archive));
        return;
    }
    if (entry.localHeader >= archive.size()) return;
    const std::string header = archive.substr(static_cast<size_t>(entry.localHeader), 30);
    if (header.size() < 30) return;
    const size_t headerLength = launcher::ZipLocalHeaderLength(header);
    if (headerLength == 0 || entry.localHeader + headerLength > archive.size()) return;
    const std::string data = archive.substr(static_cast<size_t>(entry.localHeader + headerLength), entry.compressedSize);
    std::string contents = "untouched";
    if (!launcher::UnpackZipEntry(entry, data, kLimit, contents)) return;
    FUZZ_CHECK(contents.size() <= kLimit, Quoted(archive) + ": " + std::to_string(contents.size()) + " bytes");
    FUZZ_CHECK(contents.size() == entry.size, Quoted(archive) + ": " + std::to_string(contents.size()) + " bytes of " +
                                                  std::to_string(entry.size));
    if (entry.method == 0) FUZZ_CHECK(contents == data.substr(0, contents.size()), Quoted(archive));
    if (name == "META-INF/MANIFEST.MF") CheckManifest(contents);
    else CheckModuleInfo(contents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckManifest(bytes);
    CheckModuleInfo(bytes);
    CheckEntry(bytes, "META-INF/MANIFEST.MF");
    CheckEntry(bytes, "module-info.class");
    return 0;
}
