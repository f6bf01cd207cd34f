// Positions and sizes of the skin engine, and the small point operations of
// all painting and layout code.
#pragma once

#include <algorithm>
#include <cstdint>

namespace skinner {

struct Point {
    std::int32_t x { 0 };
    std::int32_t y { 0 };

    constexpr Point() = default;
    constexpr Point(std::int32_t px, std::int32_t py)
        : x(px)
        , y(py)
    {
    }
    bool operator==(const Point&) const = default;
};

inline Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
inline Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
inline Point max(Point a, Point b) { return { std::max(a.x, b.x), std::max(a.y, b.y) }; }
inline Point min(Point a, Point b) { return { std::min(a.x, b.x), std::min(a.y, b.y) }; }
// Each coordinate times the factor, truncated toward zero.
inline Point operator*(Point p, double factor)
{
    return { static_cast<std::int32_t>(p.x * factor), static_cast<std::int32_t>(p.y * factor) };
}
// Each coordinate times 1 / divisor, truncated toward zero: (7, -7) / 2 is (3, -3).
inline Point operator/(Point p, double divisor)
{
    double k = 1.0 / divisor;
    return { static_cast<std::int32_t>(p.x * k), static_cast<std::int32_t>(p.y * k) };
}

}
