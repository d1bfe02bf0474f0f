// The one rule by which every host hands keys that have arrived to the
// program at a poll: only when the poll before it found the keyboard buffer
// empty. The key-press toys poll until a poll finds the buffer empty to throw
// away the keys that came while they were busy; under a flood faster than the
// polls, every poll would find a new key and that drain would never end. By
// this rule the polls of a drain take what had been delivered when it began,
// and keys that arrive during it are delivered at the first poll after it.
#pragma once
#include "playkit/keyboard_buffer.hpp"

namespace playkit {

class PollGate {
public:
    // At a poll: runs `deliver`, which puts arrived keys into `keys`, when the
    // poll before found the buffer empty, then notes whether this one does.
    template <typename Deliver>
    void at_poll(KeyboardBuffer& keys, Deliver&& deliver)
    {
        if (m_previous_poll_empty)
            deliver();
        m_previous_poll_empty = keys.empty();
    }

private:
    bool m_previous_poll_empty = true;
};

}  // namespace playkit
