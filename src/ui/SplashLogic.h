// Portable logic of the splash window: where the picture goes, and whether
// its file is a whole bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/Rect.h"

namespace launcher {
namespace ui {

// A picture of `width` x `height` centred on a screen of the given size; the
// halves are truncated toward zero, so a picture wider than the screen
// overhangs both edges.
Rect CentreOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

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
