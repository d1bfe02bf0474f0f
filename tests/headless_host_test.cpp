/*
 * Checks the scripted host on virtual time: the tests poll keys through a Program and compare what
 * arrives, and when, with a key script. Polls and pauses move the host's clock, so exact tick
 * counts can be asserted without real waiting. Each host is declared before the Program that uses
 * it and so outlives it.
 */
#include <string>
#include <vector>

#include "test_support.hpp"

namespace playkit::testing {
namespace {

// Polls n times and returns what each poll gave.
std::vector<KeyText> poll_times(Program& program, int n)
{
    std::vector<KeyText> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(poll_key(program));
    return keys;
}

TEST(HeadlessHost, EmptyPollsCostHalfAMillisecondEach)
{
    HeadlessHost host;
    Program program{host};
    // The keys are dropped here; only the clock the polls moved on is of interest.
    poll_times(program, 7000);
    EXPECT_EQ(host.now().count, 7000 * TICKS_PER_POLL);
    EXPECT_NEAR(double(host.now().count) / TICKS_PER_SECOND, 3.5, 0.01);
}

TEST(HeadlessHost, AWaitingToyGetsKeysAtOnceButADrainGetsNone)
{
    HeadlessHost host(script("a b"));
    Program program{host};
    EXPECT_EQ(poll_key(program), KeyText::of_character('a'));  // waiting: at once
    EXPECT_TRUE(poll_key(program).empty());                    // a drain right after a key
    EXPECT_EQ(poll_key(program), KeyText::of_character('b'));  // the next wait
    EXPECT_TRUE(poll_key(program).empty());
    EXPECT_TRUE(poll_key(program).empty());
}

// Keys joined by "+" come out on successive polls, without the empty poll that separates
// blank-separated keys.
TEST(HeadlessHost, GroupsEnterTheBufferTogether)
{
    HeadlessHost host(script("a+shift-tab+c"));
    Program program{host};
    const auto keys = poll_times(program, 4);
    EXPECT_EQ(keys[0], KeyText::of_character('a'));
    EXPECT_EQ(keys[1], KeyText(Key::extended(scan::SHIFT_TAB)));
    EXPECT_EQ(keys[2], KeyText::of_character('c'));
    EXPECT_TRUE(keys[3].empty());
}

TEST(HeadlessHost, WaitLetsTimePassWithNoKey)
{
    HeadlessHost host(script("a wait:100 b"));
    Program program{host};
    EXPECT_EQ(poll_key(program), KeyText::of_character('a'));
    const Ticks after_a = host.now();
    KeyText key;
    while ((key = poll_key(program)).empty()) {
    }
    EXPECT_EQ(key, KeyText::of_character('b'));
    EXPECT_GE((host.now() - after_a).count, TICKS_PER_SECOND / 10);
    // A key is seen only at a poll, so the wait may overshoot its 100 ms; two polls of slack allow
    // for that.
    EXPECT_LT((host.now() - after_a).count, TICKS_PER_SECOND / 10 + 2 * TICKS_PER_POLL);
}

TEST(HeadlessHost, StopAndTheLimitEndTheRun)
{
    HeadlessHost stopping(script("a stop b"));
    Program program{stopping};
    EXPECT_EQ(poll_key(program), KeyText::of_character('a'));
    poll_key(program);  // a drain: no key would arrive, so no stop either
    EXPECT_THROW(poll_key(program), RunStopped);

    HeadlessOptions options;
    // Nine polls stay below this limit of ten polls' ticks; the tenth reaches it and must throw.
    options.limit = Ticks{10 * TICKS_PER_POLL};
    HeadlessHost limited({}, options);
    Program idle{limited};
    poll_times(idle, 9);
    EXPECT_THROW(poll_key(idle), RunStopped);
}

TEST(HeadlessHost, BadScriptTokensAreNamed)
{
    // Among these, "a+" lacks its second key, and "a+nosuch" shows that one bad member spoils a
    // whole group.
    for (const char* bad : {"bogus", "a+", "wait:x", "f13", "ext:256", "a+nosuch"}) {
        std::string error;
        EXPECT_FALSE(parse_key_script(bad, error)) << bad;
        EXPECT_NE(error.find("key script"), std::string::npos) << bad;
    }
    std::string error;
    // Blanks part the tokens, so the lone "," and "+" count as keys of their own among the 27.
    auto parsed = parse_key_script(
        "a , 5 space esc enter tab backspace shift-tab home up pgup left right end down "
        "pgdn ins del f1 f10 f11 f12 plus + code:200 ext:59",
        error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->size(), 27u);
}

TEST(HeadlessHost, ClockTextsFollowVirtualTimeWithTheCarryRule)
{
    struct Case {
        TimeOfDay start;
        double seconds_later;
        const char* time;
        const char* date;
    };
    // The last field of the start time is hundredths: 49 is dropped, 50 adds a second. That carry
    // runs through minutes and hours but stops at 24:00:00 with the date unchanged, while time
    // that really passes midnight moves the date, here to the leap day.
    const Case cases[] = {
        {{2024, 3, 5, 9, 15, 30, 0}, 0, "09:15:30", "03-05-2024"},
        {{2024, 3, 5, 9, 15, 30, 49}, 0, "09:15:30", "03-05-2024"},
        {{2024, 3, 5, 9, 15, 30, 50}, 0, "09:15:31", "03-05-2024"},
        {{2024, 3, 5, 9, 59, 59, 50}, 0, "10:00:00", "03-05-2024"},
        {{2024, 3, 5, 23, 59, 59, 60}, 0, "24:00:00", "03-05-2024"},
        {{2024, 2, 28, 23, 59, 59, 0}, 2, "00:00:01", "02-29-2024"},
    };
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.start_time = c.start;
        HeadlessHost host({}, options);
        Program program{host};
        // The pause moves the virtual clock on before either text is read.
        host.pause(program.screen, program.keyboard, Ticks{std::int64_t(c.seconds_later * TICKS_PER_SECOND)});
        EXPECT_EQ(clock_time_text(program), c.time);
        EXPECT_EQ(clock_date_text(program), c.date);
    }
}

TEST(HeadlessHost, PrintScreenStatusIsAValueTheHostKeeps)
{
    HeadlessHost host;
    Program program{host};
    EXPECT_EQ(host.print_screen_status(), 0);
    set_print_screen_lock(program, 1);
    EXPECT_EQ(host.print_screen_status(), 1);
    set_print_screen_lock(program, 0);
    EXPECT_EQ(host.print_screen_status(), 0);
}

}  // namespace
}  // namespace playkit::testing
