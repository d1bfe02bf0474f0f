// Writing a screen as a PNG file, one PNG pixel per screen pixel.
#pragma once
#include <string>

#include "playkit/screen.hpp"

namespace playkit {

// Returns false and sets `error` when the file cannot be written.
bool write_png(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace playkit
