// The chooser's state machine: moving and starting, the toy in front, the
// leave word against smashed keys, and going black.
#include <gtest/gtest.h>

#include <random>

#include "chooser_state.hpp"

namespace playkit::session {
namespace {

// Drives a ChooserState with times passed in as plain numbers, and compares the Action that comes
// back with NOTHING, LEAVE or started(toy). Most keys go through tap_key, which also releases
// them; where a key must stay held, key_down is called without key_up. Once a toy has started, the
// state takes no moves or starts until toy_ended, so the table tests build a fresh state for each
// case and the random test ends the toy at once.
constexpr Action NOTHING{};
constexpr Action LEAVE{Action::Kind::leave, 0};
Action started(std::size_t toy)
{
    return {Action::Kind::start_toy, toy};
}

// The id is what key_up takes to release the key. Sharing the default 1 is fine while tap_key
// releases before the next press; keys down together need ids of their own.
KeyPress key(KeyMeaning meaning, int id = 1)
{
    return {id, meaning, 0, false};
}
// The character doubles as the key's id: 'e' is key 101 in ASCII, so the letters of the leave word
// do not clash with ids such as 1, 60 or Enter's 100.
KeyPress letter(char c)
{
    return {c, KeyMeaning::letter, c, false};
}

// Presses and releases a key on its own.
Action tap_key(ChooserState& state, const KeyPress& press, std::int64_t now = 0)
{
    const Action action = state.key_down(press, now);
    state.key_up(press.key);
    return action;
}

Action type_leave_word(ChooserState& state)
{
    for (char c : LEAVE_WORD)
        EXPECT_EQ(tap_key(state, letter(c)), NOTHING);
    return tap_key(state, key(KeyMeaning::start, 100));
}

TEST(ChooserState, ArrowsMoveTheChoiceOverTwoRowsAndEnterStartsIt)
{
    struct Case {
        std::vector<KeyMeaning> moves;
        std::size_t selected;
    };
    using K = KeyMeaning;
    // Toys 0 to 2 lie in the upper row, 3 and 4 below. Left and right run through both rows and
    // wrap: five rights go 1, 2, 3, 4, 0. Up and down stop at the edge, so a second down stays on
    // 3.
    const Case cases[] = {
        {{}, 0},
        {{K::right, K::right}, 2},
        {{K::left}, 4},  // left of the first is the last
        {{K::right, K::right, K::right, K::right, K::right}, 0},
        {{K::down}, 3},                      // popnote to draw
        {{K::right, K::right, K::down}, 4},  // hoorayla has nothing below: the last toy
        {{K::down, K::down}, 3},
        {{K::right, K::down, K::up}, 1},
        {{K::up}, 0},
    };
    for (const Case& c : cases) {
        ChooserState state(0);
        for (KeyMeaning m : c.moves)
            EXPECT_EQ(tap_key(state, key(m)), NOTHING);
        EXPECT_EQ(state.selected(), c.selected);
        EXPECT_EQ(tap_key(state, key(KeyMeaning::start)), started(c.selected));
    }
}

TEST(ChooserState, WhileAToyIsInFrontNothingReachesTheChooserAndItComesBackWhenTheToyEnds)
{
    ChooserState state(0);
    EXPECT_EQ(tap_key(state, key(KeyMeaning::right)), NOTHING);
    // Key 7 goes down and is not released in this test. That sets up the last check, since a key
    // still counted as held would spoil the leave word.
    EXPECT_EQ(state.key_down(key(KeyMeaning::start, 7), 0), started(1));
    EXPECT_TRUE(state.toy_running());
    // Keys and taps that reach the chooser while the toy starts change nothing.
    EXPECT_EQ(tap_key(state, key(KeyMeaning::start, 8)), NOTHING);
    EXPECT_EQ(tap_key(state, key(KeyMeaning::right, 9)), NOTHING);
    EXPECT_EQ(state.tap(2, 0), NOTHING);
    EXPECT_EQ(state.selected(), 1u);
    state.toy_ended(10);
    EXPECT_FALSE(state.toy_running());
    // Enter's release went to the toy; the chooser does not take it as held.
    EXPECT_EQ(type_leave_word(state), LEAVE);
}

TEST(ChooserState, WhileAToyStartsTheLeaveWordStillLeaves)
{
    ChooserState state(0);
    EXPECT_EQ(state.choose(3), started(3));
    EXPECT_EQ(state.choose(1), NOTHING);  // one toy at a time
    EXPECT_EQ(tap_key(state, letter('e')), NOTHING);
    EXPECT_EQ(tap_key(state, key(KeyMeaning::start, 8)), NOTHING);  // the word over again
    // toy_ended has not been called, so LEAVE comes back while toy 3 still counts as started.
    EXPECT_EQ(type_leave_word(state), LEAVE);
}

TEST(ChooserState, ATapStartsTheToyUnderItAndATapBesideDoesNothing)
{
    ChooserState state(0);
    EXPECT_EQ(state.tap(std::nullopt, 0), NOTHING);
    EXPECT_EQ(state.tap(3, 0), started(3));
    EXPECT_EQ(state.selected(), 3u);
}

TEST(ChooserState, TheLeaveWordLeavesOnlyWhenTypedKeyByKeyThenEnter)
{
    struct Case {
        const char* what;
        std::function<Action(ChooserState&)> typing;
        Action last;
    };
    const auto press = [](ChooserState& s, const KeyPress& k) { return s.key_down(k, 0); };
    const Case cases[] = {
        {"key by key", [](ChooserState& s) { return type_leave_word(s); }, LEAVE},
        {"without Enter the word is only letters",
         [](ChooserState& s) {
             for (char c : LEAVE_WORD)
                 tap_key(s, letter(c));
             return tap_key(s, letter('x'));
         },
         NOTHING},
        {"Enter alone starts the toy", [](ChooserState& s) { return tap_key(s, key(KeyMeaning::start)); }, started(0)},
        {"a wrong letter starts the word over",
         [](ChooserState& s) {
             tap_key(s, letter('e'));
             tap_key(s, letter('q'));
             // Typed in full this is e, q, x, i, t: the e before the wrong letter does not join up
             // with the rest.
             for (char c : LEAVE_WORD.substr(1))
                 tap_key(s, letter(c));
             return tap_key(s, key(KeyMeaning::start, 100));
         },
         started(0)},
        {"an arrow between the letters starts it over",
         [](ChooserState& s) {
             tap_key(s, letter('e'));
             tap_key(s, letter('x'));
             // The arrow also moves the choice, which is why Enter starts toy 1 here and not toy
             // 0.
             tap_key(s, key(KeyMeaning::right, 50));
             tap_key(s, letter('i'));
             tap_key(s, letter('t'));
             return tap_key(s, key(KeyMeaning::start, 100));
         },
         started(1)},
        {"a letter pressed while another key is held does not count",
         [&](ChooserState& s) {
             press(s, key(KeyMeaning::other, 60));  // held throughout
             for (char c : LEAVE_WORD)
                 tap_key(s, letter(c));
             // A held key stops the leaving but not the starting: Enter still starts the chosen
             // toy.
             return tap_key(s, key(KeyMeaning::start, 100));
         },
         started(0)},
        {"Enter pressed over the held last letter does not count",
         [&](ChooserState& s) {
             for (char c : LEAVE_WORD.substr(0, LEAVE_WORD.size() - 1))
                 tap_key(s, letter(c));
             press(s, letter(LEAVE_WORD.back()));
             return press(s, key(KeyMeaning::start, 100));
         },
         started(0)},
        {"a key's repeat does not type it again",
         [&](ChooserState& s) {
             for (char c : LEAVE_WORD)
                 tap_key(s, letter(c));
             // The word is complete and no key is held, so the repeat flag alone keeps this Enter
             // from leaving.
             KeyPress enter = key(KeyMeaning::start, 100);
             enter.repeat = true;
             return press(s, enter);
         },
         started(0)},
        {"held keys forgotten when the window loses the keyboard",
         [&](ChooserState& s) {
             press(s, key(KeyMeaning::other, 60));  // released where the chooser did not see it
             // Takes the place of the key_up that did not come; with key 60 still held the word
             // would fail, as in the earlier case.
             s.forget_held_keys();
             return type_leave_word(s);
         },
         LEAVE},
        {"a tap between the letters starts it over",
         [&](ChooserState& s) {
             tap_key(s, letter('e'));
             s.tap(std::nullopt, 0);
             for (char c : LEAVE_WORD.substr(1))
                 tap_key(s, letter(c));
             return tap_key(s, key(KeyMeaning::start, 100));
         },
         started(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChooserState state(0);
        EXPECT_EQ(c.typing(state), c.last);
    }
}

TEST(ChooserState, ASmashOfEveryKeyInChordsAndHoldsNeverLeaves)
{
    // Every key a keyboard has, letters of the word included, in chords of up
    // to five keys pressed one over another and released in any order, some
    // held for a long time.
    std::mt19937 random(2026);
    ChooserState state(0);
    std::vector<int> held;
    std::int64_t now = 0;
    std::size_t starts = 0;
    for (int step = 0; step < 2'000'000; ++step) {
        now += 7;
        // Ids 0 to 25 are letters, 26 to 29 arrows, 30 and 31 start keys, and the other 78 keep
        // KeyPress's default meaning.
        const int id = int(random() % 110);
        KeyPress press;
        press.key = id;
        if (id < 26) {
            press.meaning = KeyMeaning::letter;
            press.character = char('a' + id);
        } else if (id < 30) {
            // The cast gives values 0 to 3, so this holds only while the arrows are the first four
            // KeyMeaning values.
            press.meaning = KeyMeaning(id - 26);  // the four arrows
        } else if (id < 32) {
            press.meaning = KeyMeaning::start;
        }
        press.repeat = random() % 8 == 0;
        const Action action = state.key_down(press, now);
        // The seed is fixed and mt19937 gives the same numbers everywhere, so the step printed
        // here leads back to the same run of keys.
        ASSERT_NE(action.kind, Action::Kind::leave) << "at step " << step;
        if (action.kind == Action::Kind::start_toy) {
            ++starts;
            // Ends the toy at once so that the smashing goes on in the chooser, which no longer
            // counts the earlier keys as held; the test's own list is emptied to match.
            state.toy_ended(now);
            held.clear();
            continue;
        }
        held.push_back(id);
        // With more than five keys held one must go; at five or fewer, each round releases another
        // with a chance of one in three.
        while (held.size() > 5 || (!held.empty() && random() % 3 == 0)) {
            const std::size_t which = random() % held.size();
            state.key_up(held[which]);
            held.erase(held.begin() + std::ptrdiff_t(which));
        }
    }
    EXPECT_GT(starts, 0u);
}

TEST(ChooserState, GoesBlankAfterMinutesUntouchedAndTheFirstInputOnlyWakesIt)
{
    // The minutes count from the time given here, so the limit falls at exactly 1000 +
    // BLANK_AFTER_MS; one millisecond earlier the chooser still shows.
    ChooserState state(1000);
    state.tick(1000 + BLANK_AFTER_MS - 1);
    EXPECT_FALSE(state.blank());
    state.tick(1000 + BLANK_AFTER_MS);
    EXPECT_TRUE(state.blank());
    EXPECT_EQ(tap_key(state, key(KeyMeaning::start), 1000 + BLANK_AFTER_MS + 5), NOTHING);
    EXPECT_FALSE(state.blank());
    EXPECT_EQ(tap_key(state, key(KeyMeaning::start), 1000 + BLANK_AFTER_MS + 6), started(0));
    // A toy in front is never blanked over; the minutes count from its end.
    state.tick(1000 + 10 * BLANK_AFTER_MS);
    EXPECT_FALSE(state.blank());
    state.toy_ended(1000 + 10 * BLANK_AFTER_MS);
    state.tick(1000 + 11 * BLANK_AFTER_MS - 1);
    EXPECT_FALSE(state.blank());
    state.tick(1000 + 11 * BLANK_AFTER_MS);
    EXPECT_TRUE(state.blank());
    // A tap wakes it as a key does, and the toy under it does not start.
    EXPECT_EQ(state.tap(2, 0), NOTHING);
    EXPECT_FALSE(state.blank());
}

}  // namespace
}  // namespace playkit::session
