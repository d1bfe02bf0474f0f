// The scene values of the key-press toys: where, how big, how turned and in
// what colour the next shape is drawn, and the values carried from one cycle
// into the next. Every value comes from next_random; the clock texts and the
// key codes reach the scene only through the arguments of next_random.
#pragma once
#include <cstdint>

#include "playkit/playkit.hpp"

namespace keypress {

struct Scene {
    float centre_x = 0;
    float centre_y = 0;
    float radius = 0;
    float angle_a = 0;
    float angle_b = 0;
    float aspect = 0;
    float colour = 0;
    std::int16_t shape_number = 0;
    std::int16_t strip_extra = 0;
    std::int16_t digit_roll = 0;
    float key_code = 0;
    float code_1_back = 0;
    float code_2_back = 0;
    float seconds_units = 0;
    float seconds_tens = 0;
    float tone_pitch = 0;
    float tone_length = 0;
};

// The single nearest to 6.28.
inline constexpr float ANGLE_RANGE = 6.28f;

void init_scene(playkit::Program& program, Scene& scene);
void pick_shape(playkit::Program& program, Scene& scene);
void update_scene(playkit::Program& program, Scene& scene);
void update_after_shape(playkit::Program& program, Scene& scene);

}  // namespace keypress
