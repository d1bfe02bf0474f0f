// Keys on their way from a real-time host's input to the program's keyboard
// buffer. The key-press toys poll until a poll finds the buffer empty to
// throw away the keys that came while they were busy; under a flood faster
// than the polls, every poll would find a new key and that drain would never
// end. So keys are handed over by one rule, the headless host's too: a poll
// takes in the keys that have arrived only when the poll before it found the
// buffer empty, so the polls of a drain take what had been delivered when it
// began, and keys that arrive during it are delivered at the first poll after
// it. A wait or a pause takes them in at once. Like the buffer, the intake
// holds 15 keys and drops further ones. Program thread only.
#pragma once
#include "playkit/keyboard_buffer.hpp"

namespace playkit {

class KeyIntake {
public:
    // A key from the host's input.
    void arrive(Key key) { m_arrived.push(key); }
    bool holds_keys() const { return !m_arrived.empty(); }

    // At a poll, after the host has taken in its input.
    void at_poll(KeyboardBuffer& keys)
    {
        if (m_previous_poll_empty)
            hand_over(keys);
        m_previous_poll_empty = keys.empty();
    }
    // In a wait or a pause.
    void hand_over(KeyboardBuffer& keys)
    {
        while (!m_arrived.empty() && keys.push(m_arrived.pop())) {
        }
        m_arrived.clear();  // what did not fit in the full buffer is dropped
    }

private:
    KeyboardBuffer m_arrived;
    bool m_previous_poll_empty = true;
};

}  // namespace playkit
