// The main routine shared by popnote and popbeep: the title screen, then one
// cycle per key (or per idle spell) of new scene values, a sound and a shape.
// The two toys differ only in their sound step.
#pragma once
#include "keypress/scene.hpp"
#include "playkit/playkit.hpp"

namespace keypress {

class SoundStep {
public:
    virtual ~SoundStep() = default;
    // Before the title screen.
    virtual void start_up(playkit::Program&) {}
    // Right after init_scene.
    virtual void after_init_scene(playkit::Program&) {}
    // The cycle's sound, after update_scene and before the key drain.
    virtual void play(playkit::Program& program, const Scene& scene) = 0;
};

inline constexpr int IDLE_LIMIT = 7000;

void run_keypress_toy(playkit::Program& program, SoundStep& sound_step);

// The two programs' main routines.
void popnote_main(playkit::Program& program);
void popbeep_main(playkit::Program& program);

}  // namespace keypress
