#include "Branding.h"

#include <algorithm>
#include <set>

namespace brand {
namespace {

constexpr uint16_t kUsEnglish = 0x0409;

// String `id` of the string table, in any language; nullopt when absent.
std::optional<std::u16string> TableString(const ResourceTree& tree, uint16_t id) {
    const TypeEntry* strings = tree.FindType(kRtString);
    if (strings == nullptr) return std::nullopt;
    const NameEntry* block = FindName(*strings, static_cast<uint16_t>(id / 16 + 1));
    if (block == nullptr) return std::nullopt;
    for (const LanguageEntry& language : block->languages) {
        const ByteView data(language.data);
        uint64_t offset = 0;
        for (uint16_t index = 0; index < 16; ++index) {
            uint16_t length = 0;
            if (!data.U16(offset, length) || !data.Has(offset + 2, uint64_t{length} * 2)) break;
            if (index == id % 16) {
                std::u16string text;
                for (uint16_t k = 0; k < length; ++k) {
                    uint16_t unit = 0;
                    data.U16(offset + 2 + uint64_t{k} * 2, unit);
                    text += static_cast<char16_t>(unit);
                }
                return text;
            }
            offset += 2 + uint64_t{length} * 2;
        }
    }
    return std::nullopt;
}

Bytes GroupDirectory(const IconFile& icon, const std::vector<uint16_t>& ids) {
    Bytes out;
    AppendU16(out, 0);
    AppendU16(out, 1);
    AppendU16(out, static_cast<uint16_t>(icon.images.size()));
    for (size_t i = 0; i < icon.images.size(); ++i) {
        const IconImage& image = icon.images[i];
        out.push_back(GroupDimension(image.width));
        out.push_back(GroupDimension(image.height));
        out.push_back(image.colorCount);
        out.push_back(0);
        AppendU16(out, 1);
        AppendU16(out, image.bitCount);
        AppendU32(out, static_cast<uint32_t>(image.data.size()));
        AppendU16(out, ids[i]);
    }
    return out;
}

// The RT_ICON ids a group directory names.
std::vector<uint16_t> GroupImageIds(const Bytes& group) {
    std::vector<uint16_t> ids;
    const ByteView data(group);
    uint16_t count = 0;
    if (!data.U16(4, count)) return ids;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        if (!data.U16(6 + uint64_t{i} * 14 + 12, id)) break;
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

Status CheckLauncherResources(const ResourceTree& tree) {
    const std::optional<std::u16string> text = TableString(tree, 202);
    const TypeEntry* dialogs = tree.FindType(kRtDialog);
    if (text != std::u16string(kLauncherString202) || dialogs == nullptr || FindName(*dialogs, kLauncherDialog) == nullptr)
        return Failure{"not a build of the Java application launcher (its string 202 and dialog 201 are missing)"};
    return {};
}

void ReplaceApplicationIcon(ResourceTree& tree, const IconFile& icon) {
    // Both types exist before either is held: adding one moves the others.
    tree.TypeWithId(kRtGroupIcon);
    tree.TypeWithId(kRtIcon);
    TypeEntry& groups = *tree.FindType(kRtGroupIcon);
    TypeEntry& images = *tree.FindType(kRtIcon);
    // The first group as Windows orders them: named entries, then ids upwards.
    NameEntry* group = nullptr;
    for (NameEntry& candidate : groups.names) {
        if (group == nullptr) {
            group = &candidate;
            continue;
        }
        const ResourceKey& a = candidate.name;
        const ResourceKey& b = group->name;
        if (a.named != b.named ? a.named : (a.named ? a.name < b.name : a.id < b.id)) group = &candidate;
    }
    if (group == nullptr) {
        NameEntry added;
        added.name = ResourceKey::Id(1);
        added.languages.push_back(LanguageEntry{ResourceKey::Id(kUsEnglish), 0, {}});
        groups.names.push_back(std::move(added));
        group = &groups.names.back();
    }
    if (group->languages.empty()) group->languages.push_back(LanguageEntry{ResourceKey::Id(kUsEnglish), 0, {}});
    const ResourceKey language = group->languages.front().language;

    // Images that another group still uses stay; the rest go.
    std::set<uint16_t> used;
    for (const NameEntry& other : groups.names) {
        if (&other == group) continue;
        for (const LanguageEntry& entry : other.languages)
            for (uint16_t id : GroupImageIds(entry.data)) used.insert(id);
    }
    images.names.erase(std::remove_if(images.names.begin(), images.names.end(),
                                      [&](const NameEntry& image) { return image.name.named || !used.count(image.name.id); }),
                       images.names.end());
    // New images take the lowest free ids.
    std::set<uint16_t> taken = used;
    for (const NameEntry& image : images.names) taken.insert(image.name.id);
    std::vector<uint16_t> ids;
    uint16_t next = 1;
    for (const IconImage& image : icon.images) {
        while (taken.count(next)) ++next;
        ids.push_back(next);
        taken.insert(next);
        NameEntry entry;
        entry.name = ResourceKey::Id(next);
        entry.languages.push_back(LanguageEntry{language, 0, image.data});
        images.names.push_back(std::move(entry));
    }
    const Bytes directory = GroupDirectory(icon, ids);
    for (LanguageEntry& entry : group->languages) entry.data = directory;
}

Status ApplyVersion(ResourceTree& tree, const BrandRequest& request) {
    VersionTexts texts;
    if (request.productName) texts.emplace_back(u"ProductName", *request.productName);
    if (request.company) texts.emplace_back(u"CompanyName", *request.company);
    if (request.description) texts.emplace_back(u"FileDescription", *request.description);
    if (request.copyright) texts.emplace_back(u"LegalCopyright", *request.copyright);
    texts.emplace_back(u"OriginalFilename", request.originalFilename);

    TypeEntry& versions = tree.TypeWithId(kRtVersion);
    NameEntry* entry = nullptr;
    for (NameEntry& name : versions.names)
        if (name.name == ResourceKey::Id(1)) entry = &name;
    if (entry == nullptr || entry->languages.empty()) {
        if (entry == nullptr) {
            NameEntry added;
            added.name = ResourceKey::Id(1);
            versions.names.push_back(std::move(added));
            entry = &versions.names.back();
        }
        Result<Bytes> written = WriteVersionInfo(NewVersionInfo(request.version.value_or(VersionNumber{}), texts));
        if (!written.ok()) return Failure{written.error()};
        entry->languages.push_back(LanguageEntry{ResourceKey::Id(kUsEnglish), 0, written.value()});
        return {};
    }
    for (LanguageEntry& language : entry->languages) {
        Result<VersionBlock> read = ReadVersionInfo(ByteView(language.data));
        if (!read.ok()) return Failure{"the input's version resource is damaged: " + read.error()};
        Status edited = EditVersionInfo(read.value(), request.version, texts);
        if (!edited.ok()) return edited;
        Result<Bytes> written = WriteVersionInfo(read.value());
        if (!written.ok()) return Failure{written.error()};
        language.data = written.value();
    }
    return {};
}

Result<Bytes> BrandImage(ByteView input, const BrandRequest& request) {
    Result<PeImage> image = ReadPe(input);
    if (!image.ok()) return Failure{image.error()};
    if (!image.value().directories[kDirectorySecurity].empty())
        return Failure{"it carries an Authenticode signature; signing comes after branding: brand the unsigned "
                       "launcher, then sign the branded copy"};
    if (image.value().directories[kDirectoryResource].empty())
        return Failure{"not a build of the Java application launcher (it has no resources)"};
    Result<ResourceTree> tree = ReadResources(image.value(), input);
    if (!tree.ok()) return Failure{"its resources cannot be read: " + tree.error()};
    Status ours = CheckLauncherResources(tree.value());
    if (!ours.ok()) return Failure{ours.error()};
    Result<size_t> section = RebuildableResourceSection(image.value(), input);
    if (!section.ok()) return Failure{"its resource section cannot be rebuilt: " + section.error()};

    if (request.icon) ReplaceApplicationIcon(tree.value(), *request.icon);
    Status version = ApplyVersion(tree.value(), request);
    if (!version.ok()) return Failure{version.error()};
    const Bytes resources = WriteResources(tree.value(), image.value().sections[section.value()].virtualAddress);
    return WithResourceSection(image.value(), input, resources);
}

}  // namespace brand
