// The doodle pads run whole from key scripts, their pictures checked pixel by
// pixel against strokes built here by hand; and move_pen on its own.
#include <string>
#include <vector>

#include "doodlepad/doodlepad.hpp"
#include "test_support.hpp"

namespace playkit::testing {
namespace {

using doodlepad::DRAW_PAD;
using doodlepad::PadValues;
using doodlepad::SCRIBBO_PAD;

// One drawing program and what its screen must look like. The width and height size the expected
// picture, so they have to agree with the frame the program shows in `mode`.
struct Pad {
    const char* name;
    ToyMain main;
    ScreenMode mode;
    int width;
    int height;
};
// The pen starts at (320, 200) and is held to 1..638 by 1..398. That is one pixel inside the
// picture, so the 3×3 marker around it fits even in a corner.
const Pad DRAW{"draw", doodlepad::draw_main, ScreenMode::two_colour_tall, 640, 400};
// Half the height of the other pad: the pen starts at (320, 100) and its lowest row is 198.
const Pad SCRIBBO{"scribbo", doodlepad::scribbo_main, ScreenMode::two_colour, 640, 200};

// A horizontal, vertical or 45-degree run of pixels, both ends included.
struct Stroke {
    // May equal `to`, which makes the stroke a single point.
    Pixel from;
    Pixel to;
};

// The sign of to - from, used as the step per pixel along one axis. Going from 320 to 313 gives
// -1, and equal ends give 0, which holds that coordinate still.
int direction(int from, int to)
{
    return to > from ? 1 : to < from ? -1 : 0;
}

// The picture a run should leave: its strokes in colour 1, the 3×3 marker at
// `marker`, everything else colour 0.
Framebuffer expected_picture(const Pad& pad, const std::vector<Stroke>& strokes, Pixel marker)
{
    Framebuffer picture(pad.width, pad.height);
    for (const Stroke& stroke : strokes) {
        const int dx = direction(stroke.from.x, stroke.to.x);
        const int dy = direction(stroke.from.y, stroke.to.y);
        Pixel p = stroke.from;
        // Set before the loop, so that a stroke whose ends are equal still leaves its one pixel.
        picture.set(p.x, p.y, 1);
        // The walk ends when p lands exactly on `to`, so other slopes must not be used: from (0,0)
        // to (2,1) it would go through (1,1) and (2,2) and never meet its end.
        while (p != stroke.to) {
            p.x += dx;
            p.y += dy;
            picture.set(p.x, p.y, 1);
        }
    }
    // Drawn after the strokes because the marker covers them. At (638, 398) it fills columns 637
    // to 639 and rows 397 to 399, the last ones of a 640×400 picture.
    for (int y = marker.y - 1; y <= marker.y + 1; ++y)
        for (int x = marker.x - 1; x <= marker.x + 1; ++x)
            picture.set(x, y, 1);
    return picture;
}

::testing::AssertionResult same_pixels(const Framebuffer& actual, const Framebuffer& expected)
{
    // Sizes are compared first because the loops below take their bounds from `actual` and read
    // both pictures with them.
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return ::testing::AssertionFailure() << "picture is " << actual.width() << "x" << actual.height()
                                             << ", expected " << expected.width() << "x" << expected.height();
    // Counts all mismatches, while the message lists the first eight. In the condition below,
    // ++differences must stay last, so that it runs just for pixels that differ.
    int differences = 0;
    std::string shown;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.at(x, y) != expected.at(x, y) && ++differences <= 8)
                shown += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                         std::to_string(actual.at(x, y)) + ";";
    if (differences == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " pixels differ:" << shown;
}

// Puts a space after each copy, so another key name can be appended directly: repeat("right", 2) +
// "stop" is "right right stop".
std::string repeat(const std::string& key, int times)
{
    std::string keys;
    for (int i = 0; i < times; ++i)
        keys += key + " ";
    return keys;
}

struct Scenario {
    std::string keys;  // ends with "stop": the picture is taken as it stands
    // The lines left on the page, without the marker.
    std::vector<Stroke> strokes;
    // Where the pen ends up, which is the marker's centre. The marker shows whether the pen is up
    // or down.
    Pixel marker;
};

// Each scenario gets a host and a run of its own, so its keys start from the pad's first position,
// step 7 and a lowered pen.
void expect_scenarios(const Pad& pad, const std::vector<Scenario>& scenarios)
{
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(std::string(pad.name) + ": " + scenario.keys);
        HeadlessHost host(script(scenario.keys));
        const RunResult result = run_toy(host, pad.main);
        // A run that reaches "stop" is reported as stopped. If the program ended by itself
        // instead, the message gives its status.
        EXPECT_TRUE(result.stopped) << "ended with status " << result.status;
        // Pixels of another mode would not be worth comparing. ASSERT leaves this function, so the
        // scenarios that follow are not run either.
        ASSERT_EQ(host.last_frame().mode, pad.mode);
        EXPECT_TRUE(same_pixels(host.last_frame().pixels, expected_picture(pad, scenario.strokes, scenario.marker)));
    }
}

// ---- The doodle loop -----------------------------------------------------------

TEST(DoodlePad, PenDownMovesDrawTheirLinesBehindTheMarker)
{
    // clang-format off
    expect_scenarios(DRAW, {
        {"stop", {}, {320, 200}},
        // 8 pixels including both ends; the marker covers the last two.
        {"right stop", {{{320, 200}, {327, 200}}}, {327, 200}},
        {"right right down down left left up up stop",
         {{{320, 200}, {334, 200}}, {{334, 200}, {334, 214}}, {{334, 214}, {320, 214}}, {{320, 214}, {320, 200}}},
         {320, 200}},
        {"pgdn pgdn pgup stop", {{{320, 200}, {334, 214}}, {{334, 214}, {341, 207}}}, {341, 207}},
        // PgDn's key text is NUL and "Q": it moves and does not end the program.
        {"pgdn stop", {{{320, 200}, {327, 207}}}, {327, 207}},
        {"home end stop", {{{320, 200}, {313, 193}}, {{313, 193}, {306, 200}}}, {306, 200}},
    });
    // clang-format on
}

// The step is twice the digit less one, with 0 counting as ten: 4 gives 7, the step a pad starts
// with, and 0 gives 19.
TEST(DoodlePad, DigitsSetTheStep)
{
    struct Case {
        const char* keys;
        int step;
    };
    const Case cases[] = {
        // clang-format off
        {"1", 1}, {"2", 3}, {"3", 5}, {"4", 7}, {"5", 9}, {"6", 11}, {"7", 13}, {"8", 15}, {"9", 17}, {"0", 19},
        {"9 2", 3},  // the last digit counts
    };
    for (const Case& c : cases)
        expect_scenarios(DRAW, {{std::string(c.keys) + " right stop", {{{320, 200}, {320 + c.step, 200}}},
                                 {320 + c.step, 200}}});
    // clang-format on
}

// In the second row the two moves with the pen up reach x = 334 without a line, and the third,
// with the pen down, draws from there to 341.
TEST(DoodlePad, SpaceLiftsAndLowersThePen)
{
    expect_scenarios(DRAW, {
                               // clang-format off
        {"space stop", {}, {320, 200}},
        {"space right right space right stop", {{{334, 200}, {341, 200}}}, {341, 200}},
        // Across an existing line with the pen up, and then along it a pixel
        // at a time: the line comes back whole wherever the marker was.
        {"right right space left down down stop", {{{320, 200}, {334, 200}}}, {327, 214}},
        {"right right space 1 left left left left stop", {{{320, 200}, {334, 200}}}, {330, 200}},
    });
    // clang-format on
}

// After "right esc" the line is gone but the pen is still at 327, so the next stroke starts there
// and not at the pad's starting point.
TEST(DoodlePad, EscapeClearsThePageAndKeepsThePen)
{
    expect_scenarios(DRAW, {
                               // clang-format off
        {"right esc stop", {}, {327, 200}},
        {"right esc down stop", {{{327, 200}, {327, 207}}}, {327, 207}},
        // Step 5 and the lifted pen survive the clearing.
        {"3 space esc right space right stop", {{{325, 200}, {330, 200}}}, {330, 200}},
    });
    // clang-format on
}

// The single right at the end checks three things at once: its line starts at 320, so the pen has
// not moved; it ends at 327, so the step is still 7; and it is drawn, so the pen is still down.
TEST(DoodlePad, OtherKeysChangeNothing)
{
    expect_scenarios(DRAW, {
                               // clang-format off
        {"a Z enter tab , backspace code:1 right stop", {{{320, 200}, {327, 200}}}, {327, 200}},
    });
    // clang-format on
}

// An extended key that moves nothing still runs the movement steps: with the
// pen down it draws the point under the pen, seen once the marker leaves.
TEST(DoodlePad, ExtendedKeysWithoutADirectionDrawThePointUnderThePen)
{
    // The space lifts the pen so that right adds no line. The marker then covers columns 326 to
    // 328, which leaves the point at 320 in view.
    for (const char* key : {"f1", "ins", "del", "shift-tab", "ext:76"})
        expect_scenarios(DRAW, {{std::string(key) + " space right stop", {{{320, 200}, {320, 200}}}, {327, 200}}});
}

TEST(DoodlePad, ThePenStopsAtTheEdgesAndSlidesAlongThem)
{
    // 17 steps of 19 make 323, which would take x from 320 to 643, so the last one is cut short at
    // 638. Sixteen would stop at 624.
    const std::string to_right_edge = "0 space " + repeat("right", 17);  // pen up at (638, 200)
    // clang-format off
    expect_scenarios(DRAW, {
        {to_right_edge + "space 4 pgup pgup stop", {{{638, 186}, {638, 200}}}, {638, 186}},
        // Right at the bound draws the point under the pen.
        {to_right_edge + "space right space 4 left stop", {{{638, 200}, {638, 200}}}, {631, 200}},
        {"0 space " + repeat("home", 20) + "stop", {}, {1, 1}},
        {"0 space " + repeat("pgdn", 25) + "stop", {}, {638, 398}},
    });
    // Fourteen downs of 7 cover the 98 rows from 100 to 198, and the last two change nothing. In
    // the third row the pen stops at the bottom first and then slides right to the corner.
    expect_scenarios(SCRIBBO, {
        {"stop", {}, {320, 100}},
        {repeat("down", 16) + "stop", {{{320, 100}, {320, 198}}}, {320, 198}},
        {"0 space " + repeat("pgdn", 20) + "stop", {}, {638, 198}},
    });
    // clang-format on
}

// Taps are aimed from the pen wherever it has gone, Escape and the edges included.
TEST(DoodlePad, AimsTapsFromThePenAtEveryPoll)
{
    struct Case {
        const Pad& pad;
        const char* keys;
        Pixel pen;
    };
    // In the last row six steps of 19 make 114: x goes from 320 to 434, while y would reach 214
    // and is held at 198.
    const Case cases[] = {{DRAW, "space stop", {320, 200}},
                          {DRAW, "right right down esc stop", {334, 207}},
                          {SCRIBBO, "0 pgdn pgdn pgdn pgdn pgdn pgdn stop", {434, 198}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pad.name) + ": " + c.keys);
        HeadlessHost host(script(c.keys));
        std::optional<Pixel> last_aim;
        // Stays true if no poll happens at all; the check that last_aim has a value covers that
        // case.
        bool aimed_every_poll = true;
        // Has to be set before the run. Each poll overwrites last_aim, so what remains is the aim
        // at the last one, and a single poll without an aim turns the flag false for good.
        host.on_poll = [&](const Screen&, const KeyboardBuffer& keys) {
            last_aim = keys.tap_origin();
            aimed_every_poll = aimed_every_poll && last_aim.has_value();
        };
        EXPECT_TRUE(run_toy(host, c.pad.main).stopped);
        EXPECT_TRUE(aimed_every_poll);
        // ASSERT, because the lines below read through the optional.
        ASSERT_TRUE(last_aim);
        EXPECT_EQ(last_aim->x, c.pen.x);
        EXPECT_EQ(last_aim->y, c.pen.y);
    }
}

TEST(DoodlePad, QOrLowerQEndsWithStatusZeroInTheStartMode)
{
    struct Case {
        const Pad& pad;
        const char* keys;
    };
    const Case cases[] = {{DRAW, "q"}, {DRAW, "Q"}, {DRAW, "right space esc q"}, {SCRIBBO, "q"}, {SCRIBBO, "down Q"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pad.name) + ": " + c.keys);
        HeadlessOptions options;
        // These scripts have no "stop", so the limit bounds the run of a pad that does not leave
        // on its quit key.
        options.limit = Ticks{5 * TICKS_PER_SECOND};
        HeadlessHost host(script(c.keys), options);
        // Built here instead of going through run_toy, so that the program's screen can still be
        // looked at after the exception.
        Program program{host};
        // Not a status the test accepts, so the check below also fails when the pad leaves in
        // another way.
        int status = -1;
        // The main routine is expected to leave by throwing ProgramEnded. Returning or being
        // stopped counts as a failure.
        try {
            c.pad.main(program);
            ADD_FAILURE() << "the main routine returned";
        } catch (const ProgramEnded& ended) {
            status = ended.status;
        } catch (const RunStopped&) {
            ADD_FAILURE() << "still running at the end of the script";
        }
        EXPECT_EQ(status, 0);
        // This is the state the program leaves behind, whereas last_frame is the picture last
        // shown, so the two modes differ here.
        EXPECT_EQ(program.screen.mode, ScreenMode::text);
        EXPECT_EQ(host.last_frame().mode, c.pad.mode);  // the pad was shown before the end
    }
}

// ---- move_pen --------------------------------------------------------------------

TEST(DoodleMovePen, MovesByTheStepAndClampsEachCoordinate)
{
    struct Case {
        const char* what;
        std::uint8_t scan_code;
        std::int16_t step;
        const PadValues& pad;
        // The pen before the move. y grows downwards, so up subtracts the step.
        std::int16_t x, y;
        std::int16_t expected_x, expected_y;
    };
    // The clamped rows show that one coordinate being held does not hold the other: from (635, 50)
    // PgUp with step 7 would give (642, 43) and ends at (638, 43). The last four keys have no
    // direction and must leave both coordinates alone.
    const Case cases[] = {
        {"home", scan::HOME, 7, DRAW_PAD, 320, 200, 313, 193},
        {"up", scan::UP, 7, DRAW_PAD, 320, 200, 320, 193},
        {"pgup", scan::PAGE_UP, 7, DRAW_PAD, 320, 200, 327, 193},
        {"left", scan::LEFT, 7, DRAW_PAD, 320, 200, 313, 200},
        {"right", scan::RIGHT, 7, DRAW_PAD, 320, 200, 327, 200},
        {"end", scan::END, 7, DRAW_PAD, 320, 200, 313, 207},
        {"down", scan::DOWN, 7, DRAW_PAD, 320, 200, 320, 207},
        {"pgdn", scan::PAGE_DOWN, 7, DRAW_PAD, 320, 200, 327, 207},
        {"step 1", scan::RIGHT, 1, DRAW_PAD, 320, 200, 321, 200},
        {"step 19", scan::END, 19, DRAW_PAD, 320, 200, 301, 219},
        {"left past the edge", scan::LEFT, 7, DRAW_PAD, 3, 50, 1, 50},
        {"slides up the right edge", scan::PAGE_UP, 7, DRAW_PAD, 638, 50, 638, 43},
        {"short of the right edge", scan::PAGE_UP, 7, DRAW_PAD, 635, 50, 638, 43},
        {"up past the top", scan::UP, 7, SCRIBBO_PAD, 100, 5, 100, 1},
        {"into the top left corner", scan::HOME, 19, DRAW_PAD, 3, 3, 1, 1},
        {"down in draw", scan::DOWN, 7, DRAW_PAD, 100, 195, 100, 202},
        {"down to draw's bottom", scan::DOWN, 7, DRAW_PAD, 100, 395, 100, 398},
        {"down to scribbo's bottom", scan::DOWN, 7, SCRIBBO_PAD, 100, 195, 100, 198},
        {"slides along scribbo's bottom", scan::PAGE_DOWN, 19, SCRIBBO_PAD, 600, 198, 619, 198},
        {"into the bottom right corner", scan::PAGE_DOWN, 19, DRAW_PAD, 636, 396, 638, 398},
        {"f1", scan::F1, 7, DRAW_PAD, 320, 200, 320, 200},
        {"insert", scan::INSERT, 7, DRAW_PAD, 320, 200, 320, 200},
        {"keypad centre", scan::CENTRE, 7, DRAW_PAD, 320, 200, 320, 200},
        {"alt-f12", scan::ALT_F12, 7, DRAW_PAD, 320, 200, 320, 200},
    };
    for (const Case& c : cases) {
        // Copies, because move_pen changes the coordinates it is given in place.
        std::int16_t x = c.x;
        std::int16_t y = c.y;
        doodlepad::move_pen(KeyText(Key::extended(c.scan_code)), c.step, x, y, c.pad.pen_range);
        EXPECT_EQ(x, c.expected_x) << c.what;
        EXPECT_EQ(y, c.expected_y) << c.what;
    }
}

// The distance is an exact multiple of the step, 100 + 14 × 7 = 198, so the fourteenth press lands
// on the bound without being cut short.
TEST(DoodleMovePen, FourteenDownsReachScribbosBottomAndStayThere)
{
    std::int16_t x = SCRIBBO_PAD.start_x;
    std::int16_t y = SCRIBBO_PAD.start_y;
    const KeyText down(Key::extended(scan::DOWN));
    for (int press = 1; press <= 14; ++press)
        doodlepad::move_pen(down, 7, x, y, SCRIBBO_PAD.pen_range);
    EXPECT_EQ(y, 198);
    // The fifteenth press would give 205 and is the one that needs the clamp.
    doodlepad::move_pen(down, 7, x, y, SCRIBBO_PAD.pen_range);
    EXPECT_EQ(y, 198);
    EXPECT_EQ(x, 320);
}

}  // namespace
}  // namespace playkit::testing
