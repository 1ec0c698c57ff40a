// Plain geometry shared by every layer: rectangles are (left, top, right,
// bottom) with right and bottom exclusive, points are (x, y), y downward.
#pragma once
#include <algorithm>
#include <cstdint>

namespace qm {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect Intersected(const Rect& o) const
    {
        return { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    }
    Rect United(const Rect& o) const
    {
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return { std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom) };
    }
    Rect Offset(int32_t dx, int32_t dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace qm
