// popnote: the key-press toy that plays the next item of a tune in every cycle.
#include "toys/keypress/keypress_toy.hpp"

namespace keypress {

namespace {

class TuneStep final : public SoundStep {
public:
    void play(playkit::Program&, const Scene&) override {}
};

}  // namespace

void popnote_main(playkit::Program& program)
{
    TuneStep tune;
    run_keypress_toy(program, tune);
}

}  // namespace keypress
