#include "Pe.h"

#include <algorithm>

#include "support/Text.h"

namespace brand {
namespace {

constexpr uint32_t kScnDiscardable = 0x02000000;
constexpr uint32_t kScnInitializedData = 0x00000040;
constexpr uint16_t kMaxSections = 96;
constexpr size_t kDirectoryCount = 16;
// Keeps every size and offset of the rebuilt image within 32 bits.
constexpr uint64_t kMaxImage = 0x40000000;

std::string Hex(uint64_t value) { return "0x" + launcher::HexDigits(value); }

bool PowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

std::string SectionName(const Section& section) {
    std::string printable;
    for (char c : section.name) printable += (c >= 0x20 && c < 0x7F) ? c : '?';
    return "\"" + printable + "\"";
}

uint64_t VirtualEnd(const Section& section) {
    return uint64_t{section.virtualAddress} + (section.virtualSize != 0 ? section.virtualSize : section.rawSize);
}

}  // namespace

Result<PeImage> ReadPe(ByteView file) {
    uint16_t mz = 0;
    uint32_t peOffset = 0, signature = 0;
    if (!file.U16(0, mz) || mz != 0x5A4D) return Failure{"not a Windows executable (no MZ header)"};
    if (!file.U32(0x3C, peOffset) || !file.U32(peOffset, signature) || signature != 0x00004550)
        return Failure{"not a Windows executable (no PE header)"};
    PeImage image;
    image.fileHeaderOffset = uint64_t{peOffset} + 4;
    const uint64_t fh = image.fileHeaderOffset;
    uint16_t sectionCount = 0, optionalSize = 0;
    if (!file.U16(fh, image.machine) || !file.U16(fh + 2, sectionCount) || !file.U32(fh + 8, image.symbolTablePointer) ||
        !file.U16(fh + 16, optionalSize))
        return Failure{"the PE file header is cut off"};
    if (image.machine != kMachineI386 && image.machine != kMachineAmd64)
        return Failure{"built for machine " + Hex(image.machine) + ", not for x86 or x64"};
    image.optionalHeaderOffset = fh + 20;
    const uint64_t oh = image.optionalHeaderOffset;
    uint16_t magic = 0;
    if (!file.U16(oh, magic)) return Failure{"the PE optional header is cut off"};
    if (magic != 0x10B && magic != 0x20B) return Failure{"unknown optional header magic " + Hex(magic)};
    image.pe32Plus = magic == 0x20B;
    if (image.pe32Plus != (image.machine == kMachineAmd64))
        return Failure{std::string("a ") + (image.pe32Plus ? "PE32+" : "PE32") + " header for machine " +
                       Hex(image.machine)};
    const uint64_t countOffset = image.pe32Plus ? 108 : 92;
    uint32_t directoryCount = 0;
    if (optionalSize < countOffset + 4 || !file.Has(oh, optionalSize) || !file.U32(oh + countOffset, directoryCount))
        return Failure{"the PE optional header is cut off"};
    if (countOffset + 4 + uint64_t{directoryCount} * 8 > optionalSize)
        return Failure{"the PE optional header is too small for its " + std::to_string(directoryCount) +
                       " data directories"};
    file.U32(oh + 32, image.sectionAlignment);
    file.U32(oh + 36, image.fileAlignment);
    file.U32(oh + 56, image.sizeOfImage);
    file.U32(oh + 64, image.checksum);
    file.U16(oh + 68, image.subsystem);
    if (!PowerOfTwo(image.fileAlignment) || image.fileAlignment < 512 || image.fileAlignment > 65536)
        return Failure{"FileAlignment " + Hex(image.fileAlignment) + " is not a power of two from 512 to 64K"};
    if (!PowerOfTwo(image.sectionAlignment) || image.sectionAlignment < image.fileAlignment)
        return Failure{"SectionAlignment " + Hex(image.sectionAlignment) + " is not a power of two of at least FileAlignment"};
    image.directories.resize(kDirectoryCount);
    for (size_t i = 0; i < kDirectoryCount && i < directoryCount; ++i) {
        file.U32(oh + countOffset + 4 + i * 8, image.directories[i].rva);
        file.U32(oh + countOffset + 8 + i * 8, image.directories[i].size);
    }
    if (sectionCount == 0 || sectionCount > kMaxSections)
        return Failure{"the image has " + std::to_string(sectionCount) + " sections"};
    image.sectionTableOffset = oh + optionalSize;
    if (!file.Has(image.sectionTableOffset, uint64_t{sectionCount} * 40)) return Failure{"the section table is cut off"};
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = image.sectionTableOffset + uint64_t{i} * 40;
        Section section;
        for (size_t k = 0; k < 8 && file.data()[at + k] != 0; ++k) section.name += static_cast<char>(file.data()[at + k]);
        file.U32(at + 8, section.virtualSize);
        file.U32(at + 12, section.virtualAddress);
        file.U32(at + 16, section.rawSize);
        file.U32(at + 20, section.rawPointer);
        file.U32(at + 36, section.characteristics);
        if (section.rawSize != 0 && !file.Has(section.rawPointer, section.rawSize))
            return Failure{"section " + SectionName(section) + " runs past the end of the file"};
        image.sections.push_back(section);
    }
    return image;
}

bool RvaToOffset(const PeImage& image, uint32_t rva, uint32_t size, uint64_t& offset) {
    for (const Section& section : image.sections) {
        if (rva < section.virtualAddress) continue;
        const uint64_t inside = uint64_t{rva} - section.virtualAddress;
        const uint64_t mapped = section.virtualSize != 0 ? std::min(section.virtualSize, section.rawSize) : section.rawSize;
        if (inside + size <= mapped) {
            offset = section.rawPointer + inside;
            return true;
        }
    }
    return false;
}

uint32_t PeChecksum(ByteView file, uint64_t checksumOffset) {
    uint64_t sum = 0;
    const size_t size = file.size();
    for (size_t i = 0; i < size; i += 2) {
        if (i >= checksumOffset && i < checksumOffset + 4) continue;
        uint32_t word = file.data()[i];
        if (i + 1 < size) word |= static_cast<uint32_t>(file.data()[i + 1]) << 8;
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + size);
}

Result<size_t> RebuildableResourceSection(const PeImage& image, ByteView file) {
    const DataDirectory resources = image.directories[kDirectoryResource];
    if (resources.rva == 0 || resources.size == 0) return Failure{"the image has no resources"};
    for (size_t i = 1; i < image.sections.size(); ++i)
        if (image.sections[i].virtualAddress < VirtualEnd(image.sections[i - 1]))
            return Failure{"the sections are not in address order"};
    size_t index = image.sections.size();
    for (size_t i = 0; i < image.sections.size(); ++i)
        if (image.sections[i].virtualAddress == resources.rva) index = i;
    if (index == image.sections.size()) return Failure{"the resources do not start a section of their own"};
    const Section& rsrc = image.sections[index];
    if (rsrc.rawSize == 0 || rsrc.rawPointer % image.fileAlignment != 0 || rsrc.rawSize % image.fileAlignment != 0)
        return Failure{"the resource section " + SectionName(rsrc) + " is not laid out on FileAlignment in the file"};
    const uint64_t rawEnd = uint64_t{rsrc.rawPointer} + rsrc.rawSize;
    for (size_t i = 0; i < image.sections.size(); ++i) {
        const Section& section = image.sections[i];
        if (i == index) continue;
        const bool before = i < index;
        if (!before && (section.characteristics & kScnDiscardable) == 0)
            return Failure{"section " + SectionName(section) +
                           " follows the resource section and cannot be moved: it is not discardable"};
        if (section.rawSize == 0) continue;
        if (before ? uint64_t{section.rawPointer} + section.rawSize > rsrc.rawPointer : section.rawPointer < rawEnd)
            return Failure{"section " + SectionName(section) + " overlaps the resource section in the file"};
    }
    for (size_t i = 0; i < image.directories.size(); ++i) {
        const DataDirectory d = image.directories[i];
        if (d.empty() || i == kDirectoryResource || i == kDirectoryBaseRelocation || i == kDirectorySecurity) continue;
        if (uint64_t{d.rva} + d.size > rsrc.virtualAddress)
            return Failure{"data directory " + std::to_string(i) + " lies in or after the resource section"};
    }
    // Base relocations after the resources move with the section that holds them.
    const DataDirectory relocations = image.directories[kDirectoryBaseRelocation];
    if (!relocations.empty() && uint64_t{relocations.rva} + relocations.size > rsrc.virtualAddress) {
        bool inMovedSection = false;
        for (size_t i = index + 1; i < image.sections.size(); ++i)
            inMovedSection |= relocations.rva >= image.sections[i].virtualAddress &&
                              uint64_t{relocations.rva} + relocations.size <= VirtualEnd(image.sections[i]);
        if (!inMovedSection) return Failure{"the base relocations lie neither before the resource section nor in a section after it"};
    }
    const DataDirectory debug = image.directories[kDirectoryDebug];
    if (!debug.empty()) {
        uint64_t at = 0;
        if (!RvaToOffset(image, debug.rva, debug.size, at)) return Failure{"the debug directory lies outside the file"};
        for (uint64_t entry = 0; entry + 28 <= debug.size; entry += 28) {
            uint32_t size = 0, pointer = 0;
            file.U32(at + entry + 16, size);
            file.U32(at + entry + 24, pointer);
            if (size != 0 && uint64_t{pointer} + size > rsrc.rawPointer)
                return Failure{"debug data lies in or after the resource section in the file"};
        }
    }
    if (image.symbolTablePointer != 0 && image.symbolTablePointer < rawEnd && image.symbolTablePointer >= rsrc.rawPointer)
        return Failure{"the COFF symbol table lies in the resource section"};
    return index;
}

Result<Bytes> WithResourceSection(const PeImage& image, ByteView file, const Bytes& resources) {
    Result<size_t> found = RebuildableResourceSection(image, file);
    if (!found.ok()) return Failure{found.error()};
    const size_t index = found.value();
    const Section& rsrc = image.sections[index];
    if (resources.empty() || resources.size() > kMaxImage) return Failure{"the new resources do not fit a PE image"};

    const uint64_t newVirtualSize = resources.size();
    const uint64_t newRawSize = AlignUp(newVirtualSize, image.fileAlignment);
    const uint64_t oldRawEnd = uint64_t{rsrc.rawPointer} + rsrc.rawSize;
    const int64_t fileDelta = static_cast<int64_t>(newRawSize) - static_cast<int64_t>(rsrc.rawSize);
    int64_t addressDelta = 0;
    if (index + 1 < image.sections.size()) {
        const uint64_t next = AlignUp(uint64_t{rsrc.virtualAddress} + newVirtualSize, image.sectionAlignment);
        addressDelta = static_cast<int64_t>(next) - static_cast<int64_t>(image.sections[index + 1].virtualAddress);
    }
    if (file.size() + newRawSize > kMaxImage || VirtualEnd(image.sections.back()) + newVirtualSize > kMaxImage)
        return Failure{"the branded image would be too large"};

    Bytes out(file.data(), file.data() + rsrc.rawPointer);
    out.insert(out.end(), resources.begin(), resources.end());
    out.resize(static_cast<size_t>(rsrc.rawPointer + newRawSize), 0);
    out.insert(out.end(), file.data() + oldRawEnd, file.data() + file.size());

    std::vector<Section> sections = image.sections;
    sections[index].virtualSize = static_cast<uint32_t>(newVirtualSize);
    sections[index].rawSize = static_cast<uint32_t>(newRawSize);
    for (size_t i = index + 1; i < sections.size(); ++i) {
        sections[i].virtualAddress = static_cast<uint32_t>(sections[i].virtualAddress + addressDelta);
        if (sections[i].rawSize != 0) sections[i].rawPointer = static_cast<uint32_t>(sections[i].rawPointer + fileDelta);
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const uint64_t at = image.sectionTableOffset + uint64_t{i} * 40;
        PutU32(out, at + 8, sections[i].virtualSize);
        PutU32(out, at + 12, sections[i].virtualAddress);
        PutU32(out, at + 16, sections[i].rawSize);
        PutU32(out, at + 20, sections[i].rawPointer);
    }

    const uint64_t oh = image.optionalHeaderOffset;
    const uint64_t directories = oh + (image.pe32Plus ? 112 : 96);
    PutU32(out, directories + kDirectoryResource * 8 + 4, static_cast<uint32_t>(newVirtualSize));
    const DataDirectory relocations = image.directories[kDirectoryBaseRelocation];
    if (!relocations.empty() && relocations.rva >= rsrc.virtualAddress)
        PutU32(out, directories + kDirectoryBaseRelocation * 8, static_cast<uint32_t>(relocations.rva + addressDelta));
    if (image.symbolTablePointer >= oldRawEnd)
        PutU32(out, image.fileHeaderOffset + 8, static_cast<uint32_t>(image.symbolTablePointer + fileDelta));

    if (rsrc.characteristics & kScnInitializedData) {
        uint32_t initialized = 0;
        ByteView(out).U32(oh + 8, initialized);
        const int64_t adjusted = static_cast<int64_t>(initialized) + fileDelta;
        PutU32(out, oh + 8, static_cast<uint32_t>(adjusted < 0 ? 0 : adjusted));
    }
    uint64_t imageEnd = 0;
    for (const Section& section : sections) imageEnd = std::max(imageEnd, VirtualEnd(section));
    PutU32(out, oh + 56, static_cast<uint32_t>(AlignUp(imageEnd, image.sectionAlignment)));

    PutU32(out, image.checksumOffset(), 0);
    PutU32(out, image.checksumOffset(), PeChecksum(ByteView(out), image.checksumOffset()));
    return out;
}

}  // namespace brand
