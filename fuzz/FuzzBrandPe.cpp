// Fuzz target: brand on any file as INPUT (ReadPe, ReadResources, the version resource, WithResourceSection).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Branding.h"
#include "FuzzCheck.h"

using namespace brand;

namespace {

// A fixed request: a two-image icon, a version and a text.
const BrandRequest& Request() {
    static const BrandRequest request = [] {
        BrandRequest r;
        Bytes ico = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 22, 0, 0, 0};
        // A 1x1 1-bit bitmap: header, two palette entries, one pixel row, one mask row.
        Bytes dib = {40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0};
        dib.resize(40, 0);
        dib.resize(40 + 8 + 4 + 4, 0xFF);
        PutU32(ico, 6 + 8, static_cast<uint32_t>(dib.size()));
        ico.insert(ico.end(), dib.begin(), dib.end());
        r.icon = ReadIco(ByteView(ico)).value();
        r.version = ParseVersionNumber("1.2.3.4").value();
        r.description = u"fuzz";
        r.originalFilename = u"Out.exe";
        return r;
    }();
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Result<Bytes> branded = BrandImage(ByteView(data, size), Request());
    if (!branded.ok()) return 0;
    const Bytes& out = branded.value();
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The output is an image brand accepts, with a valid checksum and the
    // resources asked for.
    const Result<PeImage> image = ReadPe(ByteView(out));
    FUZZ_CHECK(image.ok(), image.error() + " for " + fuzz::Quoted(input));
    FUZZ_CHECK(image.value().checksum == PeChecksum(ByteView(out), image.value().checksumOffset()), fuzz::Quoted(input));
    const Result<ResourceTree> tree = ReadResources(image.value(), ByteView(out));
    FUZZ_CHECK(tree.ok(), tree.error() + " for " + fuzz::Quoted(input));
    FUZZ_CHECK(CheckLauncherResources(tree.value()).ok(), fuzz::Quoted(input));
    const TypeEntry* icons = tree.value().FindType(kRtIcon);
    FUZZ_CHECK(icons != nullptr, fuzz::Quoted(input));
    const NameEntry* first = FindName(*icons, 1);
    FUZZ_CHECK(first && first->languages.at(0).data == Request().icon->images[0].data, fuzz::Quoted(input));
    // VS_VERSION_INFO, the id GetFileVersionInfo reads.
    const TypeEntry* versions = tree.value().FindType(kRtVersion);
    const NameEntry* version1 = versions ? FindName(*versions, 1) : nullptr;
    FUZZ_CHECK(version1 && !version1->languages.empty(), fuzz::Quoted(input));
    for (const LanguageEntry& language : version1->languages) {
        Result<VersionBlock> version = ReadVersionInfo(ByteView(language.data));
        FUZZ_CHECK(version.ok(), version.error() + " for " + fuzz::Quoted(input));
        uint32_t high = 0;
        ByteView(version.value().value).U32(8, high);
        FUZZ_CHECK(high == 0x00010002u, fuzz::Quoted(input));
    }
    const DataDirectory resources = image.value().directories[kDirectoryResource];
    for (const Section& section : image.value().sections)
        if (section.virtualAddress == resources.rva)
            FUZZ_CHECK(section.virtualSize == resources.size && section.rawSize % image.value().fileAlignment == 0,
                       fuzz::Quoted(input));

    // Branding the copy the same way changes nothing.
    const Result<Bytes> again = BrandImage(ByteView(out), Request());
    FUZZ_CHECK(again.ok(), again.error() + " for " + fuzz::Quoted(input));
    FUZZ_CHECK(again.value() == out, fuzz::Quoted(input));
    return 0;
}
