// The keyboard buffer: keys the host has received and the program has not
// yet taken. Like the PC's, it holds 15 keys; further keys are dropped.
// It also holds where the program aims taps from, for hosts that turn taps
// on the picture into keys (hosts/common/tap_keys.hpp).
#pragma once
#include <array>
#include <cstddef>
#include <optional>

#include "playkit/framebuffer.hpp"
#include "playkit/keys.hpp"

namespace playkit {

class KeyboardBuffer {
public:
    static constexpr std::size_t CAPACITY = 15;

    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == CAPACITY; }
    std::size_t size() const { return m_count; }
    // Returns false (and drops the key) when the buffer is full.
    bool push(Key key)
    {
        if (full())
            return false;
        m_keys[(m_first + m_count) % CAPACITY] = key;
        ++m_count;
        return true;
    }
    Key pop()
    {
        Key key = m_keys[m_first];
        m_first = (m_first + 1) % CAPACITY;
        --m_count;
        return key;
    }
    void clear() { m_count = 0; }

    // A program that moves a point with the direction keys names it here, so
    // that a tap becomes the direction key towards the tap; none by default.
    void aim_taps_from(Pixel origin) { m_tap_origin = origin; }
    std::optional<Pixel> tap_origin() const { return m_tap_origin; }

private:
    std::array<Key, CAPACITY> m_keys{};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    std::optional<Pixel> m_tap_origin;
};

}  // namespace playkit
