// The largest 4:3 picture a window holds: the screen's modes all show at
// 4:3 whatever the window's shape, letterboxed (or pillarboxed) in black.
// One rule for every host that scales the picture to its window.
#pragma once

namespace playkit {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The largest 4:3 size within `width` x `height`: the window's full height
// (or width), and the other side rounded to the nearest pixel.
PictureSize largest_four_by_three(int width, int height);

}  // namespace playkit
