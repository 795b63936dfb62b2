// Fuzz target: brand's .ico reader (ReadIco) and the icon group it makes of the images (ReplaceApplicationIcon).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Branding.h"
#include "FuzzCheck.h"
#include "Ico.h"

using namespace brand;

namespace {

bool Contains(const uint8_t* data, size_t size, const Bytes& part) {
    if (part.empty() || part.size() > size) return false;
    for (size_t at = 0; at + part.size() <= size; ++at)
        if (std::memcmp(data + at, part.data(), part.size()) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Result<IconFile> icon = ReadIco(ByteView(data, size));
    if (!icon.ok()) {
        FUZZ_CHECK(!icon.error().empty(), fuzz::Quoted(bytes));
        return 0;
    }
    const auto& images = icon.value().images;
    uint16_t count = 0;
    ByteView(data, size).U16(4, count);
    FUZZ_CHECK(!images.empty() && images.size() == count && images.size() <= kMaxIconImages, fuzz::Quoted(bytes));
    for (const IconImage& image : images) {
        // Every image is a piece of the file, of a size an icon can have.
        FUZZ_CHECK(image.width >= 1 && image.width <= 256 && image.height >= 1 && image.height <= 256,
                   std::to_string(image.width) + "x" + std::to_string(image.height));
        FUZZ_CHECK(Contains(data, size, image.data), fuzz::Quoted(bytes));
        FUZZ_CHECK(image.png == (image.data.size() >= 8 && image.data[0] == 0x89 && image.data[1] == 'P'),
                   fuzz::Quoted(bytes));
        FUZZ_CHECK(image.png || image.data.size() >= 40 + uint64_t{image.height} * ((image.width + 31) / 32 * 4),
                   "bitmap smaller than its mask");
    }

    // The group directory made of them names each image with its size.
    ResourceTree tree;
    ReplaceApplicationIcon(tree, icon.value());
    const TypeEntry* groups = tree.FindType(kRtGroupIcon);
    const TypeEntry* entries = tree.FindType(kRtIcon);
    FUZZ_CHECK(groups && groups->names.size() == 1 && entries && entries->names.size() == images.size(), "");
    const Bytes& group = groups->names[0].languages.at(0).data;
    FUZZ_CHECK(group.size() == 6 + 14 * images.size(), std::to_string(group.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const size_t at = 6 + 14 * i;
        uint32_t bytesInRes = 0;
        uint16_t id = 0;
        ByteView(group).U32(at + 8, bytesInRes);
        ByteView(group).U16(at + 12, id);
        FUZZ_CHECK(group[at] == GroupDimension(images[i].width) && group[at + 1] == GroupDimension(images[i].height),
                   std::to_string(i));
        FUZZ_CHECK(bytesInRes == images[i].data.size() && id == i + 1, std::to_string(i));
        FUZZ_CHECK(entries->names[i].languages.at(0).data == images[i].data, std::to_string(i));
    }
    return 0;
}
