// Lines, circles, fills and blocks: argument checks, rounding, the last point
// and the current colour, then the pixel primitives.
#include <cmath>
#include <numbers>

#include "playkit/rounding.hpp"
#include "playkit/service_arguments.hpp"

namespace playkit {

namespace {

// Angles are singles; a full turn is accepted as the single nearest to 2π.
constexpr float FULL_TURN = float(2 * std::numbers::pi);

// Two bits in the four-colour mode, one otherwise. get_block and put_block both take their depth
// from here, so they agree on it only while the mode stays the same between them.
int bits_per_pixel(const Screen& screen)
{
    return screen.mode == ScreenMode::four_colour ? 2 : 1;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The cast needs a value that fits an
// int; draw_circle checks its radius and shape first, so what it passes stays within 0..32767.
int round_to_int(double value)
{
    return static_cast<int>(round_half_even(value));
}

}  // namespace

void draw_line(Program& program, std::optional<Point> from, Point to, std::optional<int> colour,
               std::optional<std::uint16_t> mask, LineKind kind)
{
    constexpr const char* location = "draw_line";
    require_graphics(program, location);
    const int drawn = resolve_colour(program, colour, location);
    // Without `from`, the start is a copy of the last point taken before `to` is evaluated, so
    // that evaluation can't move it.
    const Pixel start = from ? evaluate_point(program, *from, location) : program.draw.last_point;
    const Pixel end = evaluate_point(program, to, location);
    // Set only once the colour and both points have been accepted; a raise above leaves the
    // current colour as it was.
    program.draw.current_colour = drawn;
    Framebuffer& pixels = program.screen.pixels;
    switch (kind) {
    case LineKind::line: raster_line(pixels, start, end, std::uint8_t(drawn), mask.value_or(SOLID_LINE)); break;
    case LineKind::box: raster_box(pixels, start, end, std::uint8_t(drawn), mask.value_or(SOLID_LINE)); break;
    // A filled box takes no mask, so one given by the caller has no effect here.
    case LineKind::filled_box: raster_filled_box(pixels, start, end, std::uint8_t(drawn)); break;
    }
    program.screen.changed();
}

void draw_circle(Program& program, Point centre, float radius, std::optional<int> colour, std::optional<float> start,
                 std::optional<float> end, std::optional<float> aspect)
{
    constexpr const char* location = "draw_circle";
    require_graphics(program, location);
    // -1 stands for the default colour, like an omitted one.
    if (colour && *colour == -1)
        colour.reset();
    const int drawn = resolve_colour(program, colour, location);
    // Written as a negation so that NaN is refused along with negative radii; 0 is accepted.
    if (!(radius >= 0))
        raise(Error::illegal_function_call, location);
    // Keeps the later conversion to int in range; an infinite radius also ends here, as an
    // overflow.
    if (radius > 32767)
        raise(Error::overflow, location);
    // Only the magnitude is limited, so negative angles down to a full turn pass and reach
    // raster_arc with their sign. NaN fails the negated test.
    for (const std::optional<float>& angle : {start, end})
        if (angle && !(std::fabs(*angle) <= FULL_TURN))
            raise(Error::illegal_function_call, location);
    // By default, the shape of one pixel.
    const float shape = aspect.value_or(program.screen.pixel_aspect());
    // A shape of 0 is allowed and flattens radius_y to 0; negative, NaN and infinite shapes are
    // refused before the scaling.
    if (!(shape >= 0) || !std::isfinite(shape))
        raise(Error::illegal_function_call, location);

    const Pixel middle = evaluate_point(program, centre, location);
    const int r = round_to_int(radius);
    int radius_x = r;
    int radius_y = r;
    // The aspect is applied in 1/256 steps: the other radius is r·A/256.
    if (shape <= 1) {
        // With r = 100 and shape 213/256 the factor is 213, and 100·213/256 = 83.2 gives radius_y
        // = 83.
        const int factor = round_to_int(256.0 * shape);
        radius_y = round_to_int(double(r) * factor / 256);
    } else {
        // A tall shape shrinks the x radius instead, so neither radius exceeds r: shape 2 gives
        // factor 128, and r = 100 gives radius_x = 50.
        const int factor = round_to_int(256.0 / shape);
        radius_x = round_to_int(double(r) * factor / 256);
    }
    program.draw.current_colour = drawn;
    Framebuffer& pixels = program.screen.pixels;
    // One angle is enough to choose the arc; a missing start becomes 0 and a missing end a full
    // turn.
    if (!start && !end)
        raster_ellipse(pixels, middle, radius_x, radius_y, std::uint8_t(drawn));
    else
        raster_arc(pixels, middle, radius_x, radius_y, std::uint8_t(drawn), start.value_or(0.0f),
                   end.value_or(FULL_TURN));
    program.screen.changed();
}

void flood_fill(Program& program, Point seed, std::optional<int> fill, std::optional<int> border)
{
    constexpr const char* location = "flood_fill";
    require_graphics(program, location);
    const int fill_colour = resolve_colour(program, fill, location);
    // Without a border colour, the fill colour itself serves as the border.
    const int border_colour = border ? resolve_colour(program, border, location) : fill_colour;
    const Pixel start = evaluate_point(program, seed, location);
    program.draw.current_colour = fill_colour;
    raster_flood_fill(program.screen.pixels, start, std::uint8_t(fill_colour), std::uint8_t(border_colour),
                      program.draw.fill_scratch);
    program.screen.changed();
}

void get_block(Program& program, Point corner1, Point corner2, std::span<std::int16_t> buffer)
{
    constexpr const char* location = "get_block";
    require_graphics(program, location);
    const Pixel a = evaluate_point(program, corner1, location);
    const Pixel b = evaluate_point(program, corner2, location);
    // A false result becomes an illegal function call. Reading a block leaves the picture alone,
    // so the generation isn't bumped.
    if (!raster_get_block(program.screen.pixels, a, b, bits_per_pixel(program.screen), buffer))
        raise(Error::illegal_function_call, location);
}

// The action is left unnamed because copy is the only one there is.
void put_block(Program& program, Point top_left, std::span<const std::int16_t> buffer, BlockAction)
{
    constexpr const char* location = "put_block";
    require_graphics(program, location);
    const Pixel corner = evaluate_point(program, top_left, location);
    if (!raster_put_block(program.screen.pixels, corner, bits_per_pixel(program.screen), buffer))
        raise(Error::illegal_function_call, location);
    program.screen.changed();
}

Pixel last_point(const Program& program)
{
    return program.draw.last_point;
}

}  // namespace playkit
