// A rectangle of the user interface's portable logic, in the platform's
// sense: right and bottom lie just outside.
#pragma once

#include <cstdint>
#include <limits>

namespace launcher {
namespace ui {

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

// `value` within the 32 bits of a coordinate: beyond them it stays at the
// nearest end.
inline int32_t Clamp32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// The rectangle of `width` x `height` at (`left`, `top`), each edge clamped.
inline Rect RectAt(int64_t left, int64_t top, int64_t width, int64_t height) {
    Rect r;
    r.left = Clamp32(left);
    r.top = Clamp32(top);
    r.right = Clamp32(left + width);
    r.bottom = Clamp32(top + height);
    return r;
}

}  // namespace ui
}  // namespace launcher
