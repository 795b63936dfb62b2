// Portable logic of the splash window: its place, the scaled pictures' names, the kind of a picture and the bitmap file check.
#include "ui/SplashLogic.h"

#include <limits>

#include "support/Text.h"

namespace launcher {
namespace ui {

namespace {

uint32_t U16(const std::string& s, size_t at) { return LittleEndian(s, at, 2); }

uint32_t U32(const std::string& s, size_t at) { return LittleEndian(s, at, 4); }

int32_t I32(const std::string& s, size_t at) {
    const uint32_t u = U32(s, at);
    return static_cast<int32_t>(u >= 0x80000000u ? static_cast<int64_t>(u) - 0x100000000LL : u);
}

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

}  // namespace

Rect CentreOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
    // C++ integer division truncates toward zero: -101 / 2 is -50.
    const int64_t left = (static_cast<int64_t>(screenWidth) - width) / 2;
    const int64_t top = (static_cast<int64_t>(screenHeight) - height) / 2;
    return RectAt(left, top, width, height);
}

uint32_t ScalePercent(uint32_t dpi) { return static_cast<uint32_t>((static_cast<uint64_t>(dpi) * 100 + 48) / 96); }

std::vector<std::string> ScaledPictureNames(const std::string& path, uint32_t percent) {
    std::vector<std::string> names;
    if (percent <= 100) return names;
    const size_t nameStart = path.find_last_of("\\/") + 1;  // npos + 1 is 0
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) dot = path.size();
    const std::string stem = path.substr(0, dot), extension = path.substr(dot);
    names.push_back(stem + "@" + std::to_string(percent) + "pct" + extension);
    if (percent % 100 == 0) names.push_back(stem + "@" + std::to_string(percent / 100) + "x" + extension);
    return names;
}

PictureKind PictureKindOf(const std::string& head) {
    if (head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return PictureKind::Png;
    if (head.compare(0, 3, "\xff\xd8\xff") == 0) return PictureKind::Jpeg;
    if (head.compare(0, 6, "GIF87a") == 0 || head.compare(0, 6, "GIF89a") == 0) return PictureKind::Gif;
    if (head.compare(0, 2, "BM") == 0) return PictureKind::Bitmap;
    return PictureKind::Unknown;
}

bool CheckBitmapFile(const std::string& head, uint64_t fileSize, int32_t& width, int32_t& height) {
    constexpr uint64_t kFileHeader = 14;
    if (head.size() < kFileHeader + 12 || head[0] != 'B' || head[1] != 'M') return false;
    const uint64_t offBits = U32(head, 10);
    const uint32_t infoSize = U32(head, 14);
    int64_t w, h;
    uint32_t planes, bitCount, compression = kBiRgb, sizeImage = 0, colourCount = 0;
    uint64_t entrySize = 4;
    if (infoSize == 12) {  // BITMAPCOREHEADER
        w = U16(head, 18);
        h = U16(head, 20);
        planes = U16(head, 22);
        bitCount = U16(head, 24);
        entrySize = 3;
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return false;
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
               infoSize == 124) {
        if (head.size() < kFileHeader + 40) return false;
        w = I32(head, 18);
        h = I32(head, 22);
        planes = U16(head, 26);
        bitCount = U16(head, 28);
        compression = U32(head, 30);
        sizeImage = U32(head, 34);
        colourCount = U32(head, 46);
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return false;
    } else {
        return false;
    }
    if (planes != 1 || w <= 0 || h == 0 || h == std::numeric_limits<int32_t>::min()) return false;
    const bool topDown = h < 0;
    const uint64_t rows = static_cast<uint64_t>(topDown ? -h : h);

    uint64_t masks = 0;
    switch (compression) {
    case kBiRgb: break;
    case kBiRle8:
        if (bitCount != 8 || topDown || sizeImage == 0) return false;
        break;
    case kBiRle4:
        if (bitCount != 4 || topDown || sizeImage == 0) return false;
        break;
    case kBiBitfields:
        if (bitCount != 16 && bitCount != 32) return false;
        if (infoSize == 40) masks = 12;  // the three masks follow the header
        break;
    default: return false;  // JPEG, PNG and the rest are no picture LoadImage draws
    }
    uint64_t tableEntries = 0;
    if (bitCount <= 8) {
        const uint64_t most = 1ull << bitCount;
        if (colourCount > most) return false;
        tableEntries = colourCount ? colourCount : most;
    }
    const uint64_t headers = kFileHeader + infoSize + masks + tableEntries * entrySize;
    if (headers > fileSize || offBits < kFileHeader + infoSize || offBits > fileSize) return false;

    const uint64_t available = fileSize - offBits;
    if (compression == kBiRle8 || compression == kBiRle4) {
        if (sizeImage > available) return false;
    } else {
        const uint64_t stride = (static_cast<uint64_t>(w) * bitCount + 31) / 32 * 4;
        if (rows > available / stride) return false;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(rows);
    return true;
}

}  // namespace ui
}  // namespace launcher
