// What the chooser of the toys' session does with each thing that happens to
// it, as a plain state machine with no window, clock or process of its own:
// the SDL front end feeds it keys, taps, the toy's end and the time, and
// carries out the action it returns. One thread (the front end's).
//
// A child's keys can only move the choice and start a toy (while a toy starts,
// before it takes the keyboard, they can only type the leave word). A grown-up leaves
// by typing the leave word and then Enter, each key pressed while no other key
// is down; any other key, a key pressed over a held one, or a key's repeat
// starts the word over. A smash of many keys at once presses keys over held
// ones, and the few keys it presses alone would have to spell the word in
// order, which a smash of the whole keyboard does not do by chance.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "chooser_toys.hpp"

namespace playkit::session {

// The toys in the chooser's order (TOY_NAMES, TOY_COUNT): three on the top
// row, the rest below.
inline constexpr std::size_t TOYS_PER_ROW = 3;

// Typed, then Enter, to leave the session.
inline constexpr std::string_view LEAVE_WORD = "exit";

// Milliseconds on the chooser with no key or tap before it goes black.
inline constexpr std::int64_t BLANK_AFTER_MS = 5 * 60 * 1000;

// What a pressed key means to the chooser; `character` is the key's letter
// for `letter` (lower case), else 0.
enum class KeyMeaning : std::uint8_t { left, right, up, down, start, letter, other };

struct KeyPress {
    int key = 0;  // which physical key, for telling presses apart from holds
    KeyMeaning meaning = KeyMeaning::other;
    char character = 0;
    bool repeat = false;  // the keyboard's repeat of a held key
};

struct Action {
    enum class Kind : std::uint8_t { none, start_toy, leave } kind = Kind::none;
    std::size_t toy = 0;  // for start_toy
    friend bool operator==(const Action&, const Action&) = default;
};

class ChooserState {
public:
    explicit ChooserState(std::int64_t now_ms) : m_last_input_ms(now_ms) {}

    Action key_down(const KeyPress& press, std::int64_t now_ms);
    void key_up(int key);
    // The window lost or regained the keyboard: the keys it saw pressed may
    // have been released elsewhere, so none is taken as held any more.
    void forget_held_keys() { m_keys_down.clear(); }
    // A click or a tap on the toy `toy` (nullopt: beside every toy).
    Action tap(std::optional<std::size_t> toy, std::int64_t now_ms);
    // The toy `toy` chosen from outside (the toy box's command line).
    Action choose(std::size_t toy);
    // The toy that was started has ended, however it ended.
    void toy_ended(std::int64_t now_ms);
    // Time has passed; the chooser may go black.
    void tick(std::int64_t now_ms);

    std::size_t selected() const { return m_selected; }
    bool toy_running() const { return m_toy_running; }
    bool blank() const { return m_blank; }
    // How many keys of the leave word and its Enter have been typed so far.
    std::size_t leave_progress() const { return m_leave_progress; }

private:
    // Every key and tap lands here first; false when it only wakes the screen
    // or a toy is in front.
    bool take_input(std::int64_t now_ms);
    Action start(std::size_t toy);
    void move(KeyMeaning direction);
    bool advances_leave_word(const KeyPress& press, bool alone) const;

    std::size_t m_selected = 0;
    bool m_toy_running = false;
    bool m_blank = false;
    std::int64_t m_last_input_ms;
    std::size_t m_leave_progress = 0;
    std::set<int> m_keys_down;
};

}  // namespace playkit::session
