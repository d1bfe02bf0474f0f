// A finger on the chooser: the grown-up's touch exit sees it first; a landing
// that is none of the exit's is a tap on the toy under it, which can at most
// start that toy. Pure, as ChooserState and TouchExit are.
#pragma once
#include <cstdint>

#include "chooser_state.hpp"
#include "touch_exit.hpp"

namespace playkit::session {

enum class FingerChange : std::uint8_t { down, moved, up };

struct FingerEvent {
    FingerChange change = FingerChange::down;
    Finger finger;
    PicturePoint at;  // in the chooser picture's pixels
};

Action take_finger(ChooserState& state, TouchExit& exit, const FingerEvent& event, std::int64_t now_ms);

}  // namespace playkit::session
