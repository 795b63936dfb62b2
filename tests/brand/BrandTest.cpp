// Unit tests of brand's readers and writers: version numbers, text conversion, .ico files, version
// resources, the resource tree, and whole images laid out here with the resource section in
// different places.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Branding.h"
#include "Ico.h"
#include "Pe.h"
#include "Resources.h"
#include "Text.h"
#include "VersionResource.h"

namespace brand {
namespace {

// ---------------------------------------------------------------- helpers

uint32_t Crc(const Bytes& bytes, size_t from, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

void AppendBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(Bytes& out, const char* type, const Bytes& body) {
    AppendBigEndian(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    AppendBigEndian(out, Crc(out, start, body.size() + 4));
}

// A PNG file's chunk structure (the pixel data is not real, the reader does not decompress it).
Bytes Png(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colourType = 6) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", Bytes{0x78, 0x9C, 0x03, 0x00});
    AppendChunk(png, "IEND", Bytes{});
    return png;
}

// An icon bitmap: BITMAPINFOHEADER, palette, pixels and mask.
Bytes Dib(int32_t width, int32_t height, uint16_t bits, uint32_t colorsUsed = 0) {
    Bytes dib;
    AppendU32(dib, 40);
    AppendU32(dib, static_cast<uint32_t>(width));
    AppendU32(dib, static_cast<uint32_t>(height * 2));
    AppendU16(dib, 1);
    AppendU16(dib, bits);
    for (int i = 0; i < 4; ++i) AppendU32(dib, 0);
    AppendU32(dib, colorsUsed);
    AppendU32(dib, 0);
    const size_t palette = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
    const size_t colourRow = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t maskRow = (static_cast<size_t>(width) + 31) / 32 * 4;
    dib.resize(dib.size() + palette * 4 + (colourRow + maskRow) * static_cast<size_t>(height), 0x5A);
    return dib;
}

// An .ico file of the images, each directory entry as given.
Bytes Ico(const std::vector<Bytes>& images, uint16_t type = 1) {
    Bytes ico;
    AppendU16(ico, 0);
    AppendU16(ico, type);
    AppendU16(ico, static_cast<uint16_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const Bytes& image : images) {
        ico.insert(ico.end(), {0, 0, 0, 0});
        AppendU16(ico, 1);
        AppendU16(ico, 32);
        AppendU32(ico, static_cast<uint32_t>(image.size()));
        AppendU32(ico, offset);
        offset += static_cast<uint32_t>(image.size());
    }
    for (const Bytes& image : images) ico.insert(ico.end(), image.begin(), image.end());
    return ico;
}

std::u16string U(const char* text) { return Utf8ToUtf16(text).value(); }

LanguageEntry English(Bytes data) { return LanguageEntry{ResourceKey::Id(0x409), 0, std::move(data)}; }

NameEntry Named(uint16_t id, Bytes data) {
    NameEntry entry;
    entry.name = ResourceKey::Id(id);
    entry.languages.push_back(English(std::move(data)));
    return entry;
}

Bytes StringBlock(const std::vector<std::u16string>& texts) {
    Bytes block;
    for (size_t i = 0; i < 16; ++i) {
        const std::u16string text = i < texts.size() ? texts[i] : std::u16string();
        AppendU16(block, static_cast<uint16_t>(text.size()));
        AppendText(block, text);
    }
    return block;
}

Bytes GroupOf(const std::vector<uint16_t>& ids) {
    Bytes group;
    AppendU16(group, 0);
    AppendU16(group, 1);
    AppendU16(group, static_cast<uint16_t>(ids.size()));
    for (uint16_t id : ids) {
        group.insert(group.end(), {32, 32, 0, 0});
        AppendU16(group, 1);
        AppendU16(group, 32);
        AppendU32(group, 100);
        AppendU16(group, id);
    }
    return group;
}

// The resources of a launcher build: string 202, dialog 201, icon group 1
// of images 1 and 2, and a manifest.
ResourceTree LauncherResources() {
    ResourceTree tree;
    auto add = [&](uint16_t type, NameEntry entry) { tree.TypeWithId(type).names.push_back(std::move(entry)); };
    std::vector<std::u16string> texts(16);
    texts[10] = kLauncherString202;
    texts[11] = u"JNI exception: %s.\n";
    add(kRtString, Named(13, StringBlock(texts)));
    add(kRtDialog, Named(201, Bytes(120, 0xD1)));
    add(kRtIcon, Named(1, Bytes(300, 0x11)));
    add(kRtIcon, Named(2, Bytes(700, 0x22)));
    add(kRtGroupIcon, Named(1, GroupOf({1, 2})));
    add(kRtManifest, Named(1, Bytes(900, 'm')));
    return tree;
}

struct TestSection {
    std::string name;
    uint32_t characteristics;
    Bytes data;  // empty: uninitialized data of `virtualSize`
    uint32_t virtualSize = 0;
};

constexpr uint32_t kCode = 0x60000020;
constexpr uint32_t kData = 0xC0000040;
constexpr uint32_t kReloc = 0x42000040;  // read-only, discardable
constexpr uint32_t kBss = 0xC0000080;

// An image laid out as linkers do (FileAlignment 0x200, SectionAlignment
// 0x1000) with `sections` in order; the one named ".rsrc" gets `tree`, the
// one named ".reloc" is the base relocation directory. `overlay` follows
// the last section; `symbols` points the COFF symbol table at its start.
struct ImageLayout {
    bool pe32Plus = true;
    std::vector<TestSection> sections;
    ResourceTree tree = LauncherResources();
    Bytes overlay;
    bool symbols = false;
    Bytes rawResources;  // when not empty, the resource section's bytes instead of `tree`'s
    std::optional<uint32_t> relocationsAt;  // the base relocation directory elsewhere than at .reloc
    DataDirectory security;
    uint32_t resourceOffset = 0;  // the resource directory this far into .rsrc
};

constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;

Bytes Build(const ImageLayout& layout) {
    const size_t optionalSize = layout.pe32Plus ? 240 : 224;
    Bytes file(0x40, 0);
    PutU16(file, 0, 0x5A4D);
    PutU32(file, 0x3C, 0x40);
    AppendU32(file, 0x00004550);
    const size_t fileHeader = file.size();
    AppendU16(file, layout.pe32Plus ? kMachineAmd64 : kMachineI386);
    AppendU16(file, static_cast<uint16_t>(layout.sections.size()));
    AppendU32(file, 0);
    AppendU32(file, 0);  // symbol table, set below
    AppendU32(file, 0);
    AppendU16(file, static_cast<uint16_t>(optionalSize));
    AppendU16(file, 0x0022);
    const size_t optional = file.size();
    file.resize(optional + optionalSize, 0);
    PutU16(file, optional, layout.pe32Plus ? 0x20B : 0x10B);
    PutU32(file, optional + 32, kSectionAlignment);
    PutU32(file, optional + 36, kFileAlignment);
    PutU16(file, optional + 68, 2);
    const size_t directories = optional + (layout.pe32Plus ? 112 : 96);
    PutU32(file, directories - 4, 16);
    const size_t table = file.size();
    file.resize(AlignUp(table + 40 * layout.sections.size(), kFileAlignment), 0);
    PutU32(file, optional + 60, static_cast<uint32_t>(file.size()));

    uint32_t address = kSectionAlignment;
    uint32_t initialized = 0;
    for (size_t i = 0; i < layout.sections.size(); ++i) {
        const TestSection& section = layout.sections[i];
        Bytes data = section.data;
        if (section.name == ".rsrc") {
            data.assign(layout.resourceOffset, 0);
            const Bytes resources = layout.rawResources.empty()
                                        ? WriteResources(layout.tree, address + layout.resourceOffset)
                                        : layout.rawResources;
            data.insert(data.end(), resources.begin(), resources.end());
            PutU32(file, directories + 2 * 8, address + layout.resourceOffset);
            PutU32(file, directories + 2 * 8 + 4, static_cast<uint32_t>(resources.size()));
        }
        if (section.name == ".reloc") {
            PutU32(file, directories + 5 * 8, address);
            PutU32(file, directories + 5 * 8 + 4, static_cast<uint32_t>(data.size()));
        }
        const uint32_t virtualSize = data.empty() ? section.virtualSize : static_cast<uint32_t>(data.size());
        const size_t at = table + 40 * i;
        std::memcpy(&file[at], section.name.data(), std::min<size_t>(8, section.name.size()));
        PutU32(file, at + 8, virtualSize);
        PutU32(file, at + 12, address);
        if (!data.empty()) {
            const uint32_t raw = static_cast<uint32_t>(AlignUp(data.size(), kFileAlignment));
            PutU32(file, at + 16, raw);
            PutU32(file, at + 20, static_cast<uint32_t>(file.size()));
            if (section.characteristics & 0x40) initialized += raw;
            data.resize(raw, 0);
            file.insert(file.end(), data.begin(), data.end());
        }
        PutU32(file, at + 36, section.characteristics);
        address += static_cast<uint32_t>(AlignUp(virtualSize, kSectionAlignment));
    }
    if (layout.relocationsAt) PutU32(file, directories + 5 * 8, *layout.relocationsAt);
    PutU32(file, optional + 8, initialized);
    PutU32(file, optional + 56, address);
    PutU32(file, directories + 4 * 8, layout.security.rva);
    PutU32(file, directories + 4 * 8 + 4, layout.security.size);
    if (layout.symbols) PutU32(file, fileHeader + 8, static_cast<uint32_t>(file.size()));
    file.insert(file.end(), layout.overlay.begin(), layout.overlay.end());
    PutU32(file, optional + 64, PeChecksum(ByteView(file), optional + 64));
    return file;
}

// A failed result whose message says `reason`.
template <typename R>
::testing::AssertionResult FailsWith(const R& result, const std::string& reason) {
    if (result.ok()) return ::testing::AssertionFailure() << "succeeded; wanted a failure saying: " << reason;
    if (result.error().find(reason) == std::string::npos)
        return ::testing::AssertionFailure() << "wanted: " << reason << "\ngot: " << result.error();
    return ::testing::AssertionSuccess();
}

Bytes Filled(size_t size, uint8_t value) { return Bytes(size, value); }

// .text, .data, .rsrc, .reloc, as our mingw builds lay them out.
ImageLayout LauncherLayout() {
    ImageLayout layout;
    layout.sections = {
        {".text", kCode, Filled(0x1234, 0xC3)},
        {".data", kData, Filled(0x300, 0xDA)},
        {".bss", kBss, {}, 0x800},
        {".rsrc", kData, {}},
        {".reloc", kReloc, Filled(0x2A0, 0x7E)},
    };
    return layout;
}

BrandRequest Request(std::optional<IconFile> icon = std::nullopt) {
    BrandRequest request;
    request.icon = std::move(icon);
    request.version = ParseVersionNumber("2.5.1.9").value();
    request.productName = U("Product ☕");
    request.originalFilename = u"MyApp.exe";
    return request;
}

IconFile IconOf(const std::vector<Bytes>& images) { return ReadIco(ByteView(Ico(images))).value(); }

const Section* SectionNamed(const PeImage& image, const std::string& name) {
    for (const Section& section : image.sections)
        if (section.name == name) return &section;
    return nullptr;
}

const Bytes* Data(const ResourceTree& tree, uint16_t type, uint16_t id) {
    const TypeEntry* entry = tree.FindType(type);
    const NameEntry* name = entry ? FindName(*entry, id) : nullptr;
    return name && !name->languages.empty() ? &name->languages[0].data : nullptr;
}

std::vector<uint16_t> Ids(const ResourceTree& tree, uint16_t type) {
    std::vector<uint16_t> ids;
    if (const TypeEntry* entry = tree.FindType(type))
        for (const NameEntry& name : entry->names) ids.push_back(name.name.id);
    return ids;
}

// ---------------------------------------------------------------- version numbers and texts

TEST(VersionNumberTest, AcceptsOneToFourPartsAndFillsWithZeros) {
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"1", u"1.0.0.0"},           {"1.2", u"1.2.0.0"},         {"1.2.3", u"1.2.3.0"},
        {"1.2.3.4", u"1.2.3.4"},     {"0.0.0.0", u"0.0.0.0"},     {"65535.65535.65535.65535", u"65535.65535.65535.65535"},
        {"007.010", u"7.10.0.0"},
    };
    for (const auto& [text, expected] : cases) {
        Result<VersionNumber> version = ParseVersionNumber(text);
        ASSERT_TRUE(version.ok()) << text << ": " << version.error();
        EXPECT_EQ(version.value().Text(), expected) << text;
    }
    const VersionNumber v = ParseVersionNumber("1.2.3.4").value();
    EXPECT_EQ(v.High(), 0x00010002u);
    EXPECT_EQ(v.Low(), 0x00030004u);
}

TEST(VersionNumberTest, RefusesWhatIsNotOneToFourNumbers) {
    for (const char* text : {"", ".", "1.", ".1", "1..2", "1.2.3.4.5", "65536", "1.65536", "99999999999", "a", "1.x",
                             "-1", "+1", " 1", "1 ", "1,2", "v1.2", "1.2-beta", "０"}) {
        Result<VersionNumber> version = ParseVersionNumber(text);
        EXPECT_TRUE(FailsWith(version, "is not a version")) << '"' << text << '"';
    }
}

TEST(TextTest, Utf8ToUtf16AndBack) {
    const std::vector<std::pair<std::string, std::u16string>> valid = {
        {"", u""}, {"abc", u"abc"}, {"caf\xC3\xA9", u"caf\u00E9"}, {"\xE2\x84\xA2", u"\u2122"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, {"\xEF\xBF\xBF", u"\uFFFF"},
    };
    for (const auto& [utf8, utf16] : valid) {
        EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
        EXPECT_EQ(Utf16ToUtf8(utf16), utf8) << utf8;
    }
    for (const char* invalid : {"\x80", "\xC0\xAF", "\xC3", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF",
                                "a\xC3(b"})
        EXPECT_FALSE(Utf8ToUtf16(invalid).has_value()) << invalid;
    EXPECT_FALSE(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))).has_value());
    EXPECT_FALSE(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xDC00)) + u"a").has_value());
    EXPECT_EQ(Printable(std::u16string(1, static_cast<char16_t>(0xD800)) + u"a"), "\xEF\xBF\xBD" "a");
}

// ---------------------------------------------------------------- icons

TEST(IcoTest, ReadsBitmapAndPngImagesWithTheirSizes) {
    const Bytes png = Png(256, 256);
    const Result<IconFile> icon = ReadIco(ByteView(Ico({Dib(16, 16, 32), Dib(32, 32, 4), Dib(48, 48, 8, 16), png,
                                                        Png(20, 24, 16, 2)})));
    ASSERT_TRUE(icon.ok()) << icon.error();
    struct Expected {
        uint32_t width, height;
        uint16_t bits;
        uint8_t colours;
        bool png;
    };
    const std::vector<Expected> expected = {
        {16, 16, 32, 0, false}, {32, 32, 4, 16, false}, {48, 48, 8, 0, false}, {256, 256, 32, 0, true}, {20, 24, 32, 0, true},
    };
    ASSERT_EQ(icon.value().images.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const IconImage& image = icon.value().images[i];
        EXPECT_EQ(image.width, expected[i].width) << i;
        EXPECT_EQ(image.height, expected[i].height) << i;
        EXPECT_EQ(image.bitCount, expected[i].bits) << i;
        EXPECT_EQ(image.colorCount, expected[i].colours) << i;
        EXPECT_EQ(image.png, expected[i].png) << i;
    }
    EXPECT_EQ(icon.value().images[3].data, png);
    EXPECT_EQ(GroupDimension(256), 0);
    EXPECT_EQ(GroupDimension(48), 48);
}

TEST(IcoTest, RefusesDamagedFilesWithTheReason) {
    auto with = [](Bytes bytes, const std::function<void(Bytes&)>& change) {
        change(bytes);
        return bytes;
    };
    const Bytes good = Ico({Dib(16, 16, 32), Png(32, 32)});
    const size_t pngAt = 6 + 32 + Dib(16, 16, 32).size();
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes{}, "too short for an icon file"},
        {Bytes{0, 0, 1}, "too short for an icon file"},
        {Bytes{'M', 'Z', 0, 0, 0, 0}, "not an icon file"},
        {Ico({Dib(16, 16, 32)}, 2), "a cursor file"},
        {Ico({}), "holds no image"},
        {with(Ico({Dib(16, 16, 32)}), [](Bytes& b) { PutU16(b, 4, 300); }), "at most 256"},
        {Bytes{0, 0, 1, 0, 3, 0, 16, 16, 0, 0, 1, 0, 32, 0, 8, 0, 0, 0, 54, 0, 0, 0}, "names 3 images but the file ends inside it"},
        {with(good, [](Bytes& b) { PutU32(b, 6 + 8, 0); }), "image 1: empty"},
        {with(good, [](Bytes& b) { PutU32(b, 6 + 12, 10); }), "image 1: its bytes overlap the icon directory"},
        {with(good, [](Bytes& b) { PutU32(b, 6 + 16 + 12, 0xFFFFFFF0u); }), "image 2: 61 bytes at offset 4294967280 run past the end of the file"},
        {with(good, [](Bytes& b) { b.pop_back(); }), "run past the end of the file"},
        {with(good, [&](Bytes& b) { b[pngAt + 8 + 8 + 3] ^= 1; }), "image 2: PNG chunk has a wrong checksum"},
        {Ico({Png(257, 16)}), "PNG image is 257x16 pixels"},
        {Ico({Png(0, 16)}), "PNG image is 0x16 pixels"},
        {Ico({Png(16, 16, 8, 5)}), "invalid colour type 5"},
        {Ico({Png(16, 16, 3, 6)}), "invalid colour type 6 with bit depth 3"},
        {Ico({with(Png(16, 16), [](Bytes& b) { b.resize(b.size() - 12); })}), "ends inside a chunk header"},
        {Ico({with(Png(16, 16), [](Bytes& b) { b.insert(b.end(), {0, 0}); })}), "more bytes than it has"},
        {Ico({with(Png(16, 16), [](Bytes& b) { PutU32(b, 8, 0x7FFFFF00u); })}), "PNG chunk runs past the end"},
        {Ico({with(Dib(16, 16, 32), [](Bytes& b) { PutU32(b, 0, 12); })}), "neither a PNG image nor a bitmap"},
        {Ico({Bytes(20, 0)}), "neither a PNG image nor a bitmap"},
        {Ico({Dib(300, 300, 1)}), "icon images are 1 to 256 pixels"},
        {Ico({with(Dib(16, 16, 32), [](Bytes& b) { PutU32(b, 8, 31); })}), "31 rows high"},
        {Ico({with(Dib(16, 16, 32), [](Bytes& b) { PutU32(b, 4, 0xFFFFFFF0u); })}), "-16 pixels wide"},
        {Ico({with(Dib(16, 16, 32), [](Bytes& b) { PutU16(b, 12, 2); })}), "2 planes"},
        {Ico({with(Dib(16, 16, 32), [](Bytes& b) { PutU16(b, 14, 7); })}), "7 bits per pixel"},
        {Ico({with(Dib(16, 16, 32), [](Bytes& b) { PutU32(b, 16, 1); })}), "bitmap is compressed"},
        {Ico({with(Dib(16, 16, 4), [](Bytes& b) { PutU32(b, 32, 17); })}), "palette has 17 entries for 4 bits"},
        {Ico({with(Dib(16, 16, 32), [](Bytes& b) { b.resize(b.size() - 1); })}), "needs 1128 bytes"},
    };
    for (const auto& [file, reason] : cases) {
        const Result<IconFile> icon = ReadIco(ByteView(file));
        EXPECT_TRUE(FailsWith(icon, reason));
    }
}

TEST(IcoTest, ImagesSharingBytesCannotMakeTheIconHuge) {
    // 256 entries for one 256-pixel bitmap of 270 KB.
    const Bytes image = Dib(256, 256, 32);
    Bytes ico;
    AppendU16(ico, 0);
    AppendU16(ico, 1);
    AppendU16(ico, 256);
    for (int i = 0; i < 256; ++i) {
        ico.insert(ico.end(), {0, 0, 0, 0, 1, 0, 32, 0});
        AppendU32(ico, static_cast<uint32_t>(image.size()));
        AppendU32(ico, 6 + 16 * 256);
    }
    ico.insert(ico.end(), image.begin(), image.end());
    EXPECT_TRUE(FailsWith(ReadIco(ByteView(ico)), "the icon's images hold more than 16 MiB"));
}

TEST(IcoTest, PngWithoutPixelDataIsRefused) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBigEndian(header, 16);
    AppendBigEndian(header, 16);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IEND", Bytes{});
    const Result<IconFile> icon = ReadIco(ByteView(Ico({png})));
    EXPECT_TRUE(FailsWith(icon, "no pixel data"));
}

// ---------------------------------------------------------------- version resources

std::u16string TextOf(VersionBlock& root, const std::u16string& table, const std::u16string& key) {
    VersionBlock* strings = root.Child(u"StringFileInfo");
    VersionBlock* found = strings ? strings->Child(table) : nullptr;
    VersionBlock* text = found ? found->Child(key) : nullptr;
    return text ? BlockText(*text) : u"<missing>";
}

TEST(VersionResourceTest, NewResourceReadsBackFieldByField) {
    const VersionNumber version = ParseVersionNumber("3.14.15.92").value();
    Result<Bytes> bytes = WriteVersionInfo(NewVersionInfo(version, {{u"ProductName", U("Café ☕")}, {u"CompanyName", u""}}));
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(bytes.value().size() % 4, 0u);
    uint16_t length = 0;
    ByteView(bytes.value()).U16(0, length);
    EXPECT_EQ(length, bytes.value().size());
    Result<VersionBlock> read = ReadVersionInfo(ByteView(bytes.value()));
    ASSERT_TRUE(read.ok()) << read.error();
    VersionBlock& root = read.value();
    const ByteView fixed(root.value);
    uint32_t field = 0;
    const std::vector<std::pair<size_t, uint32_t>> fixedFields = {
        {0, kFixedFileInfoSignature}, {4, 0x10000}, {8, 0x3000E}, {12, 0xF005C}, {16, 0x3000E}, {20, 0xF005C},
        {24, 0x3F}, {28, 0}, {32, 0x40004}, {36, 1},
    };
    for (const auto& [offset, value] : fixedFields) {
        fixed.U32(offset, field);
        EXPECT_EQ(field, value) << "VS_FIXEDFILEINFO at " << offset;
    }
    EXPECT_EQ(TextOf(root, u"040904B0", u"ProductName"), U("Café ☕"));
    EXPECT_EQ(TextOf(root, u"040904b0", u"CompanyName"), u"");
    EXPECT_EQ(TextOf(root, u"040904B0", u"FileVersion"), u"3.14.15.92");
    EXPECT_EQ(TextOf(root, u"040904B0", u"ProductVersion"), u"3.14.15.92");
    VersionBlock* translation = root.Child(u"VarFileInfo") ? root.Child(u"VarFileInfo")->Child(u"Translation") : nullptr;
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation->value, (Bytes{0x09, 0x04, 0xB0, 0x04}));
    // Written again, the same bytes.
    EXPECT_EQ(WriteVersionInfo(root).value(), bytes.value());
}

TEST(VersionResourceTest, EditKeepsWhatItIsNotAskedToChange) {
    VersionBlock root = NewVersionInfo(ParseVersionNumber("1.0").value(),
                                       {{u"FileDescription", u"Java application launcher"}, {u"InternalName", u"launcher"}});
    VersionBlock extra;
    extra.key = u"Unknown";
    extra.type = 0;
    extra.valueLength = 3;
    extra.value = {1, 2, 3};
    root.children.push_back(extra);
    const Bytes before = WriteVersionInfo(root).value();

    VersionBlock unchanged = ReadVersionInfo(ByteView(before)).value();
    ASSERT_TRUE(EditVersionInfo(unchanged, std::nullopt, {{u"ProductName", u"Mine"}, {u"filedescription", u"Edited"}}).ok());
    EXPECT_EQ(TextOf(unchanged, u"040904B0", u"FileDescription"), u"Edited");
    EXPECT_EQ(TextOf(unchanged, u"040904B0", u"ProductName"), u"Mine");
    EXPECT_EQ(TextOf(unchanged, u"040904B0", u"InternalName"), u"launcher");
    EXPECT_EQ(TextOf(unchanged, u"040904B0", u"FileVersion"), u"1.0.0.0");
    EXPECT_EQ(Bytes(unchanged.value.begin(), unchanged.value.end()), ReadVersionInfo(ByteView(before)).value().value)
        << "without a version the fixed part stays";
    ASSERT_NE(unchanged.Child(u"Unknown"), nullptr);
    EXPECT_EQ(unchanged.Child(u"Unknown")->value, (Bytes{1, 2, 3}));

    VersionBlock renumbered = ReadVersionInfo(ByteView(before)).value();
    ASSERT_TRUE(EditVersionInfo(renumbered, ParseVersionNumber("9.8.7.6").value(), {}).ok());
    EXPECT_EQ(TextOf(renumbered, u"040904B0", u"FileVersion"), u"9.8.7.6");
    EXPECT_EQ(TextOf(renumbered, u"040904B0", u"ProductVersion"), u"9.8.7.6");
    uint32_t high = 0, low = 0;
    ByteView(renumbered.value).U32(8, high);
    ByteView(renumbered.value).U32(12, low);
    EXPECT_EQ(high, 0x90008u);
    EXPECT_EQ(low, 0x70006u);
}

TEST(VersionResourceTest, EditAddsMissingTablesAndTranslation) {
    VersionBlock root;
    root.key = u"VS_VERSION_INFO";
    root.value = NewVersionInfo(VersionNumber{}, {}).value;
    root.valueLength = static_cast<uint16_t>(root.value.size());
    ASSERT_TRUE(EditVersionInfo(root, std::nullopt, {{u"OriginalFilename", u"a.exe"}}).ok());
    EXPECT_EQ(TextOf(root, u"040904B0", u"OriginalFilename"), u"a.exe");
    ASSERT_NE(root.Child(u"VarFileInfo"), nullptr);
    ASSERT_NE(root.Child(u"VarFileInfo")->Child(u"Translation"), nullptr);
    EXPECT_EQ(root.children.front().key, u"StringFileInfo");
}

TEST(VersionResourceTest, RefusesDamagedResources) {
    const Bytes good = WriteVersionInfo(NewVersionInfo(VersionNumber{}, {{u"ProductName", u"x"}})).value();
    auto with = [&](const std::function<void(Bytes&)>& change) {
        Bytes bytes = good;
        change(bytes);
        return bytes;
    };
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes{}, "header is cut off"},
        {with([](Bytes& b) { PutU16(b, 0, static_cast<uint16_t>(b.size() + 2)); }), "runs past its parent"},
        {with([](Bytes& b) { PutU16(b, 0, 4); }), "runs past its parent"},
        {with([](Bytes& b) { b[6] = 'W'; }), "does not start with VS_VERSION_INFO"},
        {with([](Bytes& b) { PutU32(b, 40, 0); }), "no VS_FIXEDFILEINFO"},
        {with([](Bytes& b) { PutU16(b, 92, 0xFFF0); }), "runs past its parent"},  // the StringFileInfo block
        {Bytes{12, 0, 0, 0, 0, 0, 'A', 0, 'B', 0, 'C', 0}, "key has no end"},
        {[] {
             // The fixed part said to be longer than the block holds.
             VersionBlock bare = NewVersionInfo(VersionNumber{}, {});
             bare.children.clear();
             Bytes b = WriteVersionInfo(bare).value();
             PutU16(b, 2, 60);
             return b;
         }(),
         "no VS_FIXEDFILEINFO"},
    };
    for (const auto& [bytes, reason] : cases) {
        const Result<VersionBlock> read = ReadVersionInfo(ByteView(bytes));
        EXPECT_TRUE(FailsWith(read, reason));
    }
    // Blocks that brand adds to must not carry values that would swallow
    // what it adds; texts hold no blocks.
    struct Shape {
        const char* name;
        std::function<void(VersionBlock&)> change;
        const char* reason;
    };
    const std::vector<Shape> shapes = {
        {"StringFileInfo with a value", [](VersionBlock& r) { r.children[0].valueLength = 2; r.children[0].value = {1, 0, 0, 0}; },
         "StringFileInfo has a value"},
        {"VarFileInfo with a value", [](VersionBlock& r) { r.children[1].valueLength = 1; r.children[1].value = {1, 0}; },
         "VarFileInfo has a value"},
        {"table with a value", [](VersionBlock& r) {
             r.children[0].children[0].valueLength = 1;
             r.children[0].children[0].value = {'x', 0};
         },
         "string table \"040904B0\" has a value"},
        {"text with blocks", [](VersionBlock& r) {
             VersionBlock& text = r.children[0].children[0].children[0];
             text.children.push_back(text);
         }, "text \"ProductName\" has blocks inside"},
    };
    for (const Shape& shape : shapes) {
        VersionBlock root = NewVersionInfo(VersionNumber{}, {{u"ProductName", u"x"}});
        shape.change(root);
        EXPECT_TRUE(FailsWith(ReadVersionInfo(ByteView(WriteVersionInfo(root).value())), shape.reason)) << shape.name;
    }
    // Nested past any real resource.
    VersionBlock deep;
    deep.key = u"VS_VERSION_INFO";
    for (int i = 0; i < 12; ++i) {
        VersionBlock parent;
        parent.key = u"n";
        parent.children.push_back(deep);
        deep = parent;
    }
    const Result<VersionBlock> nested = ReadVersionInfo(ByteView(WriteVersionInfo(deep).value()));
    EXPECT_TRUE(FailsWith(nested, "nests too deeply"));
}

TEST(VersionResourceTest, TooLargeToWriteIsAFailure) {
    const std::u16string long_text(20000, u'x');
    const Result<Bytes> written = WriteVersionInfo(
        NewVersionInfo(VersionNumber{}, {{u"ProductName", long_text}, {u"CompanyName", long_text}}));
    EXPECT_TRUE(FailsWith(written, "at most 65535 fit"));
}

// ---------------------------------------------------------------- checksum and resource tree

TEST(PeChecksumTest, SumsWordsWithCarryAndAddsTheLength) {
    struct Case {
        Bytes bytes;
        uint64_t skip;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {{}, 100, 0},
        {{1, 0, 2, 0}, 100, 3 + 4},
        {{0xFF, 0xFF, 0x02, 0x00}, 100, 0x0002 + 4},  // 0xFFFF + 2 folds to 2
        {{0x01, 0x02, 0x03}, 100, 0x0204 + 3},        // a last odd byte is the low half of a word
        {{1, 0, 0xAA, 0xBB, 0xCC, 0xDD, 2, 0}, 2, 3 + 8},
    };
    for (const Case& c : cases) EXPECT_EQ(PeChecksum(ByteView(c.bytes), c.skip), c.expected);
}

TEST(ResourcesTest, WrittenTreeReadsBackSortedWithNamesAndLanguages) {
    ResourceTree tree;
    tree.header.timeDateStamp = 0x12345678;
    TypeEntry& custom = tree.types.emplace_back();
    custom.type = ResourceKey{true, 0, u"CUSTOM"};
    NameEntry named;
    named.name = ResourceKey{true, 0, u"ZED"};
    named.languages = {LanguageEntry{ResourceKey::Id(0x407), 1252, Bytes{1, 2, 3}}, English(Bytes{4})};
    custom.names.push_back(named);
    named.name = ResourceKey{true, 0, u"ALPHA"};
    custom.names.push_back(named);
    custom.names.push_back(Named(9, Bytes(33, 9)));
    tree.TypeWithId(kRtManifest).names.push_back(Named(1, Bytes{'<', '/', '>'}));
    tree.TypeWithId(kRtIcon).names.push_back(Named(5, Bytes(10, 5)));
    tree.TypeWithId(kRtIcon).names.push_back(Named(2, Bytes(11, 2)));

    ImageLayout layout;
    layout.sections = {{".text", kCode, Filled(0x100, 0xC3)}, {".rsrc", kData, {}}};
    layout.tree = tree;
    const Bytes file = Build(layout);
    const PeImage image = ReadPe(ByteView(file)).value();
    const Result<ResourceTree> read = ReadResources(image, ByteView(file));
    ASSERT_TRUE(read.ok()) << read.error();
    const ResourceTree& back = read.value();
    EXPECT_EQ(back.header.timeDateStamp, 0x12345678u);
    ASSERT_EQ(back.types.size(), 3u);
    EXPECT_EQ(back.types[0].type.name, u"CUSTOM");
    EXPECT_EQ(back.types[1].type.id, kRtIcon);
    EXPECT_EQ(back.types[2].type.id, kRtManifest);
    const auto& names = back.types[0].names;
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].name.name, u"ALPHA");
    EXPECT_EQ(names[1].name.name, u"ZED");
    EXPECT_EQ(names[2].name.id, 9);
    ASSERT_EQ(names[1].languages.size(), 2u);
    EXPECT_EQ(names[1].languages[0].language.id, 0x407);
    EXPECT_EQ(names[1].languages[0].codePage, 1252u);
    EXPECT_EQ(names[1].languages[0].data, (Bytes{1, 2, 3}));
    EXPECT_EQ(names[1].languages[1].language.id, 0x409);
    EXPECT_EQ(Ids(back, kRtIcon), (std::vector<uint16_t>{2, 5}));
    EXPECT_EQ(*Data(back, kRtIcon, 5), Bytes(10, 5));
    // Laid out again, the same bytes.
    const Section& rsrc = *SectionNamed(image, ".rsrc");
    const Bytes again = WriteResources(back, rsrc.virtualAddress);
    EXPECT_EQ(again, Bytes(file.begin() + rsrc.rawPointer, file.begin() + rsrc.rawPointer + again.size()));
}

TEST(ResourcesTest, DamagedTreesAreRefused) {
    ImageLayout layout;
    layout.sections = {{".text", kCode, Filled(0x100, 0xC3)}, {".rsrc", kData, {}}};
    const Bytes good = Build(layout);
    const PeImage image = ReadPe(ByteView(good)).value();
    const size_t rsrc = SectionNamed(image, ".rsrc")->rawPointer;
    auto with = [&](const std::function<void(Bytes&)>& change) {
        Bytes bytes = good;
        change(bytes);
        return bytes;
    };
    // The root has 5 id entries; its first points to the RT_ICON table.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {with([&](Bytes& b) { PutU16(b, rsrc + 14, 0x4000); }), "run past the resource section"},
        {with([&](Bytes& b) { PutU32(b, rsrc + 20, 0x80000000u | 0x7FFFFFF0u); }), "directory lies outside"},
        {with([&](Bytes& b) { PutU32(b, rsrc + 20, 0x18); }), "points to data instead of a directory"},
        {with([&](Bytes& b) { PutU32(b, rsrc + 16, 0x80000000u | 0x7FFFFFF0u); }), "name lies outside"},
        {with([&](Bytes& b) { PutU32(b, rsrc + 16, 0x10000); }), "larger than 65535"},
    };
    for (const auto& [bytes, reason] : cases) {
        const Result<ResourceTree> read = ReadResources(ReadPe(ByteView(bytes)).value(), ByteView(bytes));
        EXPECT_TRUE(FailsWith(read, reason));
    }
}

TEST(ResourcesTest, TablesSharedOverAndOverAreRefused) {
    // Each level's 400 entries all point to one table of the next level: a
    // few kilobytes that name 64 million resources.
    constexpr uint32_t kEntries = 400;
    constexpr uint32_t kTable = 16 + kEntries * 8;
    Bytes section;
    for (uint32_t level = 0; level < 3; ++level) {
        section.resize(section.size() + 12, 0);
        AppendU16(section, 0);
        AppendU16(section, static_cast<uint16_t>(kEntries));
        for (uint32_t i = 0; i < kEntries; ++i) {
            AppendU32(section, i + 1);
            AppendU32(section, level < 2 ? 0x80000000u | (level + 1) * kTable : 3 * kTable);
        }
    }
    AppendU32(section, kSectionAlignment * 2 + 3 * kTable + 16);  // the data: zero bytes after the description
    section.resize(section.size() + 12, 0);
    ImageLayout layout;
    layout.sections = {{".text", kCode, Filled(0x100, 0xC3)}, {".rsrc", kData, {}}};
    layout.rawResources = section;
    const Bytes file = Build(layout);
    EXPECT_TRUE(FailsWith(ReadResources(ReadPe(ByteView(file)).value(), ByteView(file)),
                          "the resource tree has more than 100000 entries"));
}

// ---------------------------------------------------------------- whole images

TEST(BrandImageTest, NonLastResourceSectionGrowsAndTheRelocationsMove) {
    for (bool pe32Plus : {true, false}) {
        ImageLayout layout = LauncherLayout();
        layout.pe32Plus = pe32Plus;
        const Bytes input = Build(layout);
        const PeImage before = ReadPe(ByteView(input)).value();
        // Big enough to push .reloc two pages further.
        const IconFile icon = IconOf({Dib(16, 16, 32), Dib(48, 48, 32), Png(256, 256), Dib(64, 64, 32)});
        const Result<Bytes> output = BrandImage(ByteView(input), Request(icon));
        ASSERT_TRUE(output.ok()) << output.error();
        const Bytes& out = output.value();
        const PeImage after = ReadPe(ByteView(out)).value();

        const Section& rsrc = *SectionNamed(after, ".rsrc");
        const Section& reloc = *SectionNamed(after, ".reloc");
        const Section& oldReloc = *SectionNamed(before, ".reloc");
        EXPECT_EQ(rsrc.virtualAddress, SectionNamed(before, ".rsrc")->virtualAddress);
        EXPECT_EQ(rsrc.virtualSize, after.directories[kDirectoryResource].size);
        EXPECT_EQ(rsrc.rawSize, AlignUp(rsrc.virtualSize, kFileAlignment));
        EXPECT_EQ(reloc.virtualAddress, AlignUp(uint64_t{rsrc.virtualAddress} + rsrc.virtualSize, kSectionAlignment));
        EXPECT_GT(reloc.virtualAddress, oldReloc.virtualAddress);
        EXPECT_EQ(reloc.rawPointer, rsrc.rawPointer + rsrc.rawSize);
        EXPECT_EQ(after.directories[kDirectoryBaseRelocation].rva, reloc.virtualAddress);
        EXPECT_EQ(after.directories[kDirectoryBaseRelocation].size, before.directories[kDirectoryBaseRelocation].size);
        EXPECT_EQ(Bytes(out.begin() + reloc.rawPointer, out.begin() + reloc.rawPointer + reloc.rawSize),
                  Bytes(input.begin() + oldReloc.rawPointer, input.begin() + oldReloc.rawPointer + oldReloc.rawSize));
        EXPECT_EQ(after.sizeOfImage, AlignUp(uint64_t{reloc.virtualAddress} + reloc.virtualSize, kSectionAlignment));
        EXPECT_EQ(out.size(), uint64_t{reloc.rawPointer} + reloc.rawSize);
        EXPECT_EQ(after.checksum, PeChecksum(ByteView(out), after.checksumOffset()));
        uint32_t initialized = 0;
        ByteView(out).U32(after.optionalHeaderOffset + 8, initialized);
        EXPECT_EQ(initialized, 0x400u + rsrc.rawSize + reloc.rawSize);
        // Everything before the resource section is as it was, but for the header fields named.
        for (size_t i = 0; i < 3; ++i) {
            const Section& s = after.sections[i];
            EXPECT_EQ(Bytes(out.begin() + s.rawPointer, out.begin() + s.rawPointer + s.rawSize),
                      Bytes(input.begin() + s.rawPointer, input.begin() + s.rawPointer + s.rawSize))
                << s.name;
        }

        const ResourceTree tree = ReadResources(after, ByteView(out)).value();
        EXPECT_EQ(Ids(tree, kRtIcon), (std::vector<uint16_t>{1, 2, 3, 4}));
        for (uint16_t id = 1; id <= 4; ++id) EXPECT_EQ(*Data(tree, kRtIcon, id), icon.images[id - 1].data);
        const Bytes& group = *Data(tree, kRtGroupIcon, 1);
        ASSERT_EQ(group.size(), 6u + 4 * 14);
        const std::vector<std::vector<uint8_t>> entries = {{16, 16}, {48, 48}, {0, 0}, {64, 64}};
        for (size_t i = 0; i < 4; ++i) {
            const size_t at = 6 + i * 14;
            EXPECT_EQ(group[at], entries[i][0]);
            EXPECT_EQ(group[at + 1], entries[i][1]);
            uint32_t bytes = 0;
            uint16_t bits = 0, id = 0;
            ByteView(group).U16(at + 6, bits);
            ByteView(group).U32(at + 8, bytes);
            ByteView(group).U16(at + 12, id);
            EXPECT_EQ(bits, 32);
            EXPECT_EQ(bytes, icon.images[i].data.size());
            EXPECT_EQ(id, i + 1);
        }
        EXPECT_EQ(*Data(tree, kRtDialog, 201), Bytes(120, 0xD1));
        EXPECT_EQ(*Data(tree, kRtManifest, 1), Bytes(900, 'm'));
        VersionBlock version = ReadVersionInfo(ByteView(*Data(tree, kRtVersion, 1))).value();
        EXPECT_EQ(TextOf(version, u"040904B0", u"ProductName"), U("Product ☕"));
        EXPECT_EQ(TextOf(version, u"040904B0", u"OriginalFilename"), u"MyApp.exe");
        EXPECT_EQ(TextOf(version, u"040904B0", u"FileVersion"), u"2.5.1.9");
    }
}

TEST(BrandImageTest, SmallerResourcesMoveTheRelocationsDown) {
    ImageLayout layout = LauncherLayout();
    layout.tree.TypeWithId(kRtIcon).names[1].languages[0].data = Bytes(9000, 0x22);
    const Bytes input = Build(layout);
    const Result<Bytes> output = BrandImage(ByteView(input), Request(IconOf({Dib(16, 16, 4)})));
    ASSERT_TRUE(output.ok()) << output.error();
    const PeImage before = ReadPe(ByteView(input)).value();
    const PeImage after = ReadPe(ByteView(output.value())).value();
    EXPECT_LT(SectionNamed(after, ".reloc")->virtualAddress, SectionNamed(before, ".reloc")->virtualAddress);
    EXPECT_LT(output.value().size(), input.size());
    EXPECT_LT(after.sizeOfImage, before.sizeOfImage);
    EXPECT_EQ(after.directories[kDirectoryBaseRelocation].rva, SectionNamed(after, ".reloc")->virtualAddress);
    EXPECT_TRUE(ReadResources(after, ByteView(output.value())).ok());
}

TEST(BrandImageTest, LastResourceSectionOverlayAndSymbolsKeepTheirBytes) {
    ImageLayout layout;
    layout.pe32Plus = false;
    layout.sections = {{".text", kCode, Filled(0x300, 0xC3)}, {".rsrc", kData, {}}};
    layout.overlay = Bytes{'S', 'Y', 'M', 'S', 1, 2, 3, 4, 5};
    layout.symbols = true;
    const Bytes input = Build(layout);
    const Result<Bytes> output = BrandImage(ByteView(input), Request(IconOf({Png(256, 256), Dib(32, 32, 8)})));
    ASSERT_TRUE(output.ok()) << output.error();
    const Bytes& out = output.value();
    const PeImage after = ReadPe(ByteView(out)).value();
    ASSERT_GE(out.size(), layout.overlay.size());
    EXPECT_EQ(Bytes(out.end() - static_cast<long>(layout.overlay.size()), out.end()), layout.overlay);
    EXPECT_EQ(after.symbolTablePointer, out.size() - layout.overlay.size());
    EXPECT_EQ(after.sizeOfImage, AlignUp(uint64_t{after.sections[1].virtualAddress} + after.sections[1].virtualSize,
                                         kSectionAlignment));
    EXPECT_EQ(after.checksum, PeChecksum(ByteView(out), after.checksumOffset()));
}

TEST(BrandImageTest, IconImagesOfOtherGroupsStay) {
    ImageLayout layout = LauncherLayout();
    layout.tree.TypeWithId(kRtGroupIcon).names.push_back(Named(7, GroupOf({2})));
    const Bytes input = Build(layout);
    const Result<Bytes> output = BrandImage(ByteView(input), Request(IconOf({Dib(16, 16, 32), Dib(32, 32, 32)})));
    ASSERT_TRUE(output.ok()) << output.error();
    const ResourceTree tree = ReadResources(ReadPe(ByteView(output.value())).value(), ByteView(output.value())).value();
    // Image 1 belonged to group 1 only and is gone; 2 stays for group 7; the new ones take 1 and 3.
    EXPECT_EQ(Ids(tree, kRtIcon), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(*Data(tree, kRtIcon, 2), Bytes(700, 0x22));
    EXPECT_EQ(*Data(tree, kRtGroupIcon, 7), GroupOf({2}));
    const Bytes& group = *Data(tree, kRtGroupIcon, 1);
    uint16_t first = 0, second = 0;
    ByteView(group).U16(6 + 12, first);
    ByteView(group).U16(6 + 14 + 12, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
}

TEST(BrandImageTest, WithoutVersionTheInputNumbersAndTextsStay) {
    ImageLayout layout = LauncherLayout();
    layout.tree.TypeWithId(kRtVersion).names.push_back(Named(
        1, WriteVersionInfo(NewVersionInfo(ParseVersionNumber("1.0.0").value(),
                                           {{u"FileDescription", u"Java application launcher"},
                                            {u"OriginalFilename", u"launcher.exe"},
                                            {u"ProductName", u"Java application launcher"}}))
               .value()));
    const Bytes input = Build(layout);
    BrandRequest request;
    request.company = std::u16string(u"ACME");
    request.originalFilename = u"Tool.exe";
    const Result<Bytes> output = BrandImage(ByteView(input), request);
    ASSERT_TRUE(output.ok()) << output.error();
    const ResourceTree tree = ReadResources(ReadPe(ByteView(output.value())).value(), ByteView(output.value())).value();
    VersionBlock version = ReadVersionInfo(ByteView(*Data(tree, kRtVersion, 1))).value();
    EXPECT_EQ(TextOf(version, u"040904B0", u"FileVersion"), u"1.0.0.0");
    EXPECT_EQ(TextOf(version, u"040904B0", u"ProductName"), u"Java application launcher");
    EXPECT_EQ(TextOf(version, u"040904B0", u"CompanyName"), u"ACME");
    EXPECT_EQ(TextOf(version, u"040904B0", u"OriginalFilename"), u"Tool.exe");
    // No icon asked for: the old images stay.
    EXPECT_EQ(*Data(tree, kRtGroupIcon, 1), GroupOf({1, 2}));
    EXPECT_EQ(*Data(tree, kRtIcon, 1), Bytes(300, 0x11));
}

TEST(BrandImageTest, RefusesWhatItCannotBrand) {
    struct Case {
        const char* name;
        std::function<void(ImageLayout&)> change;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"signed", [](ImageLayout& l) { l.security = DataDirectory{0x4000, 0x800}; }, "signing comes after branding"},
        {"no string 202",
         [](ImageLayout& l) { l.tree.FindType(kRtString)->names[0].languages[0].data = StringBlock({}); },
         "not a build of the Java application launcher"},
        {"no dialog 201", [](ImageLayout& l) { l.tree.FindType(kRtDialog)->names[0].name.id = 202; },
         "not a build of the Java application launcher"},
        {"no resources", [](ImageLayout& l) { l.sections.erase(l.sections.begin() + 3); },
         "not a build of the Java application launcher (it has no resources)"},
        {"data after the resources",
         [](ImageLayout& l) { l.sections.push_back({".late", kData, Filled(0x10, 1)}); },
         "section \".late\" follows the resource section and cannot be moved"},
        {"uninitialized data after the resources",
         [](ImageLayout& l) { l.sections.insert(l.sections.begin() + 4, {".bss2", kBss, {}, 0x100}); },
         "section \".bss2\" follows the resource section"},
        {"resources inside another section", [](ImageLayout& l) { l.resourceOffset = 0x40; },
         "do not start a section of their own"},
        {"relocations in the resources", [](ImageLayout& l) { l.relocationsAt = 0x5010; },
         "the base relocations lie neither before the resource section nor in a section after it"},
        {"relocations past every section", [](ImageLayout& l) { l.relocationsAt = 0x20000; },
         "the base relocations lie neither before the resource section nor in a section after it"},
    };
    for (const Case& c : cases) {
        ImageLayout layout = LauncherLayout();
        c.change(layout);
        const Result<Bytes> output = BrandImage(ByteView(Build(layout)), Request());
        EXPECT_TRUE(FailsWith(output, c.reason)) << c.name;
    }
}

TEST(BrandImageTest, RefusesWhatIsNoImageOfOurs) {
    ImageLayout layout = LauncherLayout();
    const Bytes good = Build(layout);
    const PeImage image = ReadPe(ByteView(good)).value();
    auto with = [&](const std::function<void(Bytes&)>& change) {
        Bytes bytes = good;
        change(bytes);
        return bytes;
    };
    const uint64_t fh = image.fileHeaderOffset, oh = image.optionalHeaderOffset;
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes{}, "no MZ header"},
        {Bytes{'M', 'Z'}, "no PE header"},
        {with([](Bytes& b) { PutU32(b, 0x3C, 0xFFFFFFF0u); }), "no PE header"},
        {with([&](Bytes& b) { PutU16(b, fh, 0xAA64); }), "built for machine 0xaa64"},
        {with([&](Bytes& b) { PutU16(b, oh, 0x10B); }), "a PE32 header for machine 0x8664"},
        {with([&](Bytes& b) { PutU16(b, oh, 0x107); }), "unknown optional header magic"},
        {with([&](Bytes& b) { PutU16(b, fh + 16, 100); }), "optional header is cut off"},
        {with([&](Bytes& b) { PutU32(b, oh + 108, 1000); }), "too small for its 1000 data directories"},
        {with([&](Bytes& b) { PutU32(b, oh + 36, 0x300); }), "FileAlignment 0x300"},
        {with([&](Bytes& b) { PutU32(b, oh + 32, 0x100); }), "SectionAlignment 0x100"},
        {with([&](Bytes& b) { PutU16(b, fh + 2, 0); }), "has 0 sections"},
        {with([&](Bytes& b) { PutU16(b, fh + 2, 97); }), "has 97 sections"},
        {with([&](Bytes& b) { PutU32(b, image.sectionTableOffset + 20, 0x7FFFFF00u); }), "runs past the end of the file"},
        {Bytes(good.begin(), good.begin() + 0x180), "section table is cut off"},
        {Bytes(good.begin(), good.end() - 0x200), "section \".reloc\" runs past the end of the file"},
    };
    for (const auto& [bytes, reason] : cases) {
        const Result<Bytes> output = BrandImage(ByteView(bytes), Request());
        EXPECT_TRUE(FailsWith(output, reason));
    }
}

}  // namespace
}  // namespace brand
