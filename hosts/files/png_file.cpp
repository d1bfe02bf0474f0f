// PNG output through libpng's simplified writing interface, onto a stream:
// its own file writer removes the path when a write fails, whatever was there.
#include "files/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstring>

namespace playkit::files {

bool write_png(SafeOutput& output, const RgbImage& image, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    errno = 0;
    if (!png_image_write_to_stdio(&png, output.file(), 0, image.rgb.data(), 0, nullptr)) {
        const int cause = errno;
        error = output.failure(cause ? std::strerror(cause) : png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace playkit::files
