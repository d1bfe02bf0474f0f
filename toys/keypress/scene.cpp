// The four scene steps, each draw in its fixed place in the sequence.
#include "keypress/scene.hpp"

#include <cmath>

namespace keypress {

using namespace playkit;

namespace {

// The character code of the i-th character (from 1) of a clock text.
float code(const std::string& text, std::size_t i)
{
    // Positions count from 1, so 1 is taken off; at() throws if the text is shorter than i. Going
    // through unsigned char keeps codes above 127 from turning negative.
    return float(static_cast<unsigned char>(text.at(i - 1)));
}

// Rounding and floors apply to the exact value; products of a drawn value and
// a small constant are exact in double precision.
std::int16_t round_even(double value)
{
    return static_cast<std::int16_t>(playkit::round_half_even(value));
}

}  // namespace

// The order of the draws matters beyond their sequence: centre_y, radius, angle_b and aspect each
// feed the argument of a later draw.
void init_scene(Program& program, Scene& scene)
{
    scene.centre_x = next_random(program) * 320;
    scene.centre_y = next_random(program, code(clock_time_text(program), 8)) * 200;
    scene.radius = next_random(program, code(clock_date_text(program), 10)) * 200;
    scene.angle_a = next_random(program) * 6;
    scene.angle_b = next_random(program, scene.centre_y) * ANGLE_RANGE;
    scene.aspect = next_random(program, scene.angle_b) * 3;
    scene.strip_extra = round_even(double(next_random(program, scene.radius)) * 15);
    // No key has been read yet, so a drawn number takes the place of the previous key code.
    scene.code_1_back = next_random(program, scene.aspect) * 65;
}

void pick_shape(Program& program, Scene& scene)
{
    const double drawn = next_random(program, scene.key_code + scene.seconds_units);
    // A draw of 0.5 gives floor(8) + 1 = 9. The draw must stay below 1, since 1 would give 17,
    // which draw_shape has no case for.
    scene.shape_number = static_cast<std::int16_t>(std::floor(drawn * 16) + 1);
}

// Radius uses the new centre_x, angle_b both new centre values, and aspect the new angle_b, so
// these lines can't be reordered.
void update_scene(Program& program, Scene& scene)
{
    scene.centre_x = next_random(program, scene.code_1_back * scene.seconds_units) * 320;
    scene.centre_y =
        next_random(program, code(clock_time_text(program), 1) * scene.code_2_back + scene.seconds_units) * 200;
    scene.radius = next_random(program, code(clock_date_text(program), 1) * scene.centre_x + scene.seconds_units) * 100;
    scene.angle_a = next_random(program, scene.code_2_back) * 6;
    scene.angle_b = next_random(program, scene.centre_x * scene.centre_y) * ANGLE_RANGE;
    scene.aspect = next_random(program, scene.key_code * scene.angle_b) * 3;
    // A radius of 47.2 rounds to 47, leaves 2 after division by 3, and gives colour 3; the range
    // is 1 to 3.
    scene.colour = float(round_even(scene.radius) % 3 + 1);
}

void update_after_shape(Program& program, Scene& scene)
{
    scene.seconds_tens = code(clock_time_text(program), 7);
    scene.digit_roll = static_cast<std::int16_t>(std::floor(double(next_random(program, scene.seconds_tens)) * 9 + 1));
    // Must come before code_1_back is overwritten, or both would hold the current key code.
    scene.code_2_back = scene.code_1_back;
    scene.code_1_back = scene.key_code;
    scene.strip_extra = round_even(double(next_random(program, scene.code_2_back * scene.code_1_back)) * 33);
    scene.seconds_units = code(clock_time_text(program), 8);
    // Adding 1 keeps the divisor above zero when code_2_back is 0. With a roll of 5, a code of 99
    // and seconds_units of 50, the argument is 5 / 100 * 50 = 2.5.
    scene.tone_pitch =
        next_random(program, float(scene.digit_roll) / (scene.code_2_back + 1) * scene.seconds_units) * 3000;
    scene.tone_length = next_random(program, scene.key_code * scene.tone_pitch * scene.code_1_back) * 3;
}

}  // namespace keypress
