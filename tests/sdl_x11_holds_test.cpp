// What the SDL host says about its X11 holds, and which monitor it goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/monitors.hpp"
#include "sdl/x11/x11_hold_report.hpp"

namespace playkit::sdl {
namespace {

// Multiplies before dividing, so that whole-number division does not drop a part of a second
// early: ms(50) is 50 * TICKS_PER_SECOND / 1000.
Ticks ms(std::int64_t count)
{
    return Ticks{count * TICKS_PER_SECOND / 1000};
}

// `says` does not own its text, which must outlive the call of run. A c_str() of a temporary
// written inside that call's arguments does, since temporaries last until the full expression
// ends.
struct Step {
    Ticks at;
    HoldAttempt attempt;
    const char* says;  // a part of the line written, or "" for none
};

// Runs the attempts in order and checks each one's line.
void run(const char* name, const std::vector<Step>& steps)
{
    // One report for all the steps of a run, because what it says depends on the attempts before;
    // each run starts with a fresh one.
    X11HoldReport report;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string line = report.after_attempt(steps[i].attempt, steps[i].at);
        const std::string want = steps[i].says;
        // No line expected needs a comparison of its own: find("") succeeds in any string, so the
        // search below would let an unwanted line pass.
        if (want.empty())
            EXPECT_EQ(line, "") << name << ", attempt " << i;
        else
            EXPECT_NE(line.find(want), std::string::npos) << name << ", attempt " << i << ": " << line;
    }
}

// Each run plays a history of attempts at given times. A missing hold is told once and not at
// every attempt, and times count from the run's own start.
TEST(SdlX11HoldReport, OneLineWhereAHoldIsMissingOrTakenAndNoneWhereAllIsHeld)
{
    // An attempt with default values stands for both grabs granted and nothing having taken them.
    const HoldAttempt held{};
    const HoldAttempt keyboard_elsewhere{GrabAnswer::held_by_other, GrabAnswer::granted, ""};
    const HoldAttempt both_elsewhere{GrabAnswer::held_by_other, GrabAnswer::held_by_other, ""};
    const HoldAttempt not_shown{GrabAnswer::not_viewable, GrabAnswer::not_viewable, ""};
    const HoldAttempt popped_up{GrabAnswer::granted, GrabAnswer::granted, window_took("Updates")};

    run("everything held, again and again", {{ms(0), held, ""}, {ms(500), held, ""}, {ms(9000), held, ""}});
    run("keyboard held by another client at the start, then let go",
        {{ms(0), keyboard_elsewhere, "could not hold the keyboard: another program holds it"},
         {ms(50), keyboard_elsewhere, ""},
         {ms(100), held, ""},
         {ms(600), held, ""}});
    run("both grabs held elsewhere: one line naming both",
        {{ms(0), both_elsewhere, "nor the mouse pointer"}, {ms(50), both_elsewhere, ""}});
    // The first attempt starts the grace, so at 500 ms nothing is said yet; once the hold is
    // granted, nothing needs saying even though the grace is over.
    run("a window not shown yet is given a moment",
        {{ms(0), not_shown, ""}, {ms(500), not_shown, ""}, {NOT_SHOWN_GRACE + ms(400), held, ""}});
    run("a window still not shown after that moment",
        {{ms(0), not_shown, ""}, {NOT_SHOWN_GRACE, not_shown, "the window manager has not shown"}});
    // Both grabs stay granted while the other window has the focus, so the return at 2900 ms is
    // silent; the runs below, where the keyboard itself was lost, expect the held-again line.
    run("a window that pops up is named once", {{ms(0), held, ""},
                                                {ms(900), popped_up, "the window \"Updates\" took the focus"},
                                                {ms(1900), popped_up, ""},
                                                {ms(2900), held, ""}});
    // Differs from `keyboard_elsewhere` only in saying who took it: this is the attempt that
    // notices the loss, and the later ones merely find the keyboard still held.
    const HoldAttempt grabbed{GrabAnswer::held_by_other, GrabAnswer::granted, program_took()};
    run("another program's grab, then the keyboard back: the taking, then held again",
        {{ms(0), held, ""},
         {ms(900), grabbed, "another program took the keyboard"},
         {ms(950), keyboard_elsewhere, ""},
         {ms(1000), held, held_again_line().c_str()},
         {ms(2000), held, ""}});
    // The grace counts from the taking at 900 ms, not from the run's start: one millisecond before
    // 900 ms + TAKE_BACK_GRACE is silent, and that very moment brings the line. It is not repeated
    // at 5000 ms, and the return at 6000 ms is still announced.
    run("another program's grab kept: why, after a moment, once",
        {{ms(0), held, ""},
         {ms(900), grabbed, "another program took the keyboard"},
         {ms(900) + TAKE_BACK_GRACE - ms(1), keyboard_elsewhere, ""},
         {ms(900) + TAKE_BACK_GRACE, keyboard_elsewhere, "could not take the keyboard back: another program holds it"},
         {ms(5000), keyboard_elsewhere, ""},
         {ms(6000), held, held_again_line().c_str()}});
    // The first attempt already names a window, but no hold had been granted before it, so there
    // was nothing to take.
    run("what takes the holds before they were ever held is not a taking",
        {{ms(0), {GrabAnswer::not_viewable, GrabAnswer::granted, window_took("x")}, ""}, {ms(50), held, ""}});
}

// Another program's title is quoted, shortened and escaped by the hosts' one
// printable(); here only that the report goes through it with a title's length.
TEST(SdlX11HoldReport, OtherProgramsTitlesAreQuotedSafely)
{
    EXPECT_EQ(window_took("Software Updater"), "the window \"Software Updater\" took the focus");
    // The escape byte comes out as the four characters \x1b and the quote gets a backslash, so a
    // title can neither steer a terminal nor end its own quotes.
    EXPECT_EQ(window_took("a\x1b[2J\"b"), "the window \"a\\x1b[2J\\\"b\" took the focus");
    // 60 of the 70 bytes are kept and the other 10 are counted in the text.
    EXPECT_EQ(window_took(std::string(70, 'x')),
              "the window \"" + std::string(60, 'x') + "... (10 more bytes)\" took the focus");
}

// A monitor holds its left and top edges but not its right and bottom ones: x 1919 is on the
// first, 1920 on the second, and 3840 (1920 + 1920) is past both. The third ends at y 1080 + 1024
// = 2104, so 2103 is its last row.
TEST(SdlMonitors, TheToyGoesOnThePointersMonitorElseThePrimary)
{
    // Two monitors side by side, the right one primary, and a third below.
    const std::vector<Monitor> monitors = {{Area{0, 0, 1920, 1080}, false, false, 0},
                                           {Area{1920, 0, 1920, 1080}, true, false, 1},
                                           {Area{0, 1080, 1280, 1024}, false, false, 2}};
    struct Case {
        int x, y;
        std::size_t monitor;
    };
    const Case cases[] = {{10, 10, 0},
                          {1919, 1079, 0},
                          {1920, 0, 1},
                          {3839, 500, 1},
                          {100, 1080, 2},
                          {1279, 2103, 2},
                          {1280, 1500, 1} /* in no monitor: the primary */,
                          {-5, -5, 1},
                          {3840, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(monitor_at(monitors, c.x, c.y), c.monitor) << c.x << "," << c.y;
    // With no primary to fall back on, a pointer outside both gets the first monitor.
    const std::vector<Monitor> no_primary = {{Area{0, 0, 800, 600}, false, false, 0},
                                             {Area{800, 0, 800, 600}, false, false, 1}};
    EXPECT_EQ(monitor_at(no_primary, 5000, 5000), 0u);
}

// Monitors as an X server lists them with outputs that overlap: two side by
// side and the screen spanning both (as Xvfb, or RandR's own monitor of the
// whole screen, lists it), a mirror, a larger mirror, one overlapping.
TEST(SdlMonitors, NoCoverLiesOverTheToysMonitor)
{
    // `left` and `right` only touch at x 1280, which is no overlap, while `both` spans the two
    // exactly.
    const Area left{0, 0, 1280, 1024}, right{1280, 0, 1280, 1024}, both{0, 0, 2560, 1024};
    // `overlapping` shares x 1000 to 1279 with `left`; `below` starts at y 1024, where `left`
    // ends, yet the 1080 rows of `wide_mirror` reach into it.
    const Area wide_mirror{0, 0, 1920, 1080}, overlapping{1000, 0, 1280, 1024}, below{0, 1024, 1280, 1024};
    struct Case {
        const char* what;
        std::vector<Area> areas;
        std::size_t primary;
        int pointer_x, pointer_y;
        std::size_t toy;
        std::vector<std::size_t> covered;
    };
    // Where several areas hold the pointer, the smaller one is the toy's: at 100,100 with {both,
    // left, right} it is 1. Then `both` gets no cover, as it would lie over the toy, and only 2 is
    // covered. Of two equal areas just the first is covered, so {left, right, right} gives {1}.
    const Case cases[] = {
        {"two outputs", {left, right}, 0, 100, 100, 0, {1}},
        {"the spanning monitor listed first, primary", {both, left, right}, 0, 100, 100, 1, {2}},
        {"the spanning monitor listed last", {left, right, both}, 0, 2000, 100, 1, {0}},
        {"the pointer nowhere, the spanning monitor primary", {both, left, right}, 0, 9000, 9000, 1, {2}},
        {"a mirror", {left, left, right}, 0, 100, 100, 0, {2}},
        {"a mirror of the other monitor", {left, right, right}, 0, 100, 100, 0, {1}},
        {"a larger mirror", {wide_mirror, left, below}, 0, 100, 100, 1, {2}},
        {"overlapping outputs", {left, overlapping, below}, 0, 2000, 100, 1, {2}},
        {"one monitor", {left}, 0, 100, 100, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<Monitor> monitors;
        for (std::size_t i = 0; i < c.areas.size(); ++i)
            monitors.push_back(Monitor{c.areas[i], i == c.primary, false, static_cast<int>(i)});
        // The pick goes on into monitors_to_cover, so a wrong monitor shows up in both checks.
        const std::size_t toy = monitor_at(monitors, c.pointer_x, c.pointer_y);
        EXPECT_EQ(toy, c.toy) << c.what;
        EXPECT_EQ(monitors_to_cover(monitors, toy), c.covered) << c.what;
    }
    // A window manager may take a monitor that overlaps another for the other.
    const std::vector<Monitor> spanned = {{left, false, false, 0}, {right, false, false, 1}, {both, true, false, 2}};
    EXPECT_TRUE(overlaps_another(spanned, 1));
    // Two equal areas do not count as overlapping, and `left` only touches them, so monitor 1
    // stands apart.
    const std::vector<Monitor> apart = {{left, true, false, 0}, {right, false, false, 1}, {right, false, false, 2}};
    EXPECT_FALSE(overlaps_another(apart, 1)) << "a mirror of the same size is the same monitor";
}

}  // namespace
}  // namespace playkit::sdl
