#include "keypress/keypress_toy.hpp"
#include "test_support.hpp"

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
        {"a x shift-tab", true},          // taken by the second cycle's wait
        {"a x+shift-tab", false},         // waiting behind x: thrown away by the drain
        {"a tab x", false},               // Tab without Shift is an ordinary key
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

// With no key, a cycle runs after every 7000 empty polls (plus the one drain
// poll of each cycle); its made-up key sounds a tone like any other key.
TEST(KeypressCycle, AnIdleToyRunsACycleEvery7000Polls)
{
    HeadlessOptions options;
    options.limit = Ticks{40 * TICKS_PER_SECOND};
    HeadlessHost host(script("a"), options);
    std::vector<long long> polls_at_tone;
    std::size_t tones_seen = 0;
    host.on_poll = [&](const Screen&, const KeyboardBuffer&) {
        if (host.sound_log().size() > tones_seen) {
            tones_seen = host.sound_log().size();
            polls_at_tone.push_back(host.polls());
        }
    };
    EXPECT_TRUE(run_toy(host, keypress::popbeep_main).stopped);
    ASSERT_GE(polls_at_tone.size(), 10u);
    // The first tone comes after the title key's poll and one idle spell.
    EXPECT_NEAR(double(polls_at_tone[0]), 1 + 7000, 4);
    for (std::size_t i = 1; i < polls_at_tone.size(); ++i)
        EXPECT_NEAR(double(polls_at_tone[i] - polls_at_tone[i - 1]), 7001, 4) << i;  // a tone starts at the next period
    for (const SoundLogEntry& tone : host.sound_log())
        EXPECT_EQ(tone.entry.kind, EntryKind::tone);
}

}  // namespace
}  // namespace playkit::testing
