// The shapes. Each is a fixed series of drawing-service calls.
#include "toys/keypress/shapes.hpp"

namespace keypress {

void draw_shape(playkit::Program&, Scene&)
{
}

}  // namespace keypress
