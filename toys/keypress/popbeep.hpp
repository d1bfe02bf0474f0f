// popbeep's sound step, apart from the cycle so that it can be tried on a
// scene of one's own.
#pragma once
#include "keypress/scene.hpp"
#include "playkit/playkit.hpp"

namespace keypress {

// One tone from the pitch and length the previous cycle drew: 50 Hz above the
// pitch (rounded, halves to even) for one tick more than the length.
void sound_random_tone(playkit::Program& program, const Scene& scene);

}  // namespace keypress
