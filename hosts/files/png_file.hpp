// Writing a screen as a PNG file, one PNG pixel per screen pixel.
#pragma once
#include <string>

#include "files/safe_output.hpp"
#include "playkit/screen.hpp"

namespace playkit::files {

// Writes onto an open output (finishing it is the caller's); returns false
// and sets `error` when the picture cannot be written.
bool write_png(SafeOutput& output, const RgbImage& image, std::string& error);

}  // namespace playkit::files
