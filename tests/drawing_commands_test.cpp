// The drawing-command reader: moves, marks, scale and turn with their
// fractions, nested texts, tokens and errors, checked against pictures drawn
// with the line primitive itself.
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "playkit/drawing_commands.hpp"
#include "playkit/service_arguments.hpp"
#include "random_texts.hpp"
#include "test_support.hpp"

namespace playkit::testing {
namespace {

struct Segment {
    Pixel from;
    Pixel to;
    int colour = 3;
};

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127)
            out += c;
        else
            out += "\\x" + std::string(1, "0123456789ABCDEF"[byte >> 4]) + "0123456789ABCDEF"[byte & 15];
    }
    return out;
}

// A program in the four-colour mode, with variables to name by tokens.
class DrawingCommands : public ProgramFixture {
protected:
    void SetUp() override { set_screen_mode(program, 1); }

    // The token of a new single variable holding value.
    std::string single(float value)
    {
        singles.push_back(value);
        return make_reference(program, singles.back());
    }
    std::string string_token(std::size_t i) { return make_reference(program, strings.at(i)); }

    // The picture of these lines on a blank screen of the current mode.
    Framebuffer picture(const std::vector<Segment>& segments) const
    {
        Framebuffer expected(program.screen.pixels.width(), program.screen.pixels.height());
        for (const Segment& s : segments)
            raster_line(expected, s.from, s.to, std::uint8_t(s.colour));
        return expected;
    }

    std::optional<ServiceError> error_of(const std::string& text)
    {
        try {
            run_drawing_commands(program, text);
        } catch (const ServiceError& error) {
            return error;
        }
        return std::nullopt;
    }

    void expect_pen(Pixel place, int fraction_x, int fraction_y, const std::string& text) const
    {
        EXPECT_EQ(last_point(program), place) << escaped(text);
        EXPECT_EQ(program.draw.pen.fraction_x, fraction_x) << escaped(text);
        EXPECT_EQ(program.draw.pen.fraction_y, fraction_y) << escaped(text);
    }

    std::deque<float> singles;  // a deque keeps the registered addresses valid
    std::array<std::string, 8> strings;
};

TEST_F(DrawingCommands, TurnedMoveCarriesItsFractionAndNLeavesThePen)
{
    const std::string hundred = single(100);
    const std::string first = "M=" + hundred + ",=" + hundred + "TA=" + single(90);
    run_drawing_commands(program, first);
    EXPECT_EQ(program.screen.pixels, picture({{{160, 100}, {100, 100}}}));
    expect_pen({100, 100}, 128, 128, first);
    ASSERT_TRUE(program.draw.pen.turn.has_value());

    // The offset -24.04 is -25 and 246/256; 128 + 246 carries 1: x = 76.
    run_drawing_commands(program, "NU=" + single(20));
    EXPECT_EQ(program.screen.pixels, picture({{{160, 100}, {100, 100}}, {{100, 100}, {76, 100}}}));
    expect_pen({100, 100}, 128, 128, "NU");
}

TEST_F(DrawingCommands, MovesDrawAndPlaceThePen)
{
    struct Case {
        std::string text;
        std::vector<Segment> lines;
        Pixel pen;
        int fraction_x = 128;
        int fraction_y = 128;
    };
    const Pixel centre{160, 100};
    const Case cases[] = {
        {"U", {{centre, {160, 99}}}, {160, 99}},
        {"u 1 0", {{centre, {160, 90}}}, {160, 90}},
        {"D-5", {{centre, {160, 95}}}, {160, 95}},
        {"U-", {{centre, centre}}, centre},  // a sign alone is the number 0
        {"E3F3G3H3",
         {{centre, {163, 97}}, {{163, 97}, {166, 100}}, {{166, 100}, {163, 103}}, {{163, 103}, centre}},
         centre},
        {"M160,100", {{centre, centre}}, centre},  // one pixel under the pen
        {"NM10,20", {{centre, {10, 20}}}, centre},
        {"BM10,20U5", {{{10, 20}, {10, 15}}}, {10, 15}},
        {"NBU5R1", {{centre, {161, 100}}}, {161, 100}},
        {"M+10,-5", {{centre, {170, 95}}}, {170, 95}},
        {"M-10,5", {{centre, {150, 105}}}, {150, 105}},
        {"M,5", {{centre, {0, 5}}}, {0, 5}},
        {"M7,", {{centre, {7, 0}}}, {7, 0}},
        {"BM65536,65543", {}, {0, 7}},  // numbers are cut to 16 bits
        {"S8U10", {{centre, {160, 80}}}, {160, 80}},
        {"S3R5", {{centre, {163, 100}}}, {163, 100}},
        {"S3L5", {{centre, {157, 100}}}, {157, 100}},  // cut toward zero, not down
        {"S2M+10,10", {{centre, {165, 105}}}, {165, 105}},
        {"S2M10,10", {{centre, {10, 10}}}, {10, 10}},  // absolute: no scale
        // Turned by 90: -10 * 256/213 is -12.0188, -13 and 251/256; 128 + 251 carries.
        {"A1U10", {{centre, {148, 100}}}, {148, 100}, 123},
        {"A1U10U10", {{centre, {148, 100}}, {{148, 100}, {136, 100}}}, {136, 100}, 118},
        {"A1U10M50,50", {{centre, {148, 100}}, {{148, 100}, {50, 50}}}, {50, 50}},
        {"A1U10A0R1", {{centre, {148, 100}}, {{148, 100}, {149, 100}}}, {149, 100}, 123},
        {"TA-90U10", {{centre, {172, 100}}}, {172, 100}, 133},
        {"TA270U10", {{centre, {172, 100}}}, {172, 100}, 133},
        {"A2U10", {{centre, {160, 110}}}, {160, 110}},
        {"C2U", {{centre, {160, 99}, 2}}, {160, 99}},
        {"C9U", {{centre, {160, 99}, 3}}, {160, 99}},  // higher colours draw as the highest
        {"BM5,5C1NR3C2D2", {{{5, 5}, {8, 5}, 1}, {{5, 5}, {5, 7}, 2}}, {5, 7}},
    };
    for (const Case& c : cases) {
        clear_screen(program);
        run_drawing_commands(program, c.text);
        EXPECT_EQ(program.screen.pixels, picture(c.lines)) << escaped(c.text);
        expect_pen(c.pen, c.fraction_x, c.fraction_y, c.text);
    }
}

TEST_F(DrawingCommands, TheTurnAllowsForThePixelAspectOfTheMode)
{
    struct Case {
        int mode;
        Pixel pen;
        int fraction_x;
    };
    // -10 / k: k = 107/256 in mode 2 (-23.925), 213/256 in modes 1 and 4.
    const Case cases[] = {{1, {148, 100}, 123}, {2, {296, 100}, 147}, {4, {308, 200}, 123}};
    for (const Case& c : cases) {
        set_screen_mode(program, c.mode);
        run_drawing_commands(program, "TA90U10");
        expect_pen(c.pen, c.fraction_x, 128, "mode " + std::to_string(c.mode));
    }
}

TEST_F(DrawingCommands, ScaleAndTurnLastUntilAClearButMarksDoNot)
{
    run_drawing_commands(program, "S8A2");
    run_drawing_commands(program, "B");
    run_drawing_commands(program, "U5");  // scaled to 10, turned to point down, drawn
    EXPECT_EQ(program.screen.pixels, picture({{{160, 100}, {160, 110}}}));
    clear_screen(program);
    run_drawing_commands(program, "U5");
    EXPECT_EQ(program.screen.pixels, picture({{{160, 100}, {160, 95}}}));
    run_drawing_commands(program, "S8A2");
    set_screen_mode(program, 2);
    set_screen_mode(program, 1);
    run_drawing_commands(program, "U5");
    EXPECT_EQ(program.screen.pixels, picture({{{160, 100}, {160, 95}}}));
}

TEST_F(DrawingCommands, PaintFillsAtThePenAndKeepsTheTextsColour)
{
    run_drawing_commands(program, "C1 BM0,0 R10 D10 L10 U10 BM5,5 P2,1 BM100,100 R5");
    run_drawing_commands(program, "BM100,110 R5");
    EXPECT_EQ(program.screen.pixels.at(5, 5), 2);
    EXPECT_EQ(program.screen.pixels.at(1, 9), 2);
    EXPECT_EQ(program.screen.pixels.at(10, 10), 1);
    EXPECT_EQ(program.screen.pixels.at(11, 11), 0);
    // Later moves, in this text and the next, draw in C's colour, not the fill's.
    EXPECT_EQ(program.screen.pixels.at(105, 100), 1);
    EXPECT_EQ(program.screen.pixels.at(105, 110), 1);
    EXPECT_EQ(program.draw.current_colour, 1);
    // The fill service itself still makes its fill colour current.
    flood_fill(program, at(200, 150), 3, std::nullopt);
    EXPECT_EQ(program.draw.current_colour, 3);
}

TEST_F(DrawingCommands, TokensAreReadWhenReachedRoundedAndCut)
{
    std::int16_t integer = -7;
    double real = 65538;
    const std::string integer_token = make_reference(program, integer);
    const std::string double_token = make_reference(program, real);
    const std::string single_token = single(2.5f);
    struct Case {
        std::function<void()> set;
        std::string text;
        Pixel pen;
    };
    float& value = singles.back();
    const Case cases[] = {
        {[&] { value = 2.5f; }, "BR=" + single_token, {162, 100}},  // halves to even
        {[&] { value = 3.5f; }, "BR=" + single_token, {164, 100}},
        {[&] { value = -2.5f; }, "BR=" + single_token, {158, 100}},
        {[&] { value = 40000; }, "BR=" + single_token, {160 - 25536, 100}},  // signed low 16 bits
        {[] {}, "BR=" + integer_token, {153, 100}},
        {[] {}, "BR=" + double_token, {162, 100}},
        {[&] { value = 20; }, "BM = " + single_token + " , = " + single_token, {20, 20}},
    };
    for (const Case& c : cases) {
        clear_screen(program);
        c.set();
        run_drawing_commands(program, c.text);
        EXPECT_EQ(last_point(program), c.pen) << escaped(c.text);
    }
}

TEST_F(DrawingCommands, TokenBytesAreTakenRaw)
{
    // Variables 32 (a blank as the index byte) and 97 ("a") must be found as
    // they are, neither skipped nor folded to variable 65.
    std::vector<std::string> tokens;
    for (int i = 0; i < 100; ++i)
        tokens.push_back(single(float(i)));
    ASSERT_EQ(tokens[32][1], ' ');
    ASSERT_EQ(tokens[97][1], 'a');
    run_drawing_commands(program, "BM=" + tokens[32] + ",=" + tokens[97]);
    EXPECT_EQ(last_point(program), (Pixel{32, 97}));
}

TEST_F(DrawingCommands, XRunsTheStringInPlace)
{
    strings[0] = "U10";
    run_drawing_commands(program, "X" + string_token(0) + "R5");
    EXPECT_EQ(program.screen.pixels, picture({{{160, 100}, {160, 90}}, {{160, 90}, {165, 90}}}));

    // A number and a mark go on across the end of the nested text.
    strings[1] = "BU1";
    clear_screen(program);
    run_drawing_commands(program, "X " + string_token(1) + "0");
    EXPECT_EQ(last_point(program), (Pixel{160, 90}));
    strings[2] = "B";
    run_drawing_commands(program, "X" + string_token(2) + "R5");
    EXPECT_EQ(program.screen.pixels, Framebuffer(320, 200));
    EXPECT_EQ(last_point(program), (Pixel{165, 90}));
}

TEST_F(DrawingCommands, FiveLevelsRunSixAreOutOfMemory)
{
    // strings[i] holds "X" and the token of strings[i+1]; the top text is the
    // first level, so strings[3] is the fifth.
    for (std::size_t i = 0; i < 7; ++i)
        strings[i] = "X" + string_token(i + 1);
    strings[3] = "BU1";
    run_drawing_commands(program, "X" + string_token(0));
    EXPECT_EQ(last_point(program), (Pixel{160, 99}));
    strings[3] = "X" + string_token(4);
    strings[4] = "BU1";
    EXPECT_EQ(error_of("X" + string_token(0))->error, Error::out_of_memory);

    // A text that runs itself last still ends; the moves before stay made.
    clear_screen(program);
    strings[5] = "BU1X" + string_token(5);
    EXPECT_EQ(error_of("X" + string_token(5))->error, Error::out_of_memory);
    EXPECT_EQ(last_point(program), (Pixel{160, 96}));

    // A finished nested text frees its level for the next "X".
    clear_screen(program);
    strings[6] = "X" + string_token(7);
    strings[7] = "BU1";
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "X" + string_token(6);
    run_drawing_commands(program, many);
    EXPECT_EQ(last_point(program), (Pixel{160, 80}));
}

TEST_F(DrawingCommands, ErrorsAndTheirMessages)
{
    std::int16_t integer = 1;
    float not_a_number = std::numeric_limits<float>::quiet_NaN();
    double infinite = std::numeric_limits<double>::infinity();
    strings[0] = "U1";
    const std::string integer_token = make_reference(program, integer);
    const std::string nan_token = make_reference(program, not_a_number);
    const std::string infinite_token = make_reference(program, infinite);
    const std::string text_token = string_token(0);
    const std::string single_token = single(1);
    strings[1] = "U=" + single_token.substr(0, 2);  // the token's end lies outside this text

    struct Case {
        std::string text;
        const char* message;
    };
    const char* illegal = "Illegal function call";
    const char* mismatch = "Type mismatch";
    const char* overflow = "Overflow";
    const Case cases[] = {
        {"Q", illegal},
        {"U1;", illegal},
        {"M10", illegal},
        {"M10;5", illegal},
        {"T90", illegal},
        {"TA361", illegal},
        {"TA-361", illegal},
        {"TA", illegal},
        {"A4", illegal},
        {"A-1", illegal},
        {"AU", illegal},
        {"S0", illegal},
        {"S256", illegal},
        {"S", illegal},
        {"C", illegal},
        {"C-1", illegal},
        {"P1", illegal},
        {"P1,", illegal},
        {"P-1,2", illegal},
        {"P1,-2", illegal},
        {"U=", illegal},
        {"U=" + single_token.substr(0, 2), illegal},
        {"U=" + std::string("\x09\x00\x00", 3), illegal},
        {"U=" + std::string("\xFF\x00\x00", 3), illegal},
        {"U=" + std::string("\x04\x00\x01", 3), illegal},  // no variable 256
        {"U=" + std::string("\x03\x00\x00", 3), illegal},  // variable 0 is an integer, not a string
        {"U=" + std::string("\x00\x00\x00", 3), illegal},
        {"X", illegal},
        {"X" + text_token.substr(0, 2), illegal},
        {"X" + string_token(1) + single_token.substr(2), illegal},
        {"X" + integer_token, mismatch},
        {"X" + single_token, mismatch},
        {"U=" + text_token, mismatch},
        {"U=" + nan_token, overflow},
        {"U=" + infinite_token, overflow},
        {"BM32767,0R1", overflow},
        {"BM0,0L32767L2", overflow},
        {"S255U32767", overflow},
        {"BM0,0A1S255R32767", overflow},
    };
    for (const Case& c : cases) {
        clear_screen(program);
        const std::optional<ServiceError> error = error_of(c.text);
        ASSERT_TRUE(error.has_value()) << escaped(c.text);
        EXPECT_STREQ(error_message(error->error), c.message) << escaped(c.text);
        EXPECT_STREQ(error->location, "run_drawing_commands") << escaped(c.text);
    }
    // The same limits, just inside.
    for (const char* text : {"TA360", "TA-360", "A3", "S1", "S255", "C0", "BM32767,0", "X"}) {
        clear_screen(program);
        const std::string full = std::string(text) + (text[0] == 'X' ? text_token : "");
        EXPECT_FALSE(error_of(full).has_value()) << escaped(full);
    }

    set_screen_mode(program, 0);
    EXPECT_FATAL(run_drawing_commands(program, ""), Error::illegal_function_call);
}

// Any byte string ends normally or with a service error: never a crash, a
// hang or a read outside a text (run under the sanitizers to see the latter).
TEST_F(DrawingCommands, AnyBytesEndNormallyOrRaise)
{
    std::int16_t integer = 7;
    strings[0] = "U2";
    const std::vector<std::string> pieces = {
        // clang-format off
        "U", "d", "L", "R", "E", "F", "G", "H", "M", "m", "B", "N", "T", "A", "S", "C", "X", "P", "+", "-",
        ",", "=", ";", " ", "0", "1", "3", "9", std::string(1, '\0'), "\x03", "\x04", "\xFF", "\x80",
        string_token(0), string_token(1), make_reference(program, integer), single(2.5f), "X" + string_token(1),
        // clang-format on
    };
    std::mt19937 random(2024);
    for (int run = 0; run < 20000; ++run) {
        const std::string text = random_text(random, pieces, 14);
        strings[1] = "X" + string_token(random() % 2) + text.substr(0, text.size() / 2);
        if (run % 500 == 0)
            clear_screen(program);
        try {
            run_drawing_commands(program, text);
        } catch (const ServiceError&) {
        }
        ASSERT_GE(program.draw.pen.fraction_x, 0);
        ASSERT_LT(program.draw.pen.fraction_x, 256);
        ASSERT_GE(program.draw.pen.fraction_y, 0);
        ASSERT_LT(program.draw.pen.fraction_y, 256);
    }
}

}  // namespace
}  // namespace playkit::testing
