// How the toy box watches the toy it started, as a plain machine of times:
// the toy must come in front (take the keyboard from the toy box) within a
// few seconds of its start, and end within a few seconds of leaving the front
// or of being asked to; the toy box then asks it to end (SIGTERM) and, should
// it still run a few seconds later, kills it. The toy box holds the keyboard
// itself whenever the toy is not in front: before it comes (no grab, so that
// it can come) it does not. One thread (the toy box's).
#pragma once
#include <cstdint>
#include <string>

namespace playkit::session {

// How long a toy has to come in front after its start.
inline constexpr std::int64_t COME_IN_FRONT_MS = 3000;
// How long a toy has to end after leaving the front, or after being asked.
inline constexpr std::int64_t END_WITHIN_MS = 2000;

class ToyWatch {
public:
    enum class Due : std::uint8_t { nothing, ask_to_end, kill };

    explicit ToyWatch(std::int64_t started_ms) : m_since_ms(started_ms) {}

    // The toy box lost the keyboard to the toy's window (again, after a
    // left_front, when the toy still runs and takes it back).
    void came_in_front(std::int64_t now_ms);
    // The keyboard came back to the toy box while the toy still runs (its
    // window went).
    void left_front(std::int64_t now_ms);
    // The toy box wants the toy ended now (a grown-up left): ask_to_end is
    // due at once.
    void end_wanted(std::int64_t now_ms);

    // What to do to the toy now; each step is due once. `why` gets the line
    // that says why the toy is being ended, when that is due.
    Due due(std::int64_t now_ms, std::string& why);
    // Whether the toy box should hold the keyboard and show the chooser now.
    bool toy_box_in_front() const { return m_stage != Stage::starting && m_stage != Stage::in_front; }
    // Whether the toy has come in front and not left.
    bool toy_in_front() const { return m_stage == Stage::in_front; }

private:
    enum class Stage : std::uint8_t { starting, in_front, leaving, asked, killed };
    void ask(std::int64_t now_ms);

    Stage m_stage = Stage::starting;
    bool m_end_wanted = false;
    std::int64_t m_since_ms;  // of the present stage
};

}  // namespace playkit::session
