// popbeep: the key-press toy that sounds a short random tone in every cycle.
#include "toys/keypress/keypress_toy.hpp"

namespace keypress {

namespace {

class RandomToneStep final : public SoundStep {
public:
    void play(playkit::Program&, const Scene&) override {}
};

}  // namespace

void popbeep_main(playkit::Program& program)
{
    RandomToneStep tone;
    run_keypress_toy(program, tone);
}

}  // namespace keypress
