#include <string>

#include "test_support.hpp"

namespace playkit::testing {
namespace {

TEST(ProgramEnd, EndProgramRestoresTheStartModeAndExitsZero)
{
    HeadlessHost host;
    Program program{host};
    set_screen_mode(program, 2);
    try {
        end_program(program);
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_EQ(program.screen.mode, ScreenMode::text);
}

TEST(ProgramEnd, TheLastFrameIsTheScreenTheProgramEndsOn)
{
    HeadlessHost host;
    const int status = run_program(host, [](Program& program) {
        set_screen_mode(program, 2);
        poll_key(program);
        end_program(program);  // back in the text mode it started in
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(host.last_frame().mode, ScreenMode::text);
}

TEST(ProgramEnd, AToyThatReturnsEndsNormally)
{
    HeadlessHost host;
    EXPECT_EQ(run_program(host, [](Program&) {}), 0);
}

// Each service failure shows its message and the operation's name, waits for
// a key and ends with status 1.
TEST(ProgramEnd, FatalReportsNameTheMessageAndTheOperation)
{
    struct Case {
        ToyMain toy;
        const char* report;
    };
    const Case cases[] = {
        {[](Program& p) { set_screen_mode(p, 3); }, "Illegal function call in set_screen_mode"},
        {[](Program& p) { draw_line(p, at(0, 0), at(1, 1), std::nullopt, std::nullopt, LineKind::line); },
         "Illegal function call in draw_line"},
        {[](Program& p) {
             set_screen_mode(p, 1);
             draw_circle(p, at(10, 10), 40000, 1);
         },
         "Overflow in draw_circle"},
        {[](Program& p) { play_tune(p, "X"); }, "Illegal function call in play_tune"},
        {[](Program& p) {
             float number = 1;
             play_tune(p, "X" + make_reference(p, number));
         },
         "Type mismatch in play_tune"},
    };
    for (const Case& c : cases) {
        HeadlessHost host(script("a"));
        EXPECT_EQ(run_program(host, c.toy), 1) << c.report;
        ASSERT_EQ(host.fatal_reports().size(), 1u);
        EXPECT_EQ(host.fatal_reports()[0], c.report);
    }
}

TEST(ProgramEnd, TheReportWaitsForAFreshKeyAndShowsItsText)
{
    // Keys already waiting when the report appears are thrown away.
    HeadlessOptions options;
    options.limit = Ticks{10 * TICKS_PER_SECOND};
    HeadlessHost host(script("a+b"), options);
    RunResult result = run_toy(host, [](Program& p) {
        poll_key(p);  // takes "a"; "b" waits in the buffer
        set_screen_mode(p, 9);
    });
    EXPECT_TRUE(result.stopped);  // no key came after the report, so it waited to the limit
    std::string shown;
    for (const TextCell& cell : host.last_frame().cells)
        shown += char(cell.character);
    EXPECT_NE(shown.find("Illegal function call in set_screen_mode"), std::string::npos);
    EXPECT_NE(shown.find("Hit any key to return to system"), std::string::npos);
}

}  // namespace
}  // namespace playkit::testing
