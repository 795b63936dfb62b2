// Portable logic of the JRE Not Found dialog: its place and the browsed folder.
#include "ui/DialogLogic.h"

#include "support/Text.h"

namespace launcher {
namespace ui {

namespace {

// One axis of the dialog placement: centred on the reference, then moved
// inside the work area, the low edge tested first.
int64_t CentreAxis(int64_t refLow, int64_t refHigh, int64_t areaLow, int64_t areaHigh, int64_t size) {
    int64_t low = (refLow + refHigh) / 2 - size / 2;
    if (low < areaLow)
        low = areaLow;
    else if (low + size > areaHigh)
        low = areaHigh - size;
    return low;
}

}  // namespace

Rect CentreDialog(const Rect& reference, const Rect& workArea, int32_t width, int32_t height) {
    const int64_t left = CentreAxis(reference.left, reference.right, workArea.left, workArea.right, width);
    const int64_t top = CentreAxis(reference.top, reference.bottom, workArea.top, workArea.bottom, height);
    return RectAt(left, top, width, height);
}

JreChoice ChooseJreFolder(const std::string& browsedPath, JvmLibraryFinder finder) {
    JreChoice choice;
    choice.folder = browsedPath;
    // An empty path names no folder; looking for "bin\..." relative to the
    // current directory would accept a folder the user never chose.
    if (browsedPath.empty()) return choice;
    const size_t last = FindLastCharacter(browsedPath, '\\');
    if (last != browsedPath.size() - 1) choice.folder += '\\';
    choice.jvmPath = finder(choice.folder);
    return choice;
}

}  // namespace ui
}  // namespace launcher
