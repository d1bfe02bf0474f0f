// The fourteen shapes of the key-press toys, drawn from the scene.
#pragma once
#include "playkit/playkit.hpp"
#include "toys/keypress/scene.hpp"

namespace keypress {

// Draws shape `scene.shape_number` (1 to 16; 15 and 16 are 1 and 2 again).
void draw_shape(playkit::Program& program, Scene& scene);

}  // namespace keypress
