// The keyboard handed from the toy box to the toy it starts. While a toy
// starts, the toy box keeps holding the keyboard, so that no key of a
// child's smash reaches the desktop in the moments before the toy holds it
// (on a slow machine the toy's window is up a second or more before its
// holds, and a window manager's key then moves or hides the toy box).
// Right before the toy takes its holds it says so on a socket the toy box
// handed it (named in HANDOVER_SOCKET_VARIABLE) and waits,
// briefly, for the toy box to let go: the toy's grab is then granted at its
// first try. Program thread only, on both sides.
#pragma once
#include <chrono>
#include <optional>

namespace playkit::sdl {

// The toy box's side: its end of a fresh pair, and the toy's (to inherit).
struct HandoverPair {
    int toy_box = -1;
    int toy = -1;
};
std::optional<HandoverPair> make_handover_pair();
// Whether the toy said it is about to take its holds (never blocks); the
// toy box then lets go and calls let_toy_hold.
bool toy_is_ready_to_hold(int toy_box_end);
void let_toy_hold(int toy_box_end);

// The toy's side: the descriptor `value` (the variable's, or null) names,
// when it is a socket; the variable is taken out of the environment and the
// descriptor closed on any later exec.
std::optional<int> take_handover(const char* value);
// Says the toy is ready to hold and waits for the toy box's answer, at most
// `patience` (a toy box that does not answer does not keep the toy back);
// the descriptor is closed then. Whether the answer came.
bool say_ready_and_wait(int toy_end, std::chrono::milliseconds patience);

}  // namespace playkit::sdl
