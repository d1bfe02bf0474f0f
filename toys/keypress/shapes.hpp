// The fourteen shapes of the key-press toys, drawn from the scene.
#pragma once
#include "keypress/scene.hpp"
#include "playkit/playkit.hpp"

namespace keypress {

// The values that the turtle pair and the starburst name in their drawing
// commands. Reference tokens hold their variables' addresses, so these live as
// long as the program, beside the scene.
struct ShapeValues {
    float d1 = 0;
    float d2 = 0;
    float ray = 0;  // the ray number j of the starburst
    float angle = 0;
    float px = 0;
    float py = 0;
};

// Draws shape `scene.shape_number` (1 to 16; 15 and 16 are 1 and 2 again).
void draw_shape(playkit::Program& program, Scene& scene, ShapeValues& values);

}  // namespace keypress
