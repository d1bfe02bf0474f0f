// The shapes. Each is a fixed series of drawing-service calls made from the
// scene; draw_shape changes no scene value.
//
// Coordinates go to the services as singles, and every product or sum of
// singles below is a single when it is stored or passed on, so the shapes
// land on the same pixels on every machine.
//
// The turtle pair and the starburst name their own values (d1, d2, the ray
// values) by reference tokens; those values live in ShapeValues, which the
// main routine keeps for the life of the program, so the variable table holds
// the same few entries from one cycle to the next.
#include "keypress/shapes.hpp"

#include <cmath>
#include <string>

namespace keypress {

using namespace playkit;

namespace {

constexpr std::uint16_t SPARSE_DOTS = 0x2222;
constexpr std::uint16_t DOTS = 0x4444;
constexpr int STRIP_BASE = 10;
constexpr int STRIP_COLUMNS = 35;
constexpr int STRIP_ROWS = 24;
constexpr int STARBURST_RAYS = 20;
constexpr float RAY_SPACING_DEGREES = 18;

int colour_of(const Scene& scene)
{
    return int(scene.colour);
}

Point centre_of(const Scene& scene)
{
    return at(scene.centre_x, scene.centre_y);
}

void circle(Program& program, const Scene& scene)
{
    draw_circle(program, centre_of(scene), scene.radius, colour_of(scene));
}

void wedge(Program& program, const Scene& scene)
{
    draw_circle(program, centre_of(scene), scene.radius, colour_of(scene), -scene.angle_b, -scene.angle_a);
}

void ellipse(Program& program, const Scene& scene)
{
    draw_circle(program, centre_of(scene), scene.radius, colour_of(scene), std::nullopt, std::nullopt, scene.aspect);
}

// The fill takes the default drawing colour for both fill and border, so a
// circle of another colour does not bound it.
void flooded_circle(Program& program, const Scene& scene)
{
    circle(program, scene);
    flood_fill(program, centre_of(scene));
}

void box(Program& program, const Scene& scene)
{
    const float right = scene.centre_x + scene.radius;
    const float bottom = scene.centre_y * scene.aspect;
    draw_line(program, centre_of(scene), at(right, bottom), colour_of(scene), std::nullopt, LineKind::box);
}

void filled_box(Program& program, const Scene& scene)
{
    const float right = scene.centre_x * scene.aspect;
    const float bottom = scene.centre_y + scene.radius;
    draw_line(program, centre_of(scene), at(right, bottom), colour_of(scene), std::nullopt, LineKind::filled_box);
}

void dotted_line(Program& program, const Scene& scene)
{
    const float from_x = scene.centre_x * scene.angle_b;
    const float from_y = scene.centre_y * scene.angle_a;
    const float to_x = scene.centre_x + scene.radius;
    const float to_y = scene.centre_y * scene.aspect;
    draw_line(program, at(from_x, from_y), at(to_x, to_y), colour_of(scene), SPARSE_DOTS, LineKind::line);
}

void dotted_line_from_last_point(Program& program, const Scene& scene)
{
    const float to_x = scene.centre_x * scene.angle_a;
    const float stretched = scene.radius * scene.aspect;
    const float to_y = stretched + scene.centre_y;
    draw_line(program, std::nullopt, at(to_x, to_y), colour_of(scene), DOTS, LineKind::line);
}

void step_line(Program& program, const Scene& scene)
{
    const float angles = scene.angle_b + scene.angle_a;
    const float dy = angles + scene.aspect;
    draw_line(program, std::nullopt, step(scene.radius, dy), colour_of(scene), std::nullopt, LineKind::line);
}

// A line to the absolute point (radius, angle_b) and back, a line to
// (d1, centre_y) where the pen stays, then a turn of d2 degrees.
void turtle_pair(Program& program, Scene& scene, ShapeValues& values)
{
    const float stretched = scene.centre_x * scene.aspect;
    values.d1 = stretched / 6;
    values.d2 = scene.angle_a / 2;
    const std::string text = "NM=" + make_reference(program, scene.radius) +
                             ",=" + make_reference(program, scene.angle_b) + "M=" + make_reference(program, values.d1) +
                             ",=" + make_reference(program, scene.centre_y) +
                             "TA=" + make_reference(program, values.d2);
    run_drawing_commands(program, text);
}

// A strip of blank text cells at a drawn place; the blanks paint their cells
// in the background colour.
void blank_strip(Program& program, const Scene& scene)
{
    const float share = float(scene.digit_roll) / (scene.code_2_back + 1);
    const float column_seed = share + scene.code_1_back;
    const int column = int(std::floor(double(next_random(program, column_seed)) * STRIP_COLUMNS + 1));
    const float row_seed = float(scene.digit_roll) * scene.key_code;
    const int row = int(std::floor(double(next_random(program, row_seed)) * STRIP_ROWS + 1));
    move_text_cursor(program, row, column);
    print_text(program, std::string(std::size_t(scene.strip_extra + STRIP_BASE), ' '), LineEnd::none);
}

void backdrop(Program& program, int background, int palette)
{
    set_colors(program, background, palette);
    clear_screen(program);
}

// Twenty rays of lengths 1 to 20 from the rounded centre, 18 degrees apart.
// The two texts are built once: their tokens name the ray values, which
// each pass changes.
void starburst(Program& program, const Scene& scene, ShapeValues& values)
{
    const std::string to_centre = "M=" + make_reference(program, values.px) +
                                  ",=" + make_reference(program, values.py) +
                                  "TA=" + make_reference(program, values.angle);
    const std::string ray = "NU=" + make_reference(program, values.ray);
    for (int pass = 1; pass <= STARBURST_RAYS; ++pass) {
        values.ray = float(pass);
        values.angle = values.ray * RAY_SPACING_DEGREES;
        values.px = round_half_even(scene.centre_x);
        values.py = round_half_even(scene.centre_y);
        run_drawing_commands(program, to_centre);
        run_drawing_commands(program, ray);
    }
}

}  // namespace

void draw_shape(Program& program, Scene& scene, ShapeValues& values)
{
    switch (scene.shape_number) {
    case 1:
    case 15: circle(program, scene); break;
    case 2:
    case 16: wedge(program, scene); break;
    case 3: ellipse(program, scene); break;
    case 4: flooded_circle(program, scene); break;
    case 5: box(program, scene); break;
    case 6: filled_box(program, scene); break;
    case 7: dotted_line(program, scene); break;
    case 8: dotted_line_from_last_point(program, scene); break;
    case 9: step_line(program, scene); break;
    case 10: turtle_pair(program, scene, values); break;
    case 11: blank_strip(program, scene); break;
    case 12: backdrop(program, 12, 0); break;
    case 13: starburst(program, scene, values); break;
    case 14: backdrop(program, 14, 1); break;
    default: PLAYKIT_ASSERT(scene.shape_number >= 1 && scene.shape_number <= 16);
    }
}

}  // namespace keypress
