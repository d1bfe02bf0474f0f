// Keys on their way from a real-time host's input to the program's keyboard
// buffer: at a poll by PollGate's rule (poll_gate.hpp), which the headless
// host follows too, so that a drain of the buffer ends under a flood of keys;
// in a wait or a pause at once. Like the buffer, the intake holds 15 keys and
// drops further ones. Program thread only.
#pragma once
#include "common/poll_gate.hpp"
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
        m_gate.at_poll(keys, [&] { hand_over(keys); });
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
    PollGate m_gate;
};

}  // namespace playkit
