// Reading the table of names of a runtime's image.
#include "vm/RuntimeImage.h"

#include <cstdint>
#include <utility>

#include "support/Text.h"

namespace launcher {

namespace {

// The image's header: its mark and version, then the sizes of the tables
// that follow it, in this order: the hash table's redirections and offsets
// (4 bytes an entry each), the resources' locations and the names.
constexpr size_t kHeaderSize = 28;
constexpr uint32_t kMagic = 0xCAFEDADA;
constexpr uint32_t kMajorVersion = 1;
// A runtime's table of names is under a megabyte; a larger one is not read.
constexpr uint32_t kNamesLimit = 16 * 1024 * 1024;

// Whether the table (which begins with a NUL) holds the package's folder as
// one of its names.
bool HoldsFolder(const std::string& names, std::string_view package) {
    std::string folder(1, '\0');
    for (char c : package) folder += c == '.' ? '/' : c;
    folder += '\0';
    return names.find(folder) != std::string::npos;
}

}  // namespace

ImagePackages::ImagePackages(std::string names) : names_(1, '\0') {
    names_ += names;
    // Every runtime has java.base's java.lang: without it, the table is not
    // what this reader takes it for.
    known_ = HoldsFolder(names_, "java.lang");
    if (!known_) names_.clear();
}

bool ImagePackages::Has(std::string_view package) const { return !known_ || HoldsFolder(names_, package); }

ImagePackages ReadImagePackages(Os& os, const RuntimeLayout& layout, const std::string& home) {
    const std::string path = home + "lib" + layout.separator + "modules";
    std::string header;
    uint64_t size = 0;
    if (!os.ReadFileAt(path, 0, kHeaderSize, header, size) || header.size() < kHeaderSize ||
        LittleEndian(header, 0, 4) != kMagic || LittleEndian(header, 4, 4) >> 16 != kMajorVersion)
        return ImagePackages();
    const uint64_t tableLength = LittleEndian(header, 16, 4);
    const uint64_t locationsSize = LittleEndian(header, 20, 4);
    const uint32_t namesSize = LittleEndian(header, 24, 4);
    const uint64_t namesStart = kHeaderSize + tableLength * 8 + locationsSize;
    if (namesSize == 0 || namesSize > kNamesLimit || namesStart + namesSize > size) return ImagePackages();
    std::string names;
    if (!os.ReadFileAt(path, namesStart, namesSize, names, size) || names.size() != namesSize) return ImagePackages();
    return ImagePackages(std::move(names));
}

}  // namespace launcher
