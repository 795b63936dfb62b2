// Portable logic of the download link: colour parsing, the hand cursor's
// planes and the link's rectangle.
#include "ui/LinkLogic.h"

namespace launcher {
namespace ui {

namespace {

// A 32-bit signed reading of the text: spaces, a sign, digits. Wider values
// wrap around instead of being undefined.
int32_t ReadNumber(const std::string& text, size_t begin, size_t end) {
    size_t i = begin;
    while (i < end && text[i] == ' ') ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    const int64_t wide = value >= 0x80000000u ? static_cast<int64_t>(value) - 0x100000000LL : value;
    return static_cast<int32_t>(wide);
}

// ---------------------------------------------------------------- cursor

// The hand: black outline, white inside, the fingertip at column 5 of row 0.
const char* const kHandPicture[] = {
    ".....##.........................",  // 00
    "....#oo#........................",  // 01
    "....#oo#........................",  // 02
    "....#oo#........................",  // 03
    "....#oo#........................",  // 04
    "....#oo###......................",  // 05
    "....#oo#oo###...................",  // 06
    "....#oo#oo#oo##.................",  // 07
    "....#oo#oo#oo#o#................",  // 08
    "###.#oo#oo#oo#oo#...............",  // 09
    "#oo##oooooooo#oo#...............",  // 10
    "#ooo#ooooooooooo#...............",  // 11
    ".#oo#ooooooooooo#...............",  // 12
    "..#o#ooooooooooo#...............",  // 13
    "..#ooooooooooooo#...............",  // 14
    "...#oooooooooooo#...............",  // 15
    "...#ooooooooooo#................",  // 16
    "....#oooooooooo#................",  // 17
    "....#oooooooooo#................",  // 18
    ".....#oooooooo#.................",  // 19
    ".....#oooooooo#.................",  // 20
    ".....##########.................",  // 21
};

CursorPlanes TransparentPlanes() {
    CursorPlanes planes;
    planes.andPlane.fill(0xFF);
    planes.xorPlane.fill(0x00);
    return planes;
}

}  // namespace

bool ParseColour(const std::string& input, uint32_t& colour) {
    const std::string text = input.substr(0, input.find('\0'));
    int32_t parts[3];
    size_t pos = 0;
    for (int k = 0; k < 2; ++k) {
        // A comma is never the trailing byte of a double-byte character, so a
        // byte scan finds the same commas as a character scan.
        const size_t comma = text.find(',', pos);
        if (comma == std::string::npos) return false;
        parts[k] = ReadNumber(text, pos, comma);
        if (parts[k] == -1) return false;
        pos = comma + 1;
    }
    if (pos >= text.size()) return false;
    parts[2] = ReadNumber(text, pos, text.size());
    colour = (static_cast<uint32_t>(parts[0]) & 0xFF) | (static_cast<uint32_t>(parts[1]) & 0xFF) << 8 |
             (static_cast<uint32_t>(parts[2]) & 0xFF) << 16;
    return true;
}

bool ColourFromRegistryValue(uint32_t type, const std::string& data, uint32_t& colour) {
    if (data.empty() || data.size() > kColourValueBufferSize) return false;
    if (type != kRegistryString && type != kRegistryExpandString) return false;
    if (data.back() != '\0') return false;
    return ParseColour(data, colour);
}

bool PlanesFromPicture(const char* const* rows, size_t rowCount, CursorPlanes& planes) {
    planes = TransparentPlanes();
    if (rowCount > static_cast<size_t>(kCursorSize)) return false;
    CursorPlanes built = TransparentPlanes();
    for (size_t y = 0; y < rowCount; ++y) {
        const char* row = rows[y];
        for (size_t x = 0; row && row[x]; ++x) {
            if (x >= static_cast<size_t>(kCursorSize)) return false;
            const size_t byte = y * (kCursorSize / 8) + x / 8;
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
            switch (row[x]) {
            case '.': break;
            case '#': built.andPlane[byte] &= static_cast<uint8_t>(~bit); break;
            case 'o':
                built.andPlane[byte] &= static_cast<uint8_t>(~bit);
                built.xorPlane[byte] |= bit;
                break;
            default: return false;
            }
        }
    }
    planes = built;
    return true;
}

namespace {

CursorPlanes BuildHandPlanes() {
    CursorPlanes planes;
    PlanesFromPicture(kHandPicture, sizeof kHandPicture / sizeof kHandPicture[0], planes);
    return planes;
}

// Built before main, so that no thread ever races to build it.
const CursorPlanes kHandPlanes = BuildHandPlanes();

}  // namespace

const CursorPlanes& HandCursorPlanes() { return kHandPlanes; }

TextAlignment AlignmentOfStaticStyle(uint32_t style) {
    switch (style & 0x1Fu) {
    case 0x1u: return TextAlignment::Centre;  // SS_CENTER
    case 0x2u: return TextAlignment::Right;   // SS_RIGHT
    default: return TextAlignment::Left;
    }
}

Rect PlaceLinkRect(const Rect& measured, const Rect& client, TextAlignment alignment) {
    int64_t shift = 0;
    if (alignment == TextAlignment::Centre)
        shift = (static_cast<int64_t>(client.right) - measured.right) / 2;
    else if (alignment == TextAlignment::Right)
        shift = static_cast<int64_t>(client.right) - measured.right;
    Rect r = measured;
    r.left = Clamp32(r.left + shift);
    r.right = Clamp32(r.right + shift);
    return r;
}

}  // namespace ui
}  // namespace launcher
