// popnote: the key-press toy that plays the next item of a tune in every cycle.
#include <cmath>
#include <cstddef>

#include "keypress/keypress_toy.hpp"
#include "keypress/popnote_tune.hpp"

namespace keypress {

namespace {

using namespace playkit;

// Owns the tune table and the position in it for the whole run; the player's
// octave, length and articulation carry over from one item to the next, so
// each item goes on where the one before it stopped.
class TuneStep final : public SoundStep {
public:
    void start_up(Program& program) override
    {
        fill_tune_items(m_tune_items);
        play_tune(program, "T160");
    }

    void after_init_scene(Program&) override { m_tune_position = 0; }

    void play(Program& program, const Scene&) override { play_next_note(program); }

private:
    // Plays the item at the position through "X" and a reference to it, then
    // moves on, round to the first item after the last.
    void play_next_note(Program& program)
    {
        std::string& item = m_tune_items[static_cast<std::size_t>(m_tune_position)];
        play_tune(program, "X" + make_reference(program, item));
        m_tune_position = std::fmod(round_half_even(m_tune_position + 1.0f), float(TUNE_ITEM_COUNT));
    }

    TuneItems m_tune_items;
    float m_tune_position = 0;
};

}  // namespace

void popnote_main(Program& program)
{
    TuneStep tune;
    run_keypress_toy(program, tune);
}

}  // namespace keypress
