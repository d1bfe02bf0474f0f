/*
 * Calls the screen and drawing services on a program and checks what they leave behind: pixels,
 * the last point, the current colour, the colours and the error raised for a refused argument. Two
 * fixtures put the program into mode 1 or mode 2 before their tests, so those tests start drawing
 * at once, while tests on the plain fixture choose a mode themselves or do without one. The pixels
 * checked sit at edges where a different rounding, clipping or scaling would give another result.
 * The last table test builds its own host and program for each case and compares the whole screen
 * before and after a service.
 */
#include <cmath>
#include <functional>

#include "test_support.hpp"

namespace playkit::testing {
namespace {

// The pixels hold colour numbers 0 to 3, not the colours seen: palette and background come in only
// through shown_colour, so changing them leaves what pixel() returns alone.
struct FourColourTest : ProgramFixture {
    void SetUp() override { set_screen_mode(program, 1); }
    int pixel(int x, int y) const { return program.screen.pixels.at(x, y); }
};

TEST_F(ProgramFixture, ModeChangesSetTheDocumentedState)
{
    struct Case {
        int mode;
        int width, height, columns, default_colour;
    };
    // The cases run in turn on one program, so each change must also replace the last point and
    // current colour that the mode before it left. For mode 1 the last point is the centre, (160,
    // 100).
    const Case cases[] = {{1, 320, 200, 40, 3}, {2, 640, 200, 80, 1}, {4, 640, 400, 80, 1}};
    for (const Case& c : cases) {
        set_screen_mode(program, c.mode);
        EXPECT_EQ(program.screen.pixels.width(), c.width);
        EXPECT_EQ(program.screen.pixels.height(), c.height);
        EXPECT_EQ(program.screen.columns(), c.columns);
        EXPECT_EQ(last_point(program), (Pixel{c.width / 2, c.height / 2}));
        EXPECT_EQ(program.draw.current_colour, c.default_colour);
        EXPECT_EQ(program.cursor.row, 1);
    }
    set_screen_mode(program, 0);
    EXPECT_EQ(program.screen.columns(), 80);  // the text mode keeps its column count
    EXPECT_FATAL(set_screen_mode(program, 3), Error::illegal_function_call);
}

TEST_F(FourColourTest, TheSameModeAgainChangesNothing)
{
    // Neither these colours nor the pixel below may be reset: a mode change that cleared the
    // screen would turn the pixel from 2 to 0.
    set_colors(program, 5, 0);
    draw_line(program, at(1, 1), at(1, 1), 2, std::nullopt, LineKind::line);
    set_screen_mode(program, 1);
    EXPECT_EQ(pixel(1, 1), 2);
    EXPECT_EQ(program.screen.background, 5);
    EXPECT_EQ(program.screen.palette, 0);
}

TEST_F(FourColourTest, ColoursShowPaletteAndBackground)
{
    struct Case {
        int background, palette, colour, shown;
    };
    // Colour 0 shows the background itself. The others show twice their number, plus 1 for an odd
    // palette, plus 8 when the background has its 8 bit set: background 14, palette 1, colour 2
    // gives 4 + 1 + 8 = 13. Palette 2 counts as even, so 12, 2, 1 gives 2 + 8 = 10.
    const Case cases[] = {
        {0, 1, 0, 0}, {0, 1, 1, 3}, {0, 1, 2, 5},  {0, 1, 3, 7},  {0, 0, 1, 2},   {0, 0, 2, 4},
        {0, 0, 3, 6}, {9, 0, 0, 9}, {9, 0, 1, 10}, {9, 1, 3, 15}, {14, 1, 2, 13}, {12, 2, 1, 10},
    };
    for (const Case& c : cases) {
        set_colors(program, c.background, c.palette);
        EXPECT_EQ(shown_colour(program.screen, c.colour), c.shown) << c.background << "/" << c.palette;
    }
    EXPECT_FATAL(set_colors(program, 16, 0), Error::illegal_function_call);
    EXPECT_FATAL(set_colors(program, -1, 0), Error::illegal_function_call);
}

TEST_F(FourColourTest, HigherColoursDrawAsTheHighestAndBecomeTheCurrentColour)
{
    // Colour 9 is limited to 3, not masked: its low two bits alone would give 1. A negative colour
    // is refused instead of limited.
    draw_line(program, at(0, 0), at(3, 0), 9, std::nullopt, LineKind::line);
    EXPECT_EQ(pixel(3, 0), 3);
    EXPECT_EQ(program.draw.current_colour, 3);
    EXPECT_FATAL(draw_line(program, at(0, 0), at(3, 0), -1, std::nullopt, LineKind::line),
                 Error::illegal_function_call);
}

TEST_F(FourColourTest, PointsRoundHalvesToEvenAndRelativePointsAddToTheLastPoint)
{
    // 10.5 goes to 10 and 11.5 to 12, 2.5 to 2 and 3.5 to 4; rounding halves up would give 11 and
    // 3 for the x values.
    draw_line(program, at(10.5f, 11.5f), at(2.5f, 3.5f), 1, std::nullopt, LineKind::line);
    EXPECT_EQ(last_point(program), (Pixel{2, 4}));
    EXPECT_EQ(pixel(10, 12), 1);
    // With no start given, the line runs from the last point, (2, 4), and the step is added to
    // that same point: (2 + 5, 4 - 1) = (7, 3).
    draw_line(program, std::nullopt, step(5, -1), 2, std::nullopt, LineKind::line);
    EXPECT_EQ(last_point(program), (Pixel{7, 3}));
    EXPECT_EQ(pixel(7, 3), 2);
    // 40000 is past 32767, the largest signed 16-bit number, so it is an overflow and not a point
    // to be clipped.
    EXPECT_FATAL(draw_line(program, at(40000, 0), at(0, 0), 1, std::nullopt, LineKind::line), Error::overflow);
}

TEST_F(FourColourTest, LinesFarOffTheScreenAreClipped)
{
    draw_line(program, at(-30000, 100), at(30000, 100), 1, std::nullopt, LineKind::line);
    for (int x = 0; x < 320; ++x)
        EXPECT_EQ(pixel(x, 100), 1);
    // The box spans the screen's full height but ends at x = -10. Moving its corners to the
    // nearest screen edge instead of clipping it would paint column 0.
    draw_line(program, at(-500, -500), at(-10, 5000), 2, std::nullopt, LineKind::filled_box);
    EXPECT_EQ(pixel(0, 0), 0);
}

TEST_F(FourColourTest, CircleArgumentsAreChecked)
{
    EXPECT_FATAL(draw_circle(program, at(0, 0), -1, 1), Error::illegal_function_call);
    // One past the largest signed 16-bit number, so the error is overflow, where the negative
    // radius above is an illegal call.
    EXPECT_FATAL(draw_circle(program, at(0, 0), 32768, 1), Error::overflow);
    EXPECT_FATAL(draw_circle(program, at(0, 0), 5, -2), Error::illegal_function_call);
    EXPECT_FATAL(draw_circle(program, at(0, 0), 5, 1, 6.3f), Error::illegal_function_call);
    EXPECT_FATAL(draw_circle(program, at(0, 0), 5, 1, 0.0f, -6.3f), Error::illegal_function_call);
    // As a float, a full turn is slightly more than 2 pi in double precision, so a limit compared
    // in doubles without allowance would refuse it. The colour -1 is accepted too and leaves the
    // current colour at 3.
    draw_circle(program, at(100, 100), 5, -1, -6.2831855f, 6.2831855f);  // a full turn is accepted
    EXPECT_EQ(last_point(program), (Pixel{100, 100}));
    EXPECT_EQ(program.draw.current_colour, 3);
}

TEST_F(FourColourTest, CircleAspectSetsTheOtherRadius)
{
    // Default aspect 213/256: a radius of 40 across is round(40 * 213 / 256) = 33 high.
    draw_circle(program, at(100, 100), 40, 1);
    EXPECT_EQ(pixel(140, 100), 1);
    EXPECT_EQ(pixel(100, 67), 1);
    EXPECT_EQ(pixel(100, 133), 1);
    // An aspect above 1 makes the radius the vertical one: 256 / 2 = 128, so 20 across.
    draw_circle(program, at(200, 100), 40, 2, std::nullopt, std::nullopt, 2.0f);
    // The radius of 40 now runs upwards, 100 - 40 = 60, and 20 across reaches x = 220. Were 40
    // still the radius across, the ellipse would reach x = 240.
    EXPECT_EQ(pixel(200, 60), 2);
    EXPECT_EQ(pixel(220, 100), 2);
    EXPECT_EQ(pixel(240, 100), 0);
}

TEST_F(FourColourTest, DefaultAspectGivesRadius200AYRadiusOf166)
{
    // 200 * 213 / 256 = 166.4: the top of the circle is 166 above its centre
    // (214/256 would make it 167).
    draw_circle(program, at(160, 180), 200, 1);
    EXPECT_EQ(pixel(160, 14), 1);
    EXPECT_EQ(pixel(160, 13), 0);
}

struct TwoColourTest : ProgramFixture {
    void SetUp() override { set_screen_mode(program, 2); }
    int pixel(int x, int y) const { return program.screen.pixels.at(x, y); }
};

TEST_F(TwoColourTest, DefaultAspectIs107Of256)
{
    // 134 * 107 / 256 = 56.0 (106/256 would give 55, 108/256 57).
    draw_circle(program, at(320, 190), 134, 1);
    // 190 - 56 = 134 is the top row. A height of 55 would leave this pixel empty, and 57 would set
    // the one above it.
    EXPECT_EQ(pixel(320, 134), 1);
    EXPECT_EQ(pixel(320, 133), 0);
    EXPECT_EQ(pixel(454, 190), 1);
}

TEST_F(TwoColourTest, AWedgesRadiusLineEndsOnTheArcsEndPixel)
{
    // The arc ends at (46, 68); the point rounded from the angle is (48, 69).
    draw_circle(program, at(100, 50), 69, 1, -4.8636f, -3.8478f);
    EXPECT_EQ(pixel(46, 68), 1);
    EXPECT_EQ(pixel(47, 68), 1);
    EXPECT_EQ(pixel(48, 69), 0);
}

TEST_F(TwoColourTest, WedgesAreClosed)
{
    // A fill from inside a wedge stays inside it: its outline has no gap.
    // Radii 20 to 200 and spread angles, arcs of 0.6 radians or more.
    constexpr double golden = 0.6180339887498949;
    int wedges = 0;
    for (int radius = 20; radius <= 200; radius += 4) {
        for (int k = 1; k <= 40; ++k) {  // not 0: a start of -0 has no line
            // Multiples of the golden ratio, taken modulo 1, spread evenly over the turn without
            // random numbers, so a failure can be repeated.
            const double a = std::fmod(k * golden, 1.0) * 6.2831853;
            // The sweep lies between 0.6 and 5.6 radians, less than a full turn; the outer fmod
            // brings the end angle back into range, so b can be smaller than a.
            const double b = std::fmod(a + 0.6 + std::fmod(k * golden * golden, 1.0) * 5.0, 6.2831853);
            clear_screen(program);
            draw_circle(program, at(320, 100), float(radius), 1, -float(a), -float(b));
            // Adding a turn before the fmod keeps the sweep positive when b has wrapped. With a =
            // 5 and b = 1 it is 2.28, and the middle is 6.14.
            const double middle = a + std::fmod(b - a + 6.2831853, 6.2831853) / 2;
            const float seed_x = float(320 + 0.5 * radius * std::cos(middle));
            // The seed lies halfway out along the middle angle. Screen rows grow downwards, hence
            // the minus, and the vertical radius is scaled by 107/256 as the circle's is.
            const float seed_y = float(100 - 0.5 * std::round(radius * 107.0 / 256) * std::sin(middle));
            if (program.screen.pixels.at(int(std::lround(seed_x)), int(std::lround(seed_y))) != 0)
                continue;  // the seed is on a line of a narrow wedge
            flood_fill(program, at(seed_x, seed_y), 1);
            ++wedges;
            // Even at radius 200 the ellipse is 84 high and stays clear of the screen's edges, so
            // everything outside the wedge is one connected area. A fill that leaks out reaches
            // both corners.
            ASSERT_EQ(pixel(0, 0), 0) << "radius " << radius << ", angles -" << a << " and -" << b;
            ASSERT_EQ(pixel(639, 199), 0) << "radius " << radius << ", angles -" << a << " and -" << b;
        }
    }
    // 46 radii times 40 angle pairs make 1840 wedges; this bounds how many may be skipped for a
    // seed on a line.
    EXPECT_GT(wedges, 1500);
}

TEST_F(FourColourTest, FillDefaultsAndBorders)
{
    draw_line(program, at(10, 10), at(20, 20), 3, std::nullopt, LineKind::box);
    flood_fill(program, at(15, 15));  // fill 3, border 3: inside the box
    EXPECT_EQ(pixel(15, 15), 3);
    EXPECT_EQ(pixel(5, 5), 0);
    // A border of another colour than the box: the fill spreads over it.
    flood_fill(program, at(0, 0), 1, 2);
    // This pixel held 3 before: a fill stops only at its border colour and passes over other
    // colours.
    EXPECT_EQ(pixel(15, 15), 1);
    EXPECT_EQ(program.draw.current_colour, 1);
    flood_fill(program, at(-5, 400), 2);  // off the screen: nothing
    EXPECT_EQ(pixel(0, 199), 1);
}

TEST_F(FourColourTest, BlocksRoundTripAndCheckTheirArguments)
{
    draw_line(program, at(5, 5), at(7, 7), 2, std::nullopt, LineKind::filled_box);
    std::int16_t buffer[16] = {};
    get_block(program, at(5, 5), at(7, 7), buffer);
    put_block(program, at(100, 100), buffer, BlockAction::copy);
    for (int y = 100; y <= 102; ++y)
        for (int x = 100; x <= 102; ++x)
            EXPECT_EQ(pixel(x, y), 2);
    std::int16_t small[3] = {};
    // 10 by 10 pixels in four colours take at least 200 bits, and three words hold 48.
    EXPECT_FATAL(get_block(program, at(0, 0), at(9, 9), small), Error::illegal_function_call);
    // The buffer still holds the 3 by 3 block, of which only one pixel would fit here. A block is
    // refused as a whole, not clipped as lines are.
    EXPECT_FATAL(put_block(program, at(319, 199), buffer, BlockAction::copy), Error::illegal_function_call);
}

// A host shows the screen again only when its generation has moved on: every
// service that changes what is on the screen must move it.
TEST(ScreenChanges, EveryServiceThatChangesTheScreenMarksItChanged)
{
    using Call = std::function<void(Program&)>;
    struct Case {
        const char* what;
        Call before;  // brings the screen to where the service changes it
        Call service;
    };
    const Call four_colour = [](Program& p) { set_screen_mode(p, 1); };
    const Call text = [](Program& p) { set_screen_mode(p, 0); };
    const Case cases[] = {
        {"draw_line, a line", four_colour,
         [](Program& p) { draw_line(p, std::nullopt, at(10, 10), 3, std::nullopt, LineKind::line); }},
        {"draw_line, a box", four_colour,
         [](Program& p) { draw_line(p, at(5, 5), at(50, 50), 2, std::nullopt, LineKind::box); }},
        {"draw_line, a filled box", four_colour,
         [](Program& p) { draw_line(p, at(5, 5), at(50, 50), 1, std::nullopt, LineKind::filled_box); }},
        {"draw_circle, an ellipse", four_colour, [](Program& p) { draw_circle(p, at(100, 100), 20, 2); }},
        {"draw_circle, an arc", four_colour, [](Program& p) { draw_circle(p, at(100, 100), 20, 2, 0.0f, 1.5f); }},
        {"flood_fill", four_colour, [](Program& p) { flood_fill(p, at(5, 5), 2); }},
        {"put_block",
         [](Program& p) {
             set_screen_mode(p, 1);
             draw_line(p, at(0, 0), at(3, 3), 3, std::nullopt, LineKind::filled_box);
             std::int16_t block[16] = {};
             get_block(p, at(0, 0), at(3, 3), block);
             clear_screen(p);
             put_block(p, at(10, 10), block, BlockAction::copy);
         },
         [](Program& p) {
             // The block is read back from the screen, since the buffer filled during the setup is
             // local to it. The target area is empty after the clearing, so the copy shows.
             std::int16_t block[16] = {};
             get_block(p, at(10, 10), at(13, 13), block);
             put_block(p, at(200, 100), block, BlockAction::copy);
         }},
        {"run_drawing_commands, a move", four_colour, [](Program& p) { run_drawing_commands(p, "C2U10R10"); }},
        {"run_drawing_commands, a paint", four_colour, [](Program& p) { run_drawing_commands(p, "BU10P2,3"); }},
        {"print_text on a graphics screen", four_colour, [](Program& p) { print_text(p, "A", LineEnd::none); }},
        {"print_text on the text screen", text, [](Program& p) { print_text(p, "A", LineEnd::newline); }},
        {"set_colors", four_colour, [](Program& p) { set_colors(p, 5, 0); }},
        {"clear_screen",
         [](Program& p) {
             set_screen_mode(p, 1);
             // Gives clear_screen something to erase; on an empty screen the picture would stay
             // the same and the last check would fail.
             draw_circle(p, at(100, 100), 20, 2);
         },
         [](Program& p) { clear_screen(p); }},
        {"set_screen_mode", four_colour, [](Program& p) { set_screen_mode(p, 2); }},
        {"set_text_width",
         [](Program& p) {
             set_screen_mode(p, 0);
             print_text(p, "A", LineEnd::none);
         },
         [](Program& p) { set_text_width(p, 40); }},
        {"set_key_legend", text, [](Program& p) { set_key_legend(p, Legend::hidden); }},
    };
    for (const Case& c : cases) {
        HeadlessHost host;
        Program program{host};
        c.before(program);
        const Screen before = program.screen;
        c.service(program);
        Screen after = program.screen;
        EXPECT_NE(after.generation, before.generation) << c.what;
        // With the generations made equal, the next comparison sees only the rest of the screen.
        // It proves that the case really changes something, which a moved generation alone does
        // not.
        after.generation = before.generation;
        EXPECT_NE(after, before) << c.what << " should change the screen in this case";
    }
}

// Uses the plain fixture and sets no mode first. The arguments are ordinary ones, so the errors
// come from the missing graphics mode and not from a value out of range.
TEST_F(ProgramFixture, DrawingNeedsAGraphicsMode)
{
    EXPECT_FATAL(draw_circle(program, at(0, 0), 5, 1), Error::illegal_function_call);
    EXPECT_FATAL(flood_fill(program, at(0, 0)), Error::illegal_function_call);
    EXPECT_FATAL(run_drawing_commands(program, "U4"), Error::illegal_function_call);
    EXPECT_FATAL(set_colors(program, 1, 1), Error::illegal_function_call);
}

}  // namespace
}  // namespace playkit::testing
