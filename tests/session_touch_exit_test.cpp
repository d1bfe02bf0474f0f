// The chooser's grown-up exit on a touch screen, fed with fingers in virtual
// time through take_finger as the toy box feeds it: the hold, the lift and
// the three taps leave; each way a child's hands break one of the steps does
// not; random hands never leave and can at most start a toy; the keys keep
// their meaning; and what the chooser shows of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "chooser_picture.hpp"
#include "chooser_touches.hpp"
#include "touch_exit_picture.hpp"

namespace playkit::session {
namespace {

// Plays fingers into a ChooserState and a TouchExit together through the Chooser struct below,
// whose wait moves a virtual clock and ticks both. The way out runs in a fixed order: a finger
// alone on the button for EXIT_HOLD_MS, its lift, then the targets tapped in turn before
// CONFIRM_MS has passed since they came. Tests read exit.look() for the step reached and the
// recorded actions for what came of it. A break at some step throws the attempt away, and the
// tables of cases check this by going on to tap the targets' places anyway.
constexpr PicturePoint BUTTON{EXIT_BUTTON.x + EXIT_BUTTON.width / 2, EXIT_BUTTON.y + EXIT_BUTTON.height / 2};
constexpr PicturePoint ON_POPNOTE{112, 132};
// Lies between the two rows of toys, where toy_at finds none, so a tap here starts nothing and is
// still a touch to the exit.
constexpr PicturePoint ON_NOTHING{320, 240};

PicturePoint centre(const Rect& r)
{
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The chooser and its exit, with a clock of its own and a record of what
// every finger brought.
struct Chooser {
    ChooserState state{0};
    TouchExit exit{12345};
    // Shared by both objects and moved only by wait, so calls without a wait between them happen
    // at the same moment.
    std::int64_t now = 0;
    // Holds what was not none, so an empty list means that no toy started and nothing left.
    std::vector<Action> actions;

    Action finger(FingerChange change, std::int64_t id, PicturePoint at)
    {
        // Both objects go in, because the same touch may be a tap on a toy for one or a step of
        // the exit for the other, and one action comes out.
        const Action action = take_finger(state, exit, {change, Finger{1, id}, at}, now);
        if (action.kind != Action::Kind::none)
            actions.push_back(action);
        return action;
    }
    Action down(std::int64_t id, PicturePoint at) { return finger(FingerChange::down, id, at); }
    Action move(std::int64_t id, PicturePoint at) { return finger(FingerChange::moved, id, at); }
    Action up(std::int64_t id, PicturePoint at) { return finger(FingerChange::up, id, at); }
    void wait(std::int64_t ms)
    {
        // The toy box ticks at every wake, at most 100 ms apart.
        for (std::int64_t end = now + ms; now < end;) {
            // The last step is cut short to land on the end: wait(250) ticks at 100, 200 and 250.
            now = std::min(end, now + 100);
            state.tick(now);
            // The state ticks first, so that a chooser going blank at this moment is already seen
            // as blank by the exit.
            exit.tick(now, !state.toy_running() && !state.blank());
        }
    }
    void tap(std::int64_t id, PicturePoint at)
    {
        down(id, at);
        wait(80);
        up(id, at);
        wait(200);
    }
    // The first step done: one finger held on the button, then lifted.
    void hold_and_lift()
    {
        down(1, BUTTON);
        wait(EXIT_HOLD_MS);
        up(1, BUTTON);
        // The targets came at the end of the hold, so this uses up 200 ms of their time.
        wait(200);
    }
    PicturePoint target(std::size_t n) const { return centre(exit.targets()[n]); }
    bool left() const { return !actions.empty() && actions.back().kind == Action::Kind::leave; }
};

TEST(TouchExit, AHoldOfTheButtonThenLiftingThenOneTwoThreeLeaves)
{
    Chooser c;
    EXPECT_FALSE(c.exit.look().touched);
    c.down(1, BUTTON);
    EXPECT_TRUE(c.exit.look().touched);
    EXPECT_EQ(c.exit.look().seconds_left, 3);
    c.wait(1000);
    EXPECT_EQ(c.exit.look().seconds_left, 2);
    // Stops 100 ms short of the hold. The count still reads 1 there, not 0, and no targets have
    // come.
    c.wait(EXIT_HOLD_MS - 1000 - 100);
    EXPECT_EQ(c.exit.look().seconds_left, 1);
    EXPECT_FALSE(c.exit.look().offered);
    c.wait(100);
    EXPECT_TRUE(c.exit.look().offered) << "the targets come while the finger still holds";
    EXPECT_TRUE(c.exit.fingers_down());
    c.up(1, BUTTON);
    EXPECT_FALSE(c.exit.fingers_down());
    c.tap(2, c.target(0));
    c.tap(3, c.target(1));
    EXPECT_EQ(c.exit.look().next, 2u);
    EXPECT_TRUE(c.actions.empty()) << "no toy started, no leaving yet";
    c.down(4, c.target(2));
    EXPECT_TRUE(c.actions.empty()) << "the last target counts on lifting";
    c.up(4, c.target(2));
    ASSERT_EQ(c.actions.size(), 1u);
    EXPECT_TRUE(c.left());
    EXPECT_FALSE(c.exit.look().offered);
}

TEST(TouchExit, TheTargetsAreInsideThePictureClearOfTheButtonAndOfEachOtherEveryTime)
{
    std::set<std::pair<int, int>> first_places;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        Chooser c;
        // Replaced before a finger is down, so the whole hold runs on the exit with this seed.
        c.exit = TouchExit(seed);
        c.hold_and_lift();
        ASSERT_TRUE(c.exit.look().offered);
        for (std::size_t n = 0; n < EXIT_TARGETS; ++n) {
            const Rect& t = c.exit.targets()[n];
            EXPECT_GE(t.x, 0);
            EXPECT_GE(t.y, 0);
            EXPECT_LE(t.x + t.width, PICTURE_WIDTH);
            EXPECT_LE(t.y + t.height, PICTURE_HEIGHT);
            EXPECT_FALSE(t.contains(BUTTON.x, BUTTON.y));
            const PicturePoint p = centre(t);
            EXPECT_GE(std::hypot(p.x - BUTTON.x, p.y - BUTTON.y), 100.0) << "seed " << seed;
            for (std::size_t m = 0; m < n; ++m) {
                const PicturePoint q = c.target(m);
                EXPECT_GE(std::hypot(p.x - q.x, p.y - q.y), 64.0) << "seed " << seed;
            }
        }
        first_places.insert({c.exit.targets()[0].x, c.exit.targets()[0].y});
    }
    // Allows up to 49 repeats among the 300 seeds, since random places may coincide.
    EXPECT_GT(first_places.size(), 250u) << "places drawn at random";
}

// Each way a child's hands break the first step: after it, the finger lifts
// and the three places tapped give no leaving, since no targets came.
TEST(TouchExit, TheHoldIsBrokenOffByALiftTooSoonASecondFingerOrSlidingOff)
{
    // The breaks are plain function pointers, so the lambdas capture nothing and reach everything
    // through the Chooser.
    struct Case {
        std::string name;
        void (*breaks)(Chooser&);
    };
    const std::vector<Case> cases = {
        {"lifted a moment too soon",
         [](Chooser& c) {
             c.down(1, BUTTON);
             c.wait(EXIT_HOLD_MS - 100);
             c.up(1, BUTTON);
             c.wait(200);
         }},
        {"a second finger lands beside the button and lifts",
         [](Chooser& c) {
             c.down(1, BUTTON);
             c.wait(1000);
             c.tap(2, ON_NOTHING);
             // Finger 1 is alone again for a full hold time, and still no targets come: a broken
             // hold does not resume, it needs a new landing on the button.
             c.wait(EXIT_HOLD_MS);
             c.up(1, BUTTON);
         }},
        {"the finger slides off the button and back",
         [](Chooser& c) {
             c.down(1, BUTTON);
             c.wait(500);
             c.move(1, {EXIT_BUTTON.x - 2, BUTTON.y});
             c.move(1, BUTTON);
             c.wait(EXIT_HOLD_MS);
             c.up(1, BUTTON);
         }},
        {"a drag that starts beside the button and rests on it",
         [](Chooser& c) {
             // Lands 40 pixels to the left and slides on. The rest lasts longer than the hold, so
             // what fails is where the finger came down.
             c.down(1, {EXIT_BUTTON.x - 40, BUTTON.y});
             c.move(1, BUTTON);
             c.wait(EXIT_HOLD_MS + 500);
             c.up(1, BUTTON);
         }},
        {"a thumb already on the screen's edge",
         [](Chooser& c) {
             // x is -1, outside the picture, and the finger counts all the same: the one on the
             // button is not alone.
             c.down(9, {-1, 300});
             c.down(1, BUTTON);
             c.wait(EXIT_HOLD_MS + 500);
             c.up(1, BUTTON);
             c.up(9, {-1, 300});
         }},
        {"the window lost the input while it was held",
         [](Chooser& c) {
             c.down(1, BUTTON);
             c.wait(1000);
             // The finger stays down, but its later time on the button no longer counts.
             c.exit.forget_fingers();
             c.wait(EXIT_HOLD_MS);
             c.up(1, BUTTON);
         }},
    };
    for (const Case& test : cases) {
        Chooser c;
        test.breaks(c);
        c.wait(200);
        EXPECT_FALSE(c.exit.look().offered) << test.name;
        EXPECT_EQ(c.exit.look().seconds_left, 0) << test.name;
        for (std::size_t n = 0; n < EXIT_TARGETS; ++n)
            c.tap(10 + std::int64_t(n), c.target(n));
        EXPECT_FALSE(c.left()) << test.name;
    }
}

// Each way the second step is broken: the targets go, and tapping the rest
// in turn does not leave.
TEST(TouchExit, TheTargetsGoOnAnyOtherTouchOrWhenTheirTimeIsUp)
{
    struct Case {
        std::string name;
        bool lift_first;
        void (*breaks)(Chooser&);
    };
    const std::vector<Case> cases = {
        {"a finger lands before the holding one lifted", false,
         [](Chooser& c) {
             // The right target, but tapped while finger 1 still holds.
             c.tap(2, c.target(0));
             c.up(1, BUTTON);
         }},
        {"a tap beside the first target", true, [](Chooser& c) { c.tap(2, ON_NOTHING); }},
        {"the second target first", true, [](Chooser& c) { c.tap(2, c.target(1)); }},
        {"the first target pressed by two fingers", true,
         [](Chooser& c) {
             c.down(2, c.target(0));
             c.down(3, c.target(0));
             c.up(2, c.target(0));
             c.up(3, c.target(0));
         }},
        {"the finger slides off the first target", true,
         [](Chooser& c) {
             const PicturePoint p = c.target(0);
             c.down(2, p);
             // Starting from the centre, a whole target size to the side ends beyond the edge.
             c.move(2, {p.x + EXIT_TARGET_SIZE, p.y});
             c.up(2, {p.x + EXIT_TARGET_SIZE, p.y});
         }},
        {"the finger lifts beside the first target", true,
         [](Chooser& c) {
             const PicturePoint p = c.target(0);
             c.down(2, p);
             // No move comes before it, so the position of the lift itself must count.
             c.up(2, {p.x, p.y + EXIT_TARGET_SIZE});
         }},
        {"their time runs out before the last", true,
         [](Chooser& c) {
             c.tap(2, c.target(0));
             c.tap(3, c.target(1));
             c.wait(CONFIRM_MS);
         }},
    };
    for (const Case& test : cases) {
        Chooser c;
        c.down(1, BUTTON);
        c.wait(EXIT_HOLD_MS);
        ASSERT_TRUE(c.exit.look().offered);
        if (test.lift_first)
            c.up(1, BUTTON);
        // Copied before the break, so the taps below go to where the targets stood even if the
        // exit changes them.
        const std::array<Rect, EXIT_TARGETS> places = c.exit.targets();
        test.breaks(c);
        EXPECT_FALSE(c.exit.look().offered) << test.name;
        for (const Rect& place : places)
            c.tap(20, centre(place));
        EXPECT_FALSE(c.left()) << test.name;
        EXPECT_FALSE(c.exit.look().offered) << test.name << ": no new targets without a new hold";
    }
}

TEST(TouchExit, WhileTheTargetsAreUpNoTouchStartsAToyAndTheirTimeCountsFromTheirComing)
{
    Chooser c;
    c.hold_and_lift();
    // 200 ms went by in hold_and_lift, so the tap lands CONFIRM_MS - 200 after the targets came
    // and ends at CONFIRM_MS + 80. A right tap in time does not prolong the offer.
    c.wait(CONFIRM_MS - 400);
    c.tap(2, c.target(0));
    EXPECT_FALSE(c.exit.look().offered) << "6 s after they came";
    Chooser d;
    d.hold_and_lift();
    d.tap(2, ON_POPNOTE);  // takes the targets back, and starts nothing
    EXPECT_TRUE(d.actions.empty());
    d.tap(3, ON_POPNOTE);  // the next touch is a tap on the toy again
    ASSERT_EQ(d.actions.size(), 1u);
    // The outer parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(d.actions[0], (Action{Action::Kind::start_toy, 0}));
}

TEST(TouchExit, RandomHandsNeverLeaveAndAtMostStartAToy)
{
    std::mt19937 random(7);
    // x runs from -30 to 669 and y from -30 to 509, so some fingers land outside the picture. The
    // cast to int comes before the subtraction, which would wrap around in unsigned numbers.
    const auto anywhere = [&random] { return PicturePoint{int(random() % 700) - 30, int(random() % 540) - 30}; };
    Chooser c;
    std::set<std::int64_t> down;
    std::int64_t next_id = 0;
    int started = 0, offers = 0;
    for (int step = 0; step < 200000; ++step) {
        // Out of 100: below 3 a lone hold, up to 39 a new finger, 40 to 54 a move, the rest a
        // lift. With no finger down the last two also become a new finger, which keeps the
        // remainder by down.size() from dividing by zero.
        const unsigned roll = random() % 100;
        if (roll < 3) {
            // A finger that comes to rest on the button alone for a while,
            // as a child's may: the first step is passed, the second not.
            for (const std::int64_t id : std::set<std::int64_t>(down))
                c.up(id, anywhere());
            down.clear();
            c.down(++next_id, BUTTON);
            c.wait(EXIT_HOLD_MS + int(random() % 2000));
            c.up(next_id, BUTTON);
        } else if (roll < 40 || down.empty()) {
            const std::int64_t id = ++next_id;
            c.down(id, roll < 10 ? BUTTON : anywhere());
            down.insert(id);
        } else if (roll < 55) {
            c.move(*std::next(down.begin(), long(random() % down.size())), anywhere());
        } else {
            const std::int64_t id = *std::next(down.begin(), long(random() % down.size()));
            c.up(id, anywhere());
            down.erase(id);
        }
        // Counts the steps at which targets are up, not the separate offers.
        offers += c.exit.look().offered ? 1 : 0;
        c.wait(int(random() % 400));
        for (const Action& action : c.actions) {
            ASSERT_EQ(action.kind, Action::Kind::start_toy) << "step " << step;
            ++started;
            // Without this the first toy would stay in front and later touches would test nothing.
            c.state.toy_ended(c.now);
        }
        c.actions.clear();
    }
    EXPECT_GT(started, 1000) << "the hands did play";
    EXPECT_GT(offers, 1000) << "the first step was passed often";
}

TEST(TouchExit, KeysKeepTheirMeaningAndWhileAToyRunsOrTheChooserIsBlackFingersDoNothing)
{
    Chooser c;
    c.down(1, BUTTON);
    c.wait(1000);
    // The leave word typed while a finger holds the button.
    for (const char letter : std::string("exit")) {
        EXPECT_EQ(c.state.key_down({letter, KeyMeaning::letter, letter, false}, c.now), Action{});
        c.state.key_up(letter);
    }
    // A finger resting on the button does not count as a held key, which would have spoiled the
    // word.
    EXPECT_EQ(c.state.key_down({13, KeyMeaning::start, 0, false}, c.now).kind, Action::Kind::leave);

    Chooser toy;
    toy.tap(1, ON_POPNOTE);
    ASSERT_TRUE(toy.state.toy_running());
    toy.hold_and_lift();
    EXPECT_FALSE(toy.exit.look().offered) << "no exit while a toy runs";

    Chooser black;
    black.wait(BLANK_AFTER_MS);
    ASSERT_TRUE(black.state.blank());
    black.down(1, BUTTON);
    // Held past the full time, yet the touch that woke the chooser does not also begin a hold.
    black.wait(EXIT_HOLD_MS + 200);
    EXPECT_FALSE(black.exit.look().offered) << "the touch only woke the chooser";
    EXPECT_FALSE(black.state.blank());
    black.up(1, BUTTON);
    EXPECT_TRUE(black.actions.empty());
}

TEST(TouchExitPicture, ShownOnlyOnceTouchedTheButtonItsCountdownAndTheTargetsStillToTap)
{
    // Empty toy pictures will do, as the comparisons are between pictures drawn with the same
    // ones.
    const ToyPictures pictures{};
    Chooser c;
    const RgbImage plain = draw_chooser(c.state, pictures);
    const auto drawn = [&] {
        RgbImage picture = draw_chooser(c.state, pictures);
        draw_touch_exit(picture, c.exit);
        return picture;
    };
    EXPECT_TRUE(drawn().rgb == plain.rgb) << "never touched: the chooser as it always was";
    // Both pictures must have the same size and r must lie inside them: the bytes are read without
    // a bounds check.
    const auto changed_at = [&](const RgbImage& a, const RgbImage& b, const Rect& r) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                for (int k = 0; k < 3; ++k)
                    if (a.rgb[(std::size_t(y) * a.width + x) * 3 + k] != b.rgb[(std::size_t(y) * b.width + x) * 3 + k])
                        return true;
        return false;
    };
    c.tap(1, ON_NOTHING);
    const RgbImage touched = drawn();
    EXPECT_TRUE(changed_at(plain, touched, EXIT_BUTTON));
    c.down(2, BUTTON);
    const RgbImage counting = drawn();
    EXPECT_TRUE(changed_at(touched, counting, EXIT_BUTTON)) << "3 in place of the X";
    c.wait(EXIT_HOLD_MS);
    c.up(2, BUTTON);
    const RgbImage offered = drawn();
    for (std::size_t n = 0; n < EXIT_TARGETS; ++n)
        EXPECT_TRUE(changed_at(touched, offered, c.exit.targets()[n])) << "target " << n + 1;
    c.tap(3, c.target(0));
    const RgbImage one_tapped = drawn();
    EXPECT_TRUE(changed_at(offered, one_tapped, c.exit.targets()[0])) << "a target tapped goes";
    // The target now due looks just as before: the turn passing to it is not drawn.
    EXPECT_FALSE(changed_at(offered, one_tapped, c.exit.targets()[1]));
}

}  // namespace
}  // namespace playkit::session
