// Reading a PE image's headers and writing a copy with a new resource section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Result.h"

namespace brand {

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;

enum DirectoryIndex : size_t {
    kDirectorySecurity = 4,
    kDirectoryResource = 2,
    kDirectoryBaseRelocation = 5,
    kDirectoryDebug = 6,
};

struct Section {
    std::string name;  // as stored, without the padding NULs
    uint32_t virtualSize = 0;
    uint32_t virtualAddress = 0;
    uint32_t rawSize = 0;
    uint32_t rawPointer = 0;
    uint32_t characteristics = 0;
};

struct DataDirectory {
    uint32_t rva = 0;
    uint32_t size = 0;
    bool empty() const { return rva == 0 && size == 0; }
};

struct PeImage {
    uint16_t machine = 0;
    bool pe32Plus = false;
    uint16_t subsystem = 0;
    uint32_t fileAlignment = 0;
    uint32_t sectionAlignment = 0;
    uint32_t sizeOfImage = 0;
    uint32_t checksum = 0;
    uint32_t symbolTablePointer = 0;
    std::vector<DataDirectory> directories;  // always 16 entries, the absent ones empty
    std::vector<Section> sections;           // in the order of the section table
    // Where the headers lie in the file.
    uint64_t fileHeaderOffset = 0;
    uint64_t optionalHeaderOffset = 0;
    uint64_t sectionTableOffset = 0;

    uint64_t checksumOffset() const { return optionalHeaderOffset + 64; }
};

// The headers of an x86 or x64 PE image, every field that brand relies on
// checked against the file.
Result<PeImage> ReadPe(ByteView file);

// The file offset of the `size` bytes at `rva`; false when they do not all
// lie in one section's data in the file.
bool RvaToOffset(const PeImage& image, uint32_t rva, uint32_t size, uint64_t& offset);

// The image checksum as the Windows loader and linkers compute it: the
// 16-bit one's-complement sum of the file with the checksum field taken as
// zero, plus the file's length.
uint32_t PeChecksum(ByteView file, uint64_t checksumOffset);

// The index of the section that holds the resources, when brand can give the
// image a resource section of any size: the resources start that section, and
// every section after it can move (it is discardable, and no data directory
// but the base relocations points into it).
Result<size_t> RebuildableResourceSection(const PeImage& image, ByteView file);

// A copy of the image whose resource section holds `resources` (laid out for
// the section's unchanged address), the sections after it moved, and
// SizeOfImage, the data directories, the symbol table pointer and the
// checksum brought in line.
Result<Bytes> WithResourceSection(const PeImage& image, ByteView file, const Bytes& resources);

}  // namespace brand
