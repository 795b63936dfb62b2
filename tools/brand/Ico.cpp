#include "Ico.h"

#include <array>
#include <string>

namespace brand {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxPixels = 256;

uint32_t Crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool IsPng(ByteView image) {
    if (!image.Has(0, sizeof kPngSignature)) return false;
    for (size_t i = 0; i < sizeof kPngSignature; ++i)
        if (image.data()[i] != kPngSignature[i]) return false;
    return true;
}

// Walks the chunks: IHDR first, at least one IDAT, IEND last and at the end
// of the image, every checksum right. The pixels are not decompressed.
Result<IconImage> ReadPngImage(ByteView image, const std::string& where) {
    IconImage result;
    result.png = true;
    uint64_t offset = sizeof kPngSignature;
    bool first = true, sawData = false, sawEnd = false;
    while (!sawEnd) {
        uint32_t length = 0, type = 0;
        if (!image.U32BigEndian(offset, length) || !image.U32BigEndian(offset + 4, type))
            return Failure{where + ": PNG image ends inside a chunk header"};
        if (length > 0x7FFFFFFFu || !image.Has(offset + 8, uint64_t{length} + 4))
            return Failure{where + ": PNG chunk runs past the end of the image"};
        uint32_t crc = 0;
        image.U32BigEndian(offset + 8 + length, crc);
        if (Crc32(image.data() + offset + 4, length + 4) != crc)
            return Failure{where + ": PNG chunk has a wrong checksum (damaged image)"};
        const ByteView body = image.Sub(offset + 8, length);
        if (first) {
            if (type != 0x49484452u || length != 13)  // IHDR
                return Failure{where + ": PNG image does not start with its IHDR header"};
            uint32_t width = 0, height = 0;
            uint8_t depth = 0, colourType = 0;
            body.U32BigEndian(0, width);
            body.U32BigEndian(4, height);
            body.U8(8, depth);
            body.U8(9, colourType);
            if (width == 0 || height == 0 || width > kMaxPixels || height > kMaxPixels)
                return Failure{where + ": PNG image is " + std::to_string(width) + "x" + std::to_string(height) +
                               " pixels; icon images are 1 to 256 pixels wide and high"};
            // Channels per colour type; 0 for a type PNG does not define.
            static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const unsigned channels = colourType < 7 ? kChannels[colourType] : 0;
            const bool depthFits = colourType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                                   : colourType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                                     : (depth == 8 || depth == 16);
            if (channels == 0 || !depthFits)
                return Failure{where + ": PNG image has an invalid colour type " + std::to_string(colourType) +
                               " with bit depth " + std::to_string(depth)};
            result.width = width;
            result.height = height;
            const unsigned bits = channels * depth;
            result.bitCount = static_cast<uint16_t>(bits > 32 ? 32 : bits);
            first = false;
        } else if (type == 0x49444154u) {  // IDAT
            sawData = true;
        } else if (type == 0x49454E44u) {  // IEND
            sawEnd = true;
        }
        offset += uint64_t{length} + 12;
    }
    if (!sawData) return Failure{where + ": PNG image has no pixel data (IDAT)"};
    if (offset != image.size()) return Failure{where + ": the icon directory gives a PNG image more bytes than it has"};
    result.colorCount = 0;
    result.data = image.Copy(0, image.size());
    return result;
}

// A device-independent bitmap as icons store it: BITMAPINFOHEADER, palette,
// colour pixels, then the 1-bit mask, the height counting both.
Result<IconImage> ReadDibImage(ByteView image, const std::string& where) {
    uint32_t headerSize = 0, compression = 0, colorsUsed = 0;
    uint32_t rawWidth = 0, rawHeight = 0;
    uint16_t planes = 0, bitCount = 0;
    if (!image.U32(0, headerSize) || headerSize != 40 || !image.Has(0, 40))
        return Failure{where + ": neither a PNG image nor a bitmap with a BITMAPINFOHEADER"};
    image.U32(4, rawWidth);
    image.U32(8, rawHeight);
    image.U16(12, planes);
    image.U16(14, bitCount);
    image.U32(16, compression);
    image.U32(32, colorsUsed);
    const auto width = static_cast<int32_t>(rawWidth);
    const auto doubleHeight = static_cast<int32_t>(rawHeight);
    if (width <= 0 || width > static_cast<int32_t>(kMaxPixels) || doubleHeight <= 0 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > static_cast<int32_t>(kMaxPixels))
        return Failure{where + ": bitmap is " + std::to_string(width) + " pixels wide and " +
                       std::to_string(doubleHeight) +
                       " rows high with its mask; icon images are 1 to 256 pixels wide and high"};
    if (planes != 1) return Failure{where + ": bitmap has " + std::to_string(planes) + " planes, not 1"};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Failure{where + ": bitmap has " + std::to_string(bitCount) + " bits per pixel"};
    if (compression != 0) return Failure{where + ": bitmap is compressed; icon bitmaps are uncompressed (BI_RGB)"};
    uint64_t paletteEntries = 0;
    if (bitCount <= 8) {
        paletteEntries = colorsUsed == 0 ? uint64_t{1} << bitCount : colorsUsed;
        if (paletteEntries > (uint64_t{1} << bitCount))
            return Failure{where + ": bitmap palette has " + std::to_string(colorsUsed) + " entries for " +
                           std::to_string(bitCount) + " bits per pixel"};
    }
    const uint64_t height = static_cast<uint64_t>(doubleHeight) / 2;
    const uint64_t colourRow = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    const uint64_t maskRow = (static_cast<uint64_t>(width) + 31) / 32 * 4;
    const uint64_t needed = 40 + paletteEntries * 4 + (colourRow + maskRow) * height;
    if (image.size() < needed)
        return Failure{where + ": bitmap needs " + std::to_string(needed) + " bytes for its pixels and mask, the icon has " +
                       std::to_string(image.size())};
    IconImage result;
    result.width = static_cast<uint32_t>(width);
    result.height = static_cast<uint32_t>(height);
    result.bitCount = bitCount;
    result.colorCount = bitCount < 8 ? static_cast<uint8_t>(1u << bitCount) : 0;
    result.data = image.Copy(0, image.size());
    return result;
}

}  // namespace

uint8_t GroupDimension(uint32_t pixels) { return pixels >= 256 ? 0 : static_cast<uint8_t>(pixels); }

Result<IconFile> ReadIco(ByteView file) {
    uint16_t reserved = 0, type = 0, count = 0;
    if (!file.U16(0, reserved) || !file.U16(2, type) || !file.U16(4, count))
        return Failure{"too short for an icon file (" + std::to_string(file.size()) + " bytes)"};
    if (reserved != 0 || (type != 1 && type != 2)) return Failure{"not an icon file (no ICONDIR header)"};
    if (type == 2) return Failure{"a cursor file, not an icon file"};
    if (count == 0) return Failure{"the icon file holds no image"};
    if (count > kMaxIconImages)
        return Failure{"the icon file names " + std::to_string(count) + " images; at most " +
                       std::to_string(kMaxIconImages) + " are taken"};
    const uint64_t directoryEnd = 6 + uint64_t{count} * 16;
    if (!file.Has(0, directoryEnd))
        return Failure{"the icon directory names " + std::to_string(count) + " images but the file ends inside it"};
    IconFile icon;
    uint64_t total = 0;
    for (uint16_t index = 0; index < count; ++index) {
        const uint64_t entry = 6 + uint64_t{index} * 16;
        const std::string where = "image " + std::to_string(index + 1);
        uint32_t size = 0, offset = 0;
        file.U32(entry + 8, size);
        file.U32(entry + 12, offset);
        if (size == 0) return Failure{where + ": empty"};
        if (offset < directoryEnd) return Failure{where + ": its bytes overlap the icon directory"};
        if (!file.Has(offset, size))
            return Failure{where + ": " + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                           " run past the end of the file (" + std::to_string(file.size()) + " bytes)"};
        total += size;
        if (total > kMaxIconImageBytes) return Failure{"the icon's images hold more than 16 MiB"};
        const ByteView image = file.Sub(offset, size);
        Result<IconImage> read = IsPng(image) ? ReadPngImage(image, where) : ReadDibImage(image, where);
        if (!read.ok()) return Failure{read.error()};
        icon.images.push_back(std::move(read.value()));
    }
    return icon;
}

}  // namespace brand
