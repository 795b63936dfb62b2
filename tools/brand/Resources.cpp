#include "Resources.h"

#include <algorithm>

namespace brand {
namespace {

constexpr uint32_t kHighBit = 0x80000000u;

class Reader {
public:
    Reader(const PeImage& image, ByteView file, ByteView section) : image_(image), file_(file), section_(section) {}

    Status Directory(uint32_t offset, DirectoryHeader& header, uint32_t& count, const char* level) const {
        uint16_t named = 0, ids = 0;
        if (!section_.Has(offset, 16) || !section_.U16(uint64_t{offset} + 12, named) ||
            !section_.U16(uint64_t{offset} + 14, ids))
            return Failure{std::string("a ") + level + " directory lies outside the resource section"};
        section_.U32(offset, header.characteristics);
        section_.U32(uint64_t{offset} + 4, header.timeDateStamp);
        section_.U16(uint64_t{offset} + 8, header.majorVersion);
        section_.U16(uint64_t{offset} + 10, header.minorVersion);
        count = uint32_t{named} + ids;
        if (!section_.Has(uint64_t{offset} + 16, uint64_t{count} * 8))
            return Failure{std::string("the entries of a ") + level + " directory run past the resource section"};
        return {};
    }

    // Entry `i` of the table at `table`: its key and the offset it points to.
    Status Entry(uint32_t table, uint32_t i, ResourceKey& key, uint32_t& target, bool& subdirectory) {
        if (++entries_ > kMaxResourceEntries)
            return Failure{"the resource tree has more than " + std::to_string(kMaxResourceEntries) + " entries"};
        uint32_t nameField = 0;
        section_.U32(uint64_t{table} + 16 + uint64_t{i} * 8, nameField);
        section_.U32(uint64_t{table} + 20 + uint64_t{i} * 8, target);
        subdirectory = (target & kHighBit) != 0;
        target &= ~kHighBit;
        key = ResourceKey();
        if ((nameField & kHighBit) == 0) {
            if (nameField > 0xFFFF) return Failure{"a resource id is larger than 65535"};
            key.id = static_cast<uint16_t>(nameField);
            return {};
        }
        const uint32_t offset = nameField & ~kHighBit;
        uint16_t length = 0;
        if (!section_.U16(offset, length) || !section_.Has(uint64_t{offset} + 2, uint64_t{length} * 2))
            return Failure{"a resource name lies outside the resource section"};
        key.named = true;
        for (uint16_t k = 0; k < length; ++k) {
            uint16_t unit = 0;
            section_.U16(uint64_t{offset} + 2 + uint64_t{k} * 2, unit);
            key.name += static_cast<char16_t>(unit);
        }
        return {};
    }

    Status Data(uint32_t offset, LanguageEntry& entry) {
        uint32_t rva = 0, size = 0;
        if (!section_.Has(offset, 16)) return Failure{"a resource data entry lies outside the resource section"};
        section_.U32(offset, rva);
        section_.U32(uint64_t{offset} + 4, size);
        section_.U32(uint64_t{offset} + 8, entry.codePage);
        uint64_t at = 0;
        if (!RvaToOffset(image_, rva, size, at)) return Failure{"a resource's data lies outside the image's sections"};
        bytes_ += size;
        if (bytes_ > kMaxResourceBytes) return Failure{"the resources hold more than 64 MiB of data"};
        entry.data = file_.Copy(at, size);
        return {};
    }

private:
    const PeImage& image_;
    ByteView file_;
    ByteView section_;
    uint64_t bytes_ = 0;
    uint64_t entries_ = 0;
};

bool KeyLess(const ResourceKey& a, const ResourceKey& b) {
    if (a.named != b.named) return a.named;
    return a.named ? a.name < b.name : a.id < b.id;
}

// One directory table of the section being written: its entries point to
// further tables or, at the language level, to data descriptions.
struct Table {
    const DirectoryHeader* header;
    std::vector<const ResourceKey*> keys;
    std::vector<size_t> targets;  // table indices, or leaf indices for the language level
    bool leaves = false;
};

template <typename Entry, typename GetKey>
std::vector<const Entry*> Sorted(const std::vector<Entry>& entries, GetKey key) {
    std::vector<const Entry*> sorted;
    for (const Entry& entry : entries) sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Entry* a, const Entry* b) { return KeyLess(key(*a), key(*b)); });
    return sorted;
}

}  // namespace

TypeEntry* ResourceTree::FindType(uint16_t id) {
    for (TypeEntry& type : types)
        if (type.type == ResourceKey::Id(id)) return &type;
    return nullptr;
}

const TypeEntry* ResourceTree::FindType(uint16_t id) const {
    for (const TypeEntry& type : types)
        if (type.type == ResourceKey::Id(id)) return &type;
    return nullptr;
}

TypeEntry& ResourceTree::TypeWithId(uint16_t id) {
    if (TypeEntry* found = FindType(id)) return *found;
    TypeEntry added;
    added.type = ResourceKey::Id(id);
    auto at = std::find_if(types.begin(), types.end(), [&](const TypeEntry& t) { return KeyLess(added.type, t.type); });
    return *types.insert(at, std::move(added));
}

const NameEntry* FindName(const TypeEntry& type, uint16_t id) {
    for (const NameEntry& name : type.names)
        if (name.name == ResourceKey::Id(id)) return &name;
    return nullptr;
}

Result<ResourceTree> ReadResources(const PeImage& image, ByteView file) {
    const DataDirectory directory = image.directories[kDirectoryResource];
    uint64_t start = 0;
    if (directory.rva == 0 || directory.size == 0 || !RvaToOffset(image, directory.rva, 16, start))
        return Failure{"the image has no resources"};
    // Tables and names may lie anywhere from the root to the end of the
    // section's data; their offsets count from the root.
    uint64_t end = start;
    for (const Section& s : image.sections) {
        const uint64_t mapped = s.virtualSize != 0 ? std::min(s.virtualSize, s.rawSize) : s.rawSize;
        if (directory.rva >= s.virtualAddress && directory.rva - s.virtualAddress < mapped)
            end = uint64_t{s.rawPointer} + mapped;
    }
    Reader reader(image, file, file.Sub(start, end - start));

    ResourceTree tree;
    uint32_t typeCount = 0;
    Status status = reader.Directory(0, tree.header, typeCount, "type");
    if (!status.ok()) return Failure{status.error()};
    for (uint32_t t = 0; t < typeCount; ++t) {
        TypeEntry type;
        uint32_t typeTable = 0, nameCount = 0;
        bool subdirectory;
        if (!(status = reader.Entry(0, t, type.type, typeTable, subdirectory)).ok()) return Failure{status.error()};
        if (!subdirectory) return Failure{"a resource type entry points to data instead of a directory"};
        if (!(status = reader.Directory(typeTable, type.header, nameCount, "name")).ok()) return Failure{status.error()};
        for (uint32_t n = 0; n < nameCount; ++n) {
            NameEntry name;
            uint32_t nameTable = 0, languageCount = 0;
            if (!(status = reader.Entry(typeTable, n, name.name, nameTable, subdirectory)).ok())
                return Failure{status.error()};
            if (!subdirectory) return Failure{"a resource name entry points to data instead of a directory"};
            if (!(status = reader.Directory(nameTable, name.header, languageCount, "language")).ok())
                return Failure{status.error()};
            for (uint32_t l = 0; l < languageCount; ++l) {
                LanguageEntry language;
                uint32_t dataEntry = 0;
                if (!(status = reader.Entry(nameTable, l, language.language, dataEntry, subdirectory)).ok())
                    return Failure{status.error()};
                if (subdirectory) return Failure{"the resource tree is more than three levels deep"};
                if (!(status = reader.Data(dataEntry, language)).ok()) return Failure{status.error()};
                name.languages.push_back(std::move(language));
            }
            type.names.push_back(std::move(name));
        }
        tree.types.push_back(std::move(type));
    }
    return tree;
}

Bytes WriteResources(const ResourceTree& tree, uint32_t sectionRva) {
    // The tables breadth first: the root, each type's, then each name's.
    std::vector<Table> tables;
    std::vector<const LanguageEntry*> leaves;
    tables.push_back(Table{&tree.header, {}, {}, false});
    const auto types = Sorted(tree.types, [](const TypeEntry& e) -> const ResourceKey& { return e.type; });
    std::vector<std::vector<const NameEntry*>> namesOfType;
    for (const TypeEntry* type : types) {
        tables[0].keys.push_back(&type->type);
        tables[0].targets.push_back(tables.size());
        tables.push_back(Table{&type->header, {}, {}, false});
        namesOfType.push_back(Sorted(type->names, [](const NameEntry& e) -> const ResourceKey& { return e.name; }));
    }
    for (size_t t = 0; t < types.size(); ++t) {
        for (const NameEntry* name : namesOfType[t]) {
            tables[1 + t].keys.push_back(&name->name);
            tables[1 + t].targets.push_back(tables.size());
            Table languageTable{&name->header, {}, {}, true};
            for (const LanguageEntry* language :
                 Sorted(name->languages, [](const LanguageEntry& e) -> const ResourceKey& { return e.language; })) {
                languageTable.keys.push_back(&language->language);
                languageTable.targets.push_back(leaves.size());
                leaves.push_back(language);
            }
            tables.push_back(std::move(languageTable));
        }
    }

    // Offsets: tables, data descriptions, names, data.
    std::vector<size_t> tableOffsets;
    size_t offset = 0;
    for (const Table& table : tables) {
        tableOffsets.push_back(offset);
        offset += 16 + table.keys.size() * 8;
    }
    const size_t descriptions = offset;
    offset += leaves.size() * 16;
    std::vector<const ResourceKey*> names;
    std::vector<size_t> nameOffsets;
    for (const Table& table : tables) {
        for (const ResourceKey* key : table.keys) {
            if (!key->named) continue;
            names.push_back(key);
            nameOffsets.push_back(offset);
            offset += 2 + key->name.size() * 2;
        }
    }

    Bytes out;
    size_t nameIndex = 0;
    for (const Table& table : tables) {
        AppendU32(out, table.header->characteristics);
        AppendU32(out, table.header->timeDateStamp);
        AppendU16(out, table.header->majorVersion);
        AppendU16(out, table.header->minorVersion);
        const auto named = static_cast<uint16_t>(std::count_if(table.keys.begin(), table.keys.end(),
                                                               [](const ResourceKey* k) { return k->named; }));
        AppendU16(out, named);
        AppendU16(out, static_cast<uint16_t>(table.keys.size() - named));
        for (size_t i = 0; i < table.keys.size(); ++i) {
            const ResourceKey& key = *table.keys[i];
            AppendU32(out, key.named ? kHighBit | static_cast<uint32_t>(nameOffsets[nameIndex++]) : key.id);
            AppendU32(out, table.leaves ? static_cast<uint32_t>(descriptions + table.targets[i] * 16)
                                        : kHighBit | static_cast<uint32_t>(tableOffsets[table.targets[i]]));
        }
    }
    out.resize(out.size() + leaves.size() * 16, 0);  // the descriptions, filled in with the data
    for (const ResourceKey* key : names) {
        AppendU16(out, static_cast<uint16_t>(key->name.size()));
        AppendText(out, key->name);
    }
    for (size_t i = 0; i < leaves.size(); ++i) {
        PadTo(out, 8);
        const size_t description = descriptions + i * 16;
        PutU32(out, description, sectionRva + static_cast<uint32_t>(out.size()));
        PutU32(out, description + 4, static_cast<uint32_t>(leaves[i]->data.size()));
        PutU32(out, description + 8, leaves[i]->codePage);
        out.insert(out.end(), leaves[i]->data.begin(), leaves[i]->data.end());
    }
    PadTo(out, 8);
    return out;
}

}  // namespace brand
