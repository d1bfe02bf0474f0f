// Fuzz target for the drawing-command reader. The first byte picks the
// screen mode (the text mode too, where every text must fail) and whether
// the text runs a second time with the pen, scale and turn the first run
// left behind; the rest becomes the text and four string variables, with
// reference tokens of every kind (fuzz_texts.hpp).
//
// Each run must end normally or with a ServiceError naming one of the four
// messages, and must leave the program in a state the services can go on
// from: every pixel a colour of the mode, the pen on the 16-bit plane with
// fractions of 0-255, the scale 0-255, a finite turn. ASan sees any read
// outside a text, the variable table or the framebuffer.
#include <cmath>

#include "fuzz_checks.hpp"
#include "fuzz_texts.hpp"
#include "headless/headless_host.hpp"
#include "playkit/playkit.hpp"
#include "playkit/program.hpp"
#include "playkit/run_program.hpp"

namespace {

// Work cap in the harness: a fill may touch the whole screen, a move draws
// at most one visible line; see expanded_cost.
constexpr double MAX_WORK = 200000;
constexpr double FILL_WORK = 256;
constexpr double CHARACTER_WORK = 2;

constexpr int MODES[] = {0, 1, 1, 2, 2, 4, 4};

// The highest colour on the picture. Kept out of coverage: the loop over
// every pixel would otherwise cost more than most inputs and tell nothing.
__attribute__((no_sanitize("coverage"))) int highest_pixel(const playkit::Framebuffer& pixels)
{
    std::uint8_t highest = 0;
    for (std::uint8_t pixel : pixels.pixels())
        highest = pixel > highest ? pixel : highest;
    return highest;
}

void check_state(const playkit::Program& program)
{
    const playkit::Screen& screen = program.screen;
    if (screen.is_graphics() && highest_pixel(screen.pixels) > screen.highest_colour())
        fuzz::fail("a pixel with a colour the mode does not have");
    const playkit::DrawState& draw = program.draw;
    if (draw.last_point.x < -32768 || draw.last_point.x > 32767 || draw.last_point.y < -32768 ||
        draw.last_point.y > 32767)
        fuzz::fail("the pen left the 16-bit plane");
    if (draw.pen.fraction_x < 0 || draw.pen.fraction_x > 255 || draw.pen.fraction_y < 0 || draw.pen.fraction_y > 255)
        fuzz::fail("a pen fraction out of 0-255");
    if (draw.pen.scale < 0 || draw.pen.scale > 255)
        fuzz::fail("a scale out of 0-255");
    if (draw.pen.turn &&
        (!std::isfinite(draw.pen.turn->c) || !std::isfinite(draw.pen.turn->p) || !std::isfinite(draw.pen.turn->q)))
        fuzz::fail("a turn that is not finite");
    if (screen.is_graphics() && (draw.current_colour < 0 || draw.current_colour > screen.highest_colour()))
        fuzz::fail("a current colour the mode does not have");
}

// One program for the whole run, put back to its state at program start
// before every input. Building a program afresh each time costs more than
// most inputs (its fill scratch is sized for the largest screen), and the
// fill scratch is meant to be reused from one fill to the next anyway.
playkit::Program& fresh_program()
{
    struct Reused {
        playkit::headless::HeadlessHost host;
        playkit::Program program{host};
        playkit::Screen start_screen = program.screen;
        playkit::ScreenMode start_mode = program.start_mode;
        playkit::TextCursor start_cursor = program.cursor;
        playkit::Pixel start_point = program.draw.last_point;
        int start_colour = program.draw.current_colour;
        playkit::Pen start_pen = program.draw.pen;
    };
    static Reused reused;
    playkit::Program& program = reused.program;
    program.screen = reused.start_screen;
    program.start_mode = reused.start_mode;
    program.cursor = reused.start_cursor;
    program.draw.last_point = reused.start_point;
    program.draw.current_colour = reused.start_colour;
    program.draw.pen = reused.start_pen;
    program.sound.settings = {};
    program.random = {};
    program.keyboard = {};
    program.variables = {};
    return program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t setup = data[0];
    const int mode = MODES[(setup & 0x7F) % std::size(MODES)];
    const int runs = (setup & 0x80) ? 2 : 1;

    fuzz::FuzzVariables variables;
    playkit::Program& program = fresh_program();
    const fuzz::FuzzTexts texts = fuzz::build_texts(data + 1, size - 1, program.variables, variables);
    const double work = fuzz::expanded_cost(
        texts, variables, [](unsigned char c) { return c == 'P' || c == 'p' ? FILL_WORK : CHARACTER_WORK; });
    if (work * runs > MAX_WORK)
        return -1;  // too much work by design: keep it out of the corpus

    fuzz::expect_normal_end_or_service_error([&] { playkit::set_screen_mode(program, mode); });
    for (int run = 0; run < runs; ++run) {
        fuzz::expect_normal_end_or_service_error([&] { playkit::run_drawing_commands(program, texts.top); });
        check_state(program);
    }
    return 0;
}
