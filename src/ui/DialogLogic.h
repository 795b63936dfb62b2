// Portable logic of the JRE Not Found dialog: where it goes, and the folder
// a browse chooses.
#pragma once

#include <cstdint>
#include <string>

#include "ui/Rect.h"
#include "ui/UserInterface.h"

namespace launcher {
namespace ui {

// A dialog of `width` x `height` centred on `reference` (the owner window's
// rectangle when there is a usable owner, else the work area), then moved
// back into `workArea`: to its left edge when it lies left of it, else to its
// right edge when it passes that; the same for top and bottom. A dialog
// larger than the work area therefore keeps whichever edge that test gives.
Rect CentreDialog(const Rect& reference, const Rect& workArea, int32_t width, int32_t height);

// What one completed browse in the JRE Not Found dialog chooses.
struct JreChoice {
    // The browsed path with a backslash appended when it is not empty and
    // does not end in one.
    std::string folder;
    // The JVM library of the wanted type inside `folder`, or empty: OK is
    // enabled exactly when this is not empty.
    std::string jvmPath;
};

// `browsedPath` is the file-system path the folder browser gave; `finder`
// looks for the library in the folder. A trailing byte of a double-byte
// character is never taken for the backslash. An empty path chooses no
// library.
JreChoice ChooseJreFolder(const std::string& browsedPath, JvmLibraryFinder finder);

}  // namespace ui
}  // namespace launcher
