// A rectangle of the user interface's logic as text, for the failure
// messages of its tests.
#pragma once

#include <string>

#include "ui/Rect.h"

namespace launcher {
namespace ui {

inline std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

}  // namespace ui
}  // namespace launcher
