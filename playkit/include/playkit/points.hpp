// Points: a pixel of the screen, and a point as a drawing service takes it.
#pragma once

namespace playkit {

struct Pixel {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Pixel, Pixel) = default;
};

enum class Origin { absolute, relative };
// A point in screen coordinates, or an offset from the last point.
struct Point {
    float x = 0;
    float y = 0;
    Origin origin = Origin::absolute;
};
inline Point at(float x, float y)
{
    return Point{x, y, Origin::absolute};
}
inline Point step(float dx, float dy)
{
    return Point{dx, dy, Origin::relative};
}

}  // namespace playkit
