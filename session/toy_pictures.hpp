// The toys' pictures on the chooser: each toy run headless, in virtual time,
// through its demonstration keys (the same run as its screenshot), its last
// picture shrunk to the chooser's 4:3 size. Takes a few milliseconds.
#pragma once
#include <string>

#include "chooser_picture.hpp"

namespace playkit::session {

// Every toy's picture; a toy that cannot be run (a broken demonstration) gets
// an empty picture, and `problems` says why.
ToyPictures make_toy_pictures(std::string& problems);

// A picture shrunk (or stretched) to width x height, each new pixel the mean
// of the old pixels whose centres fall in it, so that thin lines stay seen.
RgbImage resize_picture(const RgbImage& picture, int width, int height);

}  // namespace playkit::session
