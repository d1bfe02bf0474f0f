// popbeep: the key-press toy that sounds a short random tone in every cycle.
#include "keypress/popbeep.hpp"

#include <cmath>

#include "keypress/keypress_toy.hpp"

namespace keypress {

using namespace playkit;

namespace {

class RandomToneStep final : public SoundStep {
public:
    void play(Program& program, const Scene& scene) override { sound_random_tone(program, scene); }
};

}  // namespace

void sound_random_tone(Program& program, const Scene& scene)
{
    // tone_pitch lies in [0, 3000) and tone_length in [0, 3): 50 to 3050 Hz
    // for 1 to below 4 ticks, all within what play_tone takes.
    const int frequency = static_cast<int>(round_half_even(scene.tone_pitch + 50.0f));
    const float duration = scene.tone_length + 1.0f;
    play_tone(program, frequency, duration);
}

void popbeep_main(Program& program)
{
    RandomToneStep tone;
    run_keypress_toy(program, tone);
}

}  // namespace keypress
