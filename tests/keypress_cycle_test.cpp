#include "tests/test_support.hpp"
#include "toys/keypress/keypress_toy.hpp"

namespace playkit::testing {
namespace {

struct ToyCase {
    const char* name;
    ToyMain main;
};
const ToyCase KEYPRESS_TOYS[] = {{"popnote", keypress::popnote_main}, {"popbeep", keypress::popbeep_main}};

HeadlessOptions short_run()
{
    HeadlessOptions options;
    options.limit = Ticks{20 * TICKS_PER_SECOND};
    return options;
}

TEST(KeypressCycle, ShiftTabOnTheTitleEndsAtOnce)
{
    for (const ToyCase& toy : KEYPRESS_TOYS) {
        HeadlessHost host(script("shift-tab"), short_run());
        const RunResult result = run_toy(host, toy.main);
        EXPECT_EQ(result.status, 0) << toy.name;
        EXPECT_EQ(host.last_frame().mode, ScreenMode::text) << toy.name;
        EXPECT_EQ(host.print_screen_status(), 0) << toy.name;
        EXPECT_TRUE(host.sound_log().empty()) << toy.name;
    }
}

TEST(KeypressCycle, TheTitleShowsThePromptOnRow22WithTheLegendHidden)
{
    HeadlessHost host(script("stop"), short_run());
    run_toy(host, keypress::popbeep_main);
    const Screen& title = host.last_frame();
    auto row = [&](int r) {
        std::string text;
        for (int c = 0; c < title.text_columns; ++c)
            text += char(title.cells[std::size_t(r - 1) * title.text_columns + c].character);
        return text;
    };
    EXPECT_EQ(row(22).rfind("Press *SHIFT-TAB* to quit, otherwise just press any keys...", 0), 0u);
    EXPECT_EQ(row(20), std::string(80, ' '));
    EXPECT_EQ(row(25), std::string(80, ' '));
}

TEST(KeypressCycle, TheFirstKeyOnlyStartsTheToy)
{
    for (const char* first : {"a", "f1", "tab"}) {
        HeadlessHost host(script(std::string(first) + " stop"), short_run());
        const RunResult result = run_toy(host, keypress::popbeep_main);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(host.last_frame().mode, ScreenMode::four_colour) << first;
        EXPECT_EQ(host.print_screen_status(), 1) << first;
        for (std::uint8_t pixel : host.last_frame().pixels.pixels())
            ASSERT_EQ(pixel, 0) << first;
        EXPECT_TRUE(host.sound_log().empty()) << first;
    }
}

TEST(KeypressCycle, ShiftTabTakenByACycleEndsTheToyButADrainedOneDoesNot)
{
    struct Case {
        const char* keys;
        bool ends;
    };
    const Case cases[] = {
        {"a x shift-tab", true},       // taken by the second cycle's wait
        {"a x+shift-tab", false},      // waiting behind x: thrown away by the drain
        {"a tab x", false},            // Tab without Shift is an ordinary key
        {"a wait:4000 shift-tab", true},  // after an idle cycle
    };
    for (const ToyCase& toy : KEYPRESS_TOYS)
        for (const Case& c : cases) {
            HeadlessHost host(script(c.keys), short_run());
            const RunResult result = run_toy(host, toy.main);
            EXPECT_EQ(!result.stopped, c.ends) << toy.name << ": " << c.keys;
            if (c.ends) {
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(host.print_screen_status(), 0);
            }
        }
}

}  // namespace
}  // namespace playkit::testing
