// Portable logic of the download link: its colours, its hand cursor's bit
// planes and where its text lies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/Rect.h"

namespace launcher {
namespace ui {

// Colours are COLORREF values: red in the low byte, then green, then blue.
constexpr uint32_t kDefaultLinkColour = 0x00FF0000;     // blue
constexpr uint32_t kDefaultVisitedColour = 0x00800080;  // purple

// "red,green,blue" as the browser settings store it. Each part is read as a
// decimal number after leading spaces with an optional sign (no digits read
// as 0; more digits than 32 bits hold wrap around, as a 32-bit reader would)
// and only its low 8 bits are kept. Rejected: fewer than two commas, a first
// or second part that reads as -1, nothing after the second comma. The text
// ends at its first NUL byte.
bool ParseColour(const std::string& text, uint32_t& colour);

// The registry is read into a buffer of this many bytes; a longer value does
// not fit and is ignored.
constexpr size_t kColourValueBufferSize = 12;
constexpr uint32_t kRegistryString = 1;          // REG_SZ
constexpr uint32_t kRegistryExpandString = 2;    // REG_EXPAND_SZ

// A link colour from a registry value of `type` whose data, as stored, is
// `data`: used only when it fits the buffer, is a string type (an expandable
// one is not expanded), ends in a NUL byte and parses.
bool ColourFromRegistryValue(uint32_t type, const std::string& data, uint32_t& colour);

// ---------------------------------------------------------------- hand cursor

constexpr int kCursorSize = 32;
constexpr int kCursorPlaneBytes = kCursorSize * kCursorSize / 8;
constexpr int kHandHotspotX = 5;
constexpr int kHandHotspotY = 0;

// The two bit planes of a monochrome cursor: 32 rows of 4 bytes, top row
// first, the most significant bit of a byte is the leftmost pixel.
struct CursorPlanes {
    std::array<uint8_t, kCursorPlaneBytes> andPlane;
    std::array<uint8_t, kCursorPlaneBytes> xorPlane;
};

// Builds the planes from a picture: '.' transparent (AND 1, XOR 0), '#' black
// (AND 0, XOR 0), 'o' white (AND 0, XOR 1). Rows and columns the picture does
// not reach are transparent. False, with the planes all transparent, when
// there are more than 32 rows, a row is longer than 32 pixels or holds any
// other character.
bool PlanesFromPicture(const char* const* rows, size_t rowCount, CursorPlanes& planes);

// The link's hand cursor, the fingertip at (kHandHotspotX, kHandHotspotY).
const CursorPlanes& HandCursorPlanes();

// ---------------------------------------------------------------- the link's rectangle

// Horizontal alignment of a static text control; the numbers are those of
// the text-drawing flags (DT_LEFT, DT_CENTER, DT_RIGHT).
enum class TextAlignment { Left = 0, Centre = 1, Right = 2 };

// The alignment a static control's style asks for: its type field (the low
// five bits) SS_CENTER or SS_RIGHT; every other type draws left-aligned.
TextAlignment AlignmentOfStaticStyle(uint32_t style);

// The link's rectangle: `measured` is the wrapped text's rectangle with its
// top left corner at the client's; a centred one moves right by half the
// free width, a right-aligned one by all of it.
Rect PlaceLinkRect(const Rect& measured, const Rect& client, TextAlignment alignment);

}  // namespace ui
}  // namespace launcher
