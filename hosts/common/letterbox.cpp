// See letterbox.hpp.
#include "common/letterbox.hpp"

#include <algorithm>
#include <cstdint>

namespace playkit {

PictureSize largest_four_by_three(int width, int height)
{
    PictureSize size{width, height};
    // Cross-multiplying in 64 bits compares the shapes without fractions or int overflow: 1920 x
    // 1080 gives 5760 >= 4320, so the height stays and the width becomes 4321 / 3 = 1440.
    if (std::int64_t(width) * 3 >= std::int64_t(height) * 4)
        size.width = int((std::int64_t(height) * 4 + 1) / 3);  // rounded to nearest
    else
        size.height = int((std::int64_t(width) * 3 + 2) / 4);
    size.width = std::min(size.width, width);
    size.height = std::min(size.height, height);
    return size;
}

}  // namespace playkit
