// PNG output through libpng's simplified writing interface.
#include "hosts/headless/png_file.hpp"

#include <png.h>

namespace playkit {

// Writes an RGB image to a file through libpng and turns a failure into a message with the path
// and libpng's reason.
bool write_png(const std::string& path, const RgbImage& image, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 means rows packed without padding.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace playkit
