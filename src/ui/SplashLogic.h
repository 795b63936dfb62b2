// Portable logic of the splash window: where the picture goes, which file
// serves a scaled screen, what kind of picture a file holds, and whether a
// bitmap file is whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Rect.h"

namespace launcher {
namespace ui {

// A picture of `width` x `height` centred on a screen of the given size; the
// halves are truncated toward zero, so a picture wider than the screen
// overhangs both edges.
Rect CentreOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

// The screen's scale in percent for `dpi` dots per inch (96 is 100 %),
// rounded to the nearest whole percent.
uint32_t ScalePercent(uint32_t dpi);

// The files that hold the picture at `path` drawn for a screen scaled by
// `percent`, in the order they are tried, as Java's splash screen names
// them: "name@150pct.ext" for 150 %, and for a whole multiple both
// "name@200pct.ext" and "name@2x.ext". The suffix goes before the last
// extension of the file's name (or at its end when it has none). None at
// 100 % or less.
std::vector<std::string> ScaledPictureNames(const std::string& path, uint32_t percent);

// A picture's kind by its first bytes; the decoder decides the rest.
enum class PictureKind { Unknown, Bitmap, Png, Jpeg, Gif };
PictureKind PictureKindOf(const std::string& head);

// How many leading bytes of a file CheckBitmapFile needs at most.
constexpr size_t kBitmapHeadBytes = 14 + 124;

// Whether a file of `fileSize` bytes that starts with `head` is a whole
// Windows bitmap: the "BM" header, an info header of a known size, a sane
// size, plane count, depth and compression, and a colour table and pixel
// data that lie inside the file. On true, `width` and `height` are the
// picture's size (height positive also for a top-down bitmap).
bool CheckBitmapFile(const std::string& head, uint64_t fileSize, int32_t& width, int32_t& height);

}  // namespace ui
}  // namespace launcher
