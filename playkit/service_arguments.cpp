// Argument handling shared by the drawing and text services.
#include "playkit/service_arguments.hpp"

#include <algorithm>

#include "playkit/rounding.hpp"

namespace playkit {

std::int16_t round_to_int16(double value, const char* location)
{
    const double rounded = round_half_even(value);
    // The range is tested after rounding, so 32767.4 passes as 32767. The negated form also
    // catches NaN, which fails every comparison, and the cast is reached only with a value that
    // fits.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        raise(Error::overflow, location);
    return static_cast<std::int16_t>(rounded);
}

// Turns a point into absolute pixels and makes it the new last point. Errors are raised before
// anything is stored, so a failed call leaves the drawing state as it was.
Pixel evaluate_point(Program& program, Point point, const char* location)
{
    int x = round_to_int16(point.x, location);
    int y = round_to_int16(point.y, location);
    if (point.origin == Origin::relative) {
        x += program.draw.last_point.x;
        y += program.draw.last_point.y;
        // The sum is made in int, so 32000 + 1000 = 33000 is caught here instead of wrapping.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            raise(Error::overflow, location);
    }
    program.draw.last_point = Pixel{x, y};
    program.draw.pen.fraction_x = 128;
    program.draw.pen.fraction_y = 128;
    return program.draw.last_point;
}

// No colour means the mode's default, a negative one is an error, and one too high is lowered: 9
// becomes 3 in four-colour mode.
int resolve_colour(const Program& program, std::optional<int> colour, const char* location)
{
    if (!colour)
        return program.screen.default_foreground();
    if (*colour < 0)
        raise(Error::illegal_function_call, location);
    return std::min(*colour, program.screen.highest_colour());
}

void require_graphics(const Program& program, const char* location)
{
    if (!program.screen.is_graphics())
        raise(Error::illegal_function_call, location);
}

void reset_drawing_state(Program& program)
{
    const Framebuffer& pixels = program.screen.pixels;
    program.draw.last_point = Pixel{pixels.width() / 2, pixels.height() / 2};
    program.draw.current_colour = program.screen.default_foreground();
    program.draw.pen = Pen{};
}

}  // namespace playkit
