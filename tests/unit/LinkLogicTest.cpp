// Tests of the download link's portable logic: its colours, its hand cursor's planes and its rectangle.
#include "ui/LinkLogic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "unit/RectText.h"

namespace launcher {
namespace ui {
namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// ---------------------------------------------------------------- colours

TEST(ParseColour, ReadsRedGreenBlueIntoAColourReference) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        uint32_t colour;
    };
    const Case cases[] = {
        {"green", "0,128,0", true, 0x00008000},
        {"blanks after the commas are skipped", "128, 0, 255", true, 0x00FF0080},
        {"blanks before every part", "  1,  2,  3", true, 0x00030201},
        {"white, the longest value that fits the registry buffer", "255,255,255", true, 0x00FFFFFF},
        {"red 300 keeps its low 8 bits", "300,0,0", true, 0x0000002C},
        {"blue -1 is 255", "0,0,-1", true, 0x00FF0000},
        {"-256 and 511 keep their low bytes", "256,-256,511", true, 0x00FF0000},
        {"plus signs", "+5,+6,+7", true, 0x00070605},
        {"letters read as 0", "a,b,c", true, 0x00000000},
        {"digits end at the first other character", "12px,3.9,7e2", true, 0x0007030C},
        {"a sign without digits reads 0", "-,+,-", true, 0x00000000},
        {"a tab is no blank", "\t9,2,3", true, 0x00030200},
        {"empty first parts", ",,5", true, 0x00050000},
        {"a blank after the second comma is something", "1,2, ", true, 0x00000201},
        {"further commas belong to the third part", "1,2,3,4", true, 0x00030201},
        {"the text ends at a NUL byte", std::string("1,2,3\0,9", 8), true, 0x00030201},
        {"red -1 is rejected", "-1,0,0", false, 0},
        {"green -1 is rejected", "0,-1,0", false, 0},
        {"a red that wraps to -1 is rejected", "4294967295,0,0", false, 0},
        {"one comma", "255,255", false, 0},
        {"nothing after the second comma", "255,255,", false, 0},
        {"a NUL right after the second comma", std::string("1,2,\0" "3", 6), false, 0},
        {"two commas only", ",,", false, 0},
        {"no comma", "255", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t colour = 0xDEADBEEF;
        EXPECT_EQ(ParseColour(c.text, colour), c.accepted);
        if (c.accepted) EXPECT_EQ(Hex(colour), Hex(c.colour));
        else EXPECT_EQ(Hex(colour), Hex(0xDEADBEEF)) << "a rejected text leaves the colour as it was";
    }
}

TEST(ColourFromRegistryValue, TakesOnlyWholeStringValuesThatParse) {
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        uint32_t type;
        std::string data;  // as stored, NUL included
        bool used;
        uint32_t colour;
    };
    const Case cases[] = {
        {"a string", kRegistryString, "0,128,0" + nul, true, 0x00008000},
        {"an expandable string is used unchanged", kRegistryExpandString, "%R%,0,9" + nul, true, 0x00090000},
        {"12 bytes fit", kRegistryString, "255,255,255" + nul, true, 0x00FFFFFF},
        {"13 characters do not fit", kRegistryString, "255, 255, 255" + nul, false, 0},
        {"no NUL at the end", kRegistryString, "0,128,0", false, 0},
        {"two NULs still end in one", kRegistryString, "0,0,7" + nul + nul, true, 0x00070000},
        {"binary data", 3, "0,128,0" + nul, false, 0},
        {"a number", 4, std::string("\x10\x00\x00\x00", 4), false, 0},
        {"a list of strings", 7, "0,128,0" + nul + nul, false, 0},
        {"empty", kRegistryString, "", false, 0},
        {"a string that does not parse", kRegistryString, "-1,0,0" + nul, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t colour = kDefaultLinkColour;
        EXPECT_EQ(ColourFromRegistryValue(c.type, c.data, colour), c.used);
        EXPECT_EQ(Hex(colour), Hex(c.used ? c.colour : kDefaultLinkColour));
    }
}

// ---------------------------------------------------------------- cursor

// The hand as it should look: '.' transparent, '#' black, 'o' white.
const char* const kExpectedHand[22] = {
    ".....##.........................", "....#oo#........................", "....#oo#........................",
    "....#oo#........................", "....#oo#........................", "....#oo###......................",
    "....#oo#oo###...................", "....#oo#oo#oo##.................", "....#oo#oo#oo#o#................",
    "###.#oo#oo#oo#oo#...............", "#oo##oooooooo#oo#...............", "#ooo#ooooooooooo#...............",
    ".#oo#ooooooooooo#...............", "..#o#ooooooooooo#...............", "..#ooooooooooooo#...............",
    "...#oooooooooooo#...............", "...#ooooooooooo#................", "....#oooooooooo#................",
    "....#oooooooooo#................", ".....#oooooooo#.................", ".....#oooooooo#.................",
    ".....##########.................",
};

char PixelOf(const CursorPlanes& planes, int x, int y) {
    const int byte = y * 4 + x / 8;
    const int bit = 0x80 >> (x % 8);
    const bool andBit = planes.andPlane[byte] & bit, xorBit = planes.xorPlane[byte] & bit;
    if (andBit && xorBit) return '!';  // inverting: never wanted
    if (andBit) return '.';
    return xorBit ? 'o' : '#';
}

TEST(HandCursor, PlanesDrawTheHandOfThePicture) {
    const CursorPlanes& planes = HandCursorPlanes();
    for (int y = 0; y < kCursorSize; ++y) {
        std::string row;
        for (int x = 0; x < kCursorSize; ++x) row += PixelOf(planes, x, y);
        const std::string expected = y < 22 ? kExpectedHand[y] : std::string(32, '.');
        EXPECT_EQ(row, expected) << "row " << y;
    }
    // The fingertip is the hotspot, and it is drawn.
    EXPECT_EQ(kHandHotspotX, 5);
    EXPECT_EQ(kHandHotspotY, 0);
    EXPECT_EQ(PixelOf(planes, kHandHotspotX, kHandHotspotY), '#');
}

TEST(HandCursor, BytesAreMostSignificantBitFirst) {
    // Worked by hand from the picture.
    struct Case {
        int row, byteInRow;
        uint8_t andByte, xorByte;
    };
    const Case cases[] = {
        {0, 0, 0xF9, 0x00},   // .....##.
        {0, 1, 0xFF, 0x00},   // ........
        {9, 0, 0x10, 0x06},   // ###.#oo#
        {10, 0, 0x00, 0x67},  // #oo##ooo
        {10, 1, 0x00, 0xFB},  // ooooo#oo
        {10, 2, 0x7F, 0x00},  // #.......
        {21, 0, 0xF8, 0x00},  // .....###
        {21, 1, 0x01, 0x00},  // #######.
        {31, 3, 0xFF, 0x00},
    };
    const CursorPlanes& planes = HandCursorPlanes();
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " byte " + std::to_string(c.byteInRow));
        EXPECT_EQ(Hex(planes.andPlane[c.row * 4 + c.byteInRow]), Hex(c.andByte));
        EXPECT_EQ(Hex(planes.xorPlane[c.row * 4 + c.byteInRow]), Hex(c.xorByte));
    }
}

TEST(PlanesFromPicture, BuildsOrRefusesSmallPictures) {
    const char* const mixed[] = {"#o.", "", "..o"};
    const char* const badCharacter[] = {"#x"};
    const std::string wide(33, '.');
    const char* const tooWide[] = {wide.c_str()};
    std::vector<const char*> tooTall(33, ".");
    struct Case {
        const char* name;
        const char* const* rows;
        size_t count;
        bool built;
        std::vector<int> andBytes, xorBytes;  // the first bytes of rows 0 to 2
    };
    const Case cases[] = {
        {"black, white, transparent", mixed, 3, true, {0x3F, 0xFF, 0xDF}, {0x40, 0x00, 0x20}},
        {"no rows", nullptr, 0, true, {0xFF, 0xFF, 0xFF}, {0, 0, 0}},
        {"an unknown character", badCharacter, 1, false, {0xFF, 0xFF, 0xFF}, {0, 0, 0}},
        {"33 columns", tooWide, 1, false, {0xFF, 0xFF, 0xFF}, {0, 0, 0}},
        {"33 rows", tooTall.data(), tooTall.size(), false, {0xFF, 0xFF, 0xFF}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorPlanes planes;
        planes.andPlane.fill(0x12);
        planes.xorPlane.fill(0x34);
        EXPECT_EQ(PlanesFromPicture(c.rows, c.count, planes), c.built);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(Hex(planes.andPlane[row * 4]), Hex(static_cast<uint32_t>(c.andBytes[row]))) << "row " << row;
            EXPECT_EQ(Hex(planes.xorPlane[row * 4]), Hex(static_cast<uint32_t>(c.xorBytes[row]))) << "row " << row;
        }
        // Everything the picture does not reach is transparent.
        EXPECT_EQ(planes.andPlane[3 * 4 + 1], 0xFF);
        EXPECT_EQ(planes.xorPlane[31 * 4 + 3], 0x00);
    }
}

// ---------------------------------------------------------------- rectangle

TEST(LinkRect, AlignmentComesFromTheStaticType) {
    struct Case {
        const char* name;
        uint32_t style;
        TextAlignment alignment;
    };
    const Case cases[] = {
        {"SS_LEFT", 0x50020000, TextAlignment::Left},
        {"SS_CENTER", 0x50020001, TextAlignment::Centre},
        {"SS_RIGHT", 0x50020002, TextAlignment::Right},
        {"SS_CENTER with SS_NOTIFY", 0x50020101, TextAlignment::Centre},
        {"SS_RIGHT with SS_NOTIFY and SS_CENTERIMAGE", 0x50020302, TextAlignment::Right},
        {"SS_SIMPLE has both low bits but is left-aligned", 0x5002000B, TextAlignment::Left},
        {"SS_LEFTNOWORDWRAP", 0x5002000C, TextAlignment::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(AlignmentOfStaticStyle(c.style)), static_cast<int>(c.alignment));
    }
}

TEST(LinkRect, MovesTheMeasuredTextByItsAlignment) {
    const Rect client{0, 0, 112, 13};
    struct Case {
        const char* name;
        Rect measured;
        TextAlignment alignment;
        Rect expected;
    };
    const Case cases[] = {
        {"left stays at the top left", {0, 0, 97, 13}, TextAlignment::Left, {0, 0, 97, 13}},
        {"centred moves by half the free width", {0, 0, 97, 13}, TextAlignment::Centre, {7, 0, 104, 13}},
        {"right moves by all of it", {0, 0, 97, 13}, TextAlignment::Right, {15, 0, 112, 13}},
        {"wrapped text keeps its height", {0, 0, 60, 26}, TextAlignment::Centre, {26, 0, 86, 26}},
        {"wider than the control: centred moves left", {0, 0, 120, 13}, TextAlignment::Centre,
         {-4, 0, 116, 13}},
        {"wider than the control: right-aligned moves left", {0, 0, 120, 13}, TextAlignment::Right,
         {-8, 0, 112, 13}},
        {"an odd negative half truncates toward zero", {0, 0, 115, 13}, TextAlignment::Centre, {-1, 0, 114, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = PlaceLinkRect(c.measured, client, c.alignment);
        EXPECT_EQ(r, c.expected) << Describe(r);
    }
}

}  // namespace
}  // namespace ui
}  // namespace launcher
