// Fingers to the touch exit, then to the chooser's taps.
#include "chooser_touches.hpp"

#include "chooser_picture.hpp"

namespace playkit::session {

Action take_finger(ChooserState& state, TouchExit& exit, const FingerEvent& event, std::int64_t now_ms)
{
    const bool open = !state.toy_running() && !state.blank();
    TouchExit::Take take = TouchExit::Take::not_mine;
    switch (event.change) {
    case FingerChange::down: take = exit.finger_down(event.finger, event.at, now_ms, open); break;
    case FingerChange::moved: take = exit.finger_moved(event.finger, event.at, now_ms, open); break;
    case FingerChange::up: take = exit.finger_up(event.finger, event.at, now_ms, open); break;
    }
    if (take == TouchExit::Take::leave)
        return {Action::Kind::leave, 0};
    if (event.change != FingerChange::down)
        return {};
    // Every landing wakes the chooser and counts as a touch; only one that is
    // not the exit's falls on a toy.
    return state.tap(take == TouchExit::Take::not_mine ? toy_at(event.at.x, event.at.y) : std::nullopt, now_ms);
}

}  // namespace playkit::session
