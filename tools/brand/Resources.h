// The resource tree of a PE image (type, name, language, data): read from the image and laid out anew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Pe.h"
#include "Result.h"

namespace brand {

constexpr uint16_t kRtIcon = 3;
constexpr uint16_t kRtDialog = 5;
constexpr uint16_t kRtString = 6;
constexpr uint16_t kRtGroupIcon = 14;
constexpr uint16_t kRtVersion = 16;
constexpr uint16_t kRtManifest = 24;

// An entry's name: a number, or a text for named entries.
struct ResourceKey {
    bool named = false;
    uint16_t id = 0;
    std::u16string name;

    static ResourceKey Id(uint16_t id) { return ResourceKey{false, id, {}}; }
    bool operator==(const ResourceKey& other) const {
        return named == other.named && (named ? name == other.name : id == other.id);
    }
};

// The header fields of an IMAGE_RESOURCE_DIRECTORY, kept as read.
struct DirectoryHeader {
    uint32_t characteristics = 0;
    uint32_t timeDateStamp = 0;
    uint16_t majorVersion = 0;
    uint16_t minorVersion = 0;
};

struct LanguageEntry {
    ResourceKey language;
    uint32_t codePage = 0;
    Bytes data;
};

struct NameEntry {
    ResourceKey name;
    DirectoryHeader header;
    std::vector<LanguageEntry> languages;
};

struct TypeEntry {
    ResourceKey type;
    DirectoryHeader header;
    std::vector<NameEntry> names;
};

struct ResourceTree {
    DirectoryHeader header;
    std::vector<TypeEntry> types;

    TypeEntry* FindType(uint16_t id);
    const TypeEntry* FindType(uint16_t id) const;
    // The type's entry, added (empty, in id order) when missing.
    TypeEntry& TypeWithId(uint16_t id);
};

const NameEntry* FindName(const TypeEntry& type, uint16_t id);

// The most resource data brand reads from one image, all entries together,
// and the most entries: tables may point to the same table, so a small
// section could otherwise name entries without end.
constexpr uint64_t kMaxResourceBytes = 64u << 20;
constexpr uint64_t kMaxResourceEntries = 100000;

// The image's resource tree with a copy of every entry's data. Fails on a
// tree that is not three levels deep, an offset outside the section, or data
// outside the image.
Result<ResourceTree> ReadResources(const PeImage& image, ByteView file);

// The tree as a resource section at `sectionRva`: entries sorted as Windows
// searches them (named entries first, by name, then ids in ascending order),
// directory tables, data descriptions, names, then each entry's data aligned
// to 8 bytes.
Bytes WriteResources(const ResourceTree& tree, uint32_t sectionRva);

}  // namespace brand
