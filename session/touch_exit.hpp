// The grown-up's way out of the chooser on a touch screen, where the leave
// word is out of reach: two steps, neither of which a small child makes by
// chance. A plain state machine fed with fingers in the chooser picture's
// coordinates and the time; no window, clock or randomness of its own (the
// targets' places come from the seed it is given). One thread.
//
// 1. A steady hold of the corner button for EXIT_HOLD_MS: one finger alone on
//    the screen, landing on the button and resting there. A second finger
//    anywhere, or the finger sliding off the button, breaks the hold off, and
//    only a new landing starts it again: a hand resting with many fingers, a
//    drag that starts on the button or a thumb on the edge while the other
//    hand plays never gets through.
// 2. Then, with every finger lifted, the numbered targets 1, 2 and 3, at
//    places drawn at random away from the corner and from each other, tapped
//    in turn within CONFIRM_MS of their coming, each by one finger alone that
//    lands and lifts on it. Any other touch first (a finger landing before
//    the holding one lifted, a tap anywhere else, a second finger, sliding
//    off) takes the targets back.
//
// A finger resting alone on the button gets through the first step, so the
// second is what stops it: three lone taps in a row, each on the one small
// target it must fall on, with no other touch between them.
#pragma once
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "picture_drawing.hpp"

namespace playkit::session {

inline constexpr std::int64_t EXIT_HOLD_MS = 3000;
inline constexpr std::int64_t CONFIRM_MS = 6000;
inline constexpr std::size_t EXIT_TARGETS = 3;  // labelled 1, 2, 3
// The corner button, in the chooser picture's top right corner, clear of the
// title and the toys.
inline constexpr Rect EXIT_BUTTON{600, 8, 32, 32};
inline constexpr int EXIT_TARGET_SIZE = 40;

// One finger on one touch device.
struct Finger {
    std::int64_t device = 0;
    std::int64_t id = 0;
    friend auto operator<=>(const Finger&, const Finger&) = default;
};

// A place in the chooser picture's pixels; anywhere off the picture (the
// black around it) is outside every control.
struct PicturePoint {
    int x = 0;
    int y = 0;
};

class TouchExit {
public:
    explicit TouchExit(std::uint64_t seed) : m_random(seed) {}

    // What a finger's event was to the exit: no part of it (a landing that
    // may be a tap on a toy), a step of it, or the last step (leave now).
    enum class Take : std::uint8_t { not_mine, taken, leave };
    // `open`: the chooser takes touches now (in front, not blank, no toy
    // starting); while it is not, fingers are only followed and whatever was
    // under way is taken back.
    Take finger_down(Finger finger, PicturePoint at, std::int64_t now_ms, bool open);
    Take finger_moved(Finger finger, PicturePoint at, std::int64_t now_ms, bool open);
    Take finger_up(Finger finger, PicturePoint at, std::int64_t now_ms, bool open);
    // Time has passed: a hold may have lasted long enough, the targets' time run out.
    void tick(std::int64_t now_ms, bool open);
    // The window lost or regained the input: the fingers it saw may have
    // lifted elsewhere, so none is taken as down any more.
    void forget_fingers();

    // What the chooser shows of the exit.
    struct Look {
        bool touched = false;      // a finger has been seen: the button shows from then on
        int seconds_left = 0;      // while a hold counts down, the whole seconds it still needs
        bool offered = false;      // the targets are up
        std::size_t next = 0;      // the target to tap next
        std::uint32_t offers = 0;  // how many times the targets came (their places change each time)
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const { return m_look; }
    // Whether a finger is on the screen now.
    bool fingers_down() const { return !m_contacts.empty(); }
    // The targets' places, in the picture (as drawn for the latest offer).
    const std::array<Rect, EXIT_TARGETS>& targets() const { return m_targets; }

private:
    struct Hold {
        Finger finger;
        std::int64_t started;
    };
    struct Offer {
        bool armed = false;  // every finger has lifted since the hold
        std::optional<Finger> pressing;
        std::int64_t until = 0;
    };

    void make_offer(std::int64_t now_ms);
    void withdraw();
    void update_look(std::int64_t now_ms);
    std::uint32_t random_below(std::uint32_t bound);

    std::map<Finger, PicturePoint> m_contacts;
    std::optional<Hold> m_hold;
    std::optional<Offer> m_offer;
    std::array<Rect, EXIT_TARGETS> m_targets{};
    Look m_look;
    std::uint64_t m_random;
};

}  // namespace playkit::session
