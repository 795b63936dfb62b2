// Tests of the splash window's portable logic: its place on the screen and the bitmap file check.
#include "ui/SplashLogic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "unit/RectText.h"

namespace launcher {
namespace ui {
namespace {

// ---------------------------------------------------------------- placement

TEST(CentreOnScreen, HalvesTruncateTowardZero) {
    struct Case {
        const char* name;
        int32_t screenWidth, screenHeight, width, height;
        Rect expected;
    };
    const Case cases[] = {
        {"400 x 300 on 1024 x 768", 1024, 768, 400, 300, {312, 234, 712, 534}},
        {"901 wide on 800: -101 / 2 is -50, not -51", 800, 600, 901, 100, {-50, 250, 851, 350}},
        {"one pixel taller than the screen", 1024, 768, 10, 769, {507, 0, 517, 769}},
        {"three pixels taller than the screen", 1024, 768, 10, 771, {507, -1, 517, 770}},
        {"odd free space rounds down", 1024, 768, 1, 1, {511, 383, 512, 384}},
        {"the whole screen", 1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {"the widest picture does not overflow", 0, 0, 2147483647, 2147483647,
         {-1073741823, -1073741823, 1073741824, 1073741824}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = CentreOnScreen(c.screenWidth, c.screenHeight, c.width, c.height);
        EXPECT_EQ(r, c.expected) << Describe(r);
    }
}

// ---------------------------------------------------------------- scaled pictures

TEST(ScaledPictures, JavasNamesBeforeTheLastExtension) {
    struct Case {
        const char* name;
        uint32_t dpi;
        std::string path;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"100 %: the picture itself", 96, "C:\\app\\splash.png", {}},
        {"below 100 %", 72, "splash.png", {}},
        {"125 %", 120, "C:\\app\\splash.png", {"C:\\app\\splash@125pct.png"}},
        {"150 %", 144, "splash.jpg", {"splash@150pct.jpg"}},
        {"175 %", 168, "splash.gif", {"splash@175pct.gif"}},
        {"200 %: both names", 192, "C:\\app\\splash.png", {"C:\\app\\splash@200pct.png", "C:\\app\\splash@2x.png"}},
        {"300 %", 288, "s.bmp", {"s@300pct.bmp", "s@3x.bmp"}},
        {"rounded to the nearest percent", 97, "s.png", {"s@101pct.png"}},
        {"the last extension only", 192, "splash.v2.png", {"splash.v2@200pct.png", "splash.v2@2x.png"}},
        {"a dot in the folder is no extension", 192, "C:\\my.app\\splash", {"C:\\my.app\\splash@200pct", "C:\\my.app\\splash@2x"}},
        {"a dot in a slash folder", 144, "img.d/splash", {"img.d/splash@150pct"}},
        {"a hidden file's name is its stem", 144, "C:\\app\\.png", {"C:\\app\\@150pct.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaledPictureNames(c.path, ScalePercent(c.dpi)), c.names);
    }
}

TEST(PictureKind, ByTheFirstBytes) {
    struct Case {
        std::string head;
        PictureKind kind;
    };
    const Case cases[] = {
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), PictureKind::Png},
        {"\x89PNG\r\n", PictureKind::Unknown},  // cut short
        {"\xff\xd8\xff\xe0\0\x10JFIF", PictureKind::Jpeg},
        {"GIF89a\x01\0", PictureKind::Gif},
        {"GIF87a", PictureKind::Gif},
        {"GIF88a", PictureKind::Unknown},
        {"BM\x36\0", PictureKind::Bitmap},
        {"", PictureKind::Unknown},
        {"<svg", PictureKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureKindOf(c.head), c.kind) << c.head;
}

// ---------------------------------------------------------------- splash picture

void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// A bitmap file as a painting program writes it.
struct Bmp {
    uint32_t infoSize = 40;
    int32_t width = 4, height = 3;
    uint32_t planes = 1, bitCount = 24, compression = 0, sizeImage = 0, colourCount = 0;
    uint32_t masks = 0;         // bytes of colour masks after the header
    int64_t pixelBytes = -1;    // -1: exactly what the size needs
    int64_t offBitsShift = 0;   // added to the natural pixel offset
    std::string bytes() const {
        const uint32_t entry = infoSize == 12 ? 3 : 4;
        uint32_t table = 0;
        if (bitCount <= 8) table = (colourCount ? colourCount : (1u << bitCount)) * entry;
        const uint32_t offBits = 14 + infoSize + masks + table;
        const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
        const int64_t columns = width < 0 ? -static_cast<int64_t>(width) : width;
        const int64_t pixels = pixelBytes >= 0 ? pixelBytes : (columns * bitCount + 31) / 32 * 4 * rows;
        std::string s(offBits + static_cast<size_t>(pixels), '\0');
        s[0] = 'B';
        s[1] = 'M';
        Put32(s, 2, static_cast<uint32_t>(s.size()));
        Put32(s, 10, static_cast<uint32_t>(offBits + offBitsShift));
        Put32(s, 14, infoSize);
        if (infoSize == 12) {
            Put16(s, 18, static_cast<uint32_t>(width));
            Put16(s, 20, static_cast<uint32_t>(height));
            Put16(s, 22, planes);
            Put16(s, 24, bitCount);
        } else {
            Put32(s, 18, static_cast<uint32_t>(width));
            Put32(s, 22, static_cast<uint32_t>(height));
            Put16(s, 26, planes);
            Put16(s, 28, bitCount);
            Put32(s, 30, compression);
            Put32(s, 34, sizeImage);
            Put32(s, 46, colourCount);
        }
        return s;
    }
};

TEST(CheckBitmapFile, AcceptsWholeBitmapsOnly) {
    auto with = [](auto change) {
        Bmp b;
        change(b);
        return b.bytes();
    };
    const std::string good = Bmp().bytes();  // 4 x 3, 24 bits: 12 bytes a row
    struct Case {
        const char* name;
        std::string file;
        int64_t sizeChange;  // the file is this much longer (+) or shorter (-) than `file`
        bool whole;
        int32_t width, height;
    };
    const Case cases[] = {
        {"24 bits", good, 0, true, 4, 3},
        {"one byte short", good, -1, false, 0, 0},
        {"trailing bytes are fine", good, 100, true, 4, 3},
        {"400 x 300", with([](Bmp& b) { b.width = 400; b.height = 300; }), 0, true, 400, 300},
        {"top-down", with([](Bmp& b) { b.height = -3; }), 0, true, 4, 3},
        {"1 bit with its two colours", with([](Bmp& b) { b.bitCount = 1; b.width = 33; }), 0, true, 33, 3},
        {"8 bits, a short table", with([](Bmp& b) { b.bitCount = 8; b.colourCount = 16; }), 0, true, 4, 3},
        {"8 bits, more colours than the depth holds", with([](Bmp& b) { b.bitCount = 8; b.colourCount = 257; }),
         0, false, 0, 0},
        {"32 bits with masks after the header",
         with([](Bmp& b) { b.bitCount = 32; b.compression = 3; b.masks = 12; }), 0, true, 4, 3},
        {"32 bits, masks missing from a short file",
         with([](Bmp& b) { b.bitCount = 32; b.compression = 3; b.pixelBytes = 4; }), 0, false, 0, 0},
        {"a V5 header", with([](Bmp& b) { b.infoSize = 124; b.bitCount = 32; }), 0, true, 4, 3},
        {"an OS/2 core header", with([](Bmp& b) { b.infoSize = 12; b.width = 5; b.height = 2; }), 0, true, 5, 2},
        {"an OS/2 core header of 16 bits", with([](Bmp& b) { b.infoSize = 12; b.bitCount = 16; }), 0, false, 0, 0},
        {"RLE8 inside the file",
         with([](Bmp& b) { b.bitCount = 8; b.compression = 1; b.sizeImage = 20; b.pixelBytes = 20; }), 0, true, 4,
         3},
        {"RLE8 running past the end",
         with([](Bmp& b) { b.bitCount = 8; b.compression = 1; b.sizeImage = 21; b.pixelBytes = 20; }), 0, false, 0,
         0},
        {"RLE8 without its size",
         with([](Bmp& b) { b.bitCount = 8; b.compression = 1; b.pixelBytes = 20; }), 0, false, 0, 0},
        {"RLE8 top-down",
         with([](Bmp& b) { b.bitCount = 8; b.compression = 1; b.height = -3; b.sizeImage = 20; b.pixelBytes = 20; }),
         0, false, 0, 0},
        {"RLE4 on 8 bits",
         with([](Bmp& b) { b.bitCount = 8; b.compression = 2; b.sizeImage = 20; b.pixelBytes = 20; }), 0, false, 0,
         0},
        {"JPEG inside", with([](Bmp& b) { b.compression = 4; }), 0, false, 0, 0},
        {"two planes", with([](Bmp& b) { b.planes = 2; }), 0, false, 0, 0},
        {"7 bits", with([](Bmp& b) { b.bitCount = 7; }), 0, false, 0, 0},
        {"no width", with([](Bmp& b) { b.width = 0; }), 0, false, 0, 0},
        {"negative width", with([](Bmp& b) { b.width = -4; }), 0, false, 0, 0},
        {"no height", with([](Bmp& b) { b.height = 0; }), 0, false, 0, 0},
        {"an unknown header size", with([](Bmp& b) { b.infoSize = 20; }), 0, false, 0, 0},
        {"pixels said to lie past the end", with([](Bmp& b) { b.offBitsShift = 1; }), 0, false, 0, 0},
        {"pixels said to lie inside the header", with([](Bmp& b) { b.offBitsShift = -20; }), 0, false, 0, 0},
        {"a size whose pixel count overflows 64 bits",
         with([](Bmp& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; b.bitCount = 32; b.pixelBytes = 16; }), 0,
         false, 0, 0},
        {"text", "hello, world", 0, false, 0, 0},
        {"the magic alone", "BM", 0, false, 0, 0},
        {"a header cut inside the info header", good.substr(0, 30), 0, false, 0, 0},
        {"empty", "", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t size = static_cast<uint64_t>(static_cast<int64_t>(c.file.size()) + c.sizeChange);
        int32_t width = -7, height = -7;
        EXPECT_EQ(CheckBitmapFile(c.file.substr(0, kBitmapHeadBytes), size, width, height), c.whole);
        if (c.whole) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

}  // namespace
}  // namespace ui
}  // namespace launcher
