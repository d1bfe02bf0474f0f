// Tests of play_tone and play_tune on a program under the headless host: what
// play_tone accepts and queues, the moments the waits end, and end_program's
// silencing.
#include <vector>

#include "test_support.hpp"

namespace playkit::testing {
namespace {

// One program, on which time passes only as the calls and the test let it.
using SoundServiceWaits = ProgramFixture;

// Lets the given number of periods pass.
void let_pass(Program& program, std::int64_t periods)
{
    program.host.pause(program.screen, program.keyboard, Ticks{periods * TICKS_PER_PERIOD});
}

TEST(SoundServices, PlayToneRejectsWhatItCannotSound)
{
    struct Case {
        int hz;
        float ticks;
    };
    const Case illegal[] = {
        {1, 1}, {36, 1}, {-1, 1}, {-37, 1}, {440, -0.01f}, {440, -1}, {440, 65535.5f}, {440, 70000},
    };
    for (const Case& c : illegal) {
        HeadlessHost host;
        Program program{host};
        EXPECT_FATAL(play_tone(program, c.hz, c.ticks), Error::illegal_function_call);
    }
    const Case accepted[] = {{37, 1}, {0, 1}, {32767, 1}, {440, 0}, {440, 65535.49f}};
    for (const Case& c : accepted) {
        HeadlessHost host;
        Program program{host};
        EXPECT_NO_THROW(play_tone(program, c.hz, c.ticks)) << c.hz << " Hz, " << c.ticks << " ticks";
    }
}

// d ticks are t = round(22d) units, halves to even, queued as t + t div 2
// periods; both are capped at 65535.
TEST(SoundServices, PlayToneLengths)
{
    struct Case {
        float ticks;
        int periods;  // 0: nothing is queued
    };
    const Case cases[] = {
        {1, 33},         // 22 units
        {1.5f, 49},      // 33 units
        {0.75f, 24},     // 16.5 units round to 16
        {0.25f, 9},      // 5.5 units round to 6
        {0.0227f, 0},    // 0.4994 units round to 0: nothing, not even a wait
        {0.025f, 1},     // 0.55 units: 1
        {1000, 33000},   // 22000 units
        {2000, 65535},   // 44000 units, 66000 periods: capped
        {65535, 65535},  // units capped first
    };
    for (const Case& c : cases) {
        HeadlessHost host;
        Program program{host};
        play_tone(program, 440, c.ticks);
        let_pass(program, 2);
        if (c.periods == 0) {
            EXPECT_TRUE(host.sound_log().empty()) << c.ticks;
            continue;
        }
        ASSERT_EQ(host.sound_log().size(), 1u) << c.ticks;
        EXPECT_EQ(host.sound_log()[0].entry, (SoundEntry{440, std::uint16_t(c.periods), EntryKind::tone})) << c.ticks;
    }
}

// play_tone waits by the foreground rule before it queues: a second tone given
// to an idle player returns at once, a third waits for the last period of the
// first.
TEST_F(SoundServiceWaits, PlayToneWaitsBeforeQueuing)
{
    play_tone(program, 440, 1);
    play_tone(program, 550, 1);
    EXPECT_EQ(host.period(), 0);
    play_tone(program, 660, 1);
    // The first tone began in period 1 and sounds 33 periods: 1 to 33.
    EXPECT_EQ(host.period(), 33);
    let_pass(program, 120);
    const std::vector<SoundLogEntry> expected = {
        {1, {440, 33, EntryKind::tone}},
        {34, {550, 33, EntryKind::tone}},
        {67, {660, 33, EntryKind::tone}},
    };
    EXPECT_EQ(host.sound_log(), expected);
    EXPECT_EQ(host.speaker_changes().back(), (SpeakerEvent{100, 0}));
}

TEST_F(SoundServiceWaits, PlayToneOfZeroTicksSilencesAndEmptiesTheQueue)
{
    play_tune(program, "MB L1 A A A");
    let_pass(program, 10);
    play_tone(program, 440, 0);
    EXPECT_EQ(host.period(), 10);
    EXPECT_TRUE(program.sound.queue.empty());
    EXPECT_EQ(program.sound.queue.periods_left(), 0);
    let_pass(program, 5000);
    ASSERT_EQ(host.sound_log().size(), 1u);
    EXPECT_EQ(host.speaker_changes().back(), (SpeakerEvent{10, 0}));
    // The queue takes new sound afterwards.
    play_tone(program, 660, 1);
    let_pass(program, 2);
    EXPECT_EQ(host.sound_log().back(), (SoundLogEntry{5011, {660, 33, EntryKind::tone}}));
}

// 40 legato sixty-fourths of 18 periods each: the 39th is queued when the
// first begins (period 1) and the 40th when the second does (period 19). In
// the foreground the call then returns in the last period of the 39th, which
// begins at 1 + 38 * 18 = 685; in the background as soon as the 40th is in.
TEST(SoundServices, FullQueueWaitsForRoomThenTheModeDecides)
{
    struct Case {
        const char* mode;
        std::int64_t returns_at;
    };
    const Case cases[] = {{"MF", 702}, {"MB", 19}};
    std::string notes;
    for (int i = 0; i < 40; ++i)
        notes += "CDEFGAB"[i % 7];
    for (const Case& c : cases) {
        HeadlessHost host;
        Program program{host};
        play_tune(program, std::string(c.mode) + "ML L64 " + notes);
        EXPECT_EQ(host.period(), c.returns_at) << c.mode;
        let_pass(program, 800);
        const auto& log = host.sound_log();
        ASSERT_EQ(log.size(), 40u) << c.mode;
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].start_period, 1 + 18 * std::int64_t(i)) << c.mode << " entry " << i;
            EXPECT_EQ(log[i].entry.periods, 18);
            if (i >= 7) {
                EXPECT_EQ(log[i].entry.hz, log[i - 7].entry.hz) << c.mode << " entry " << i;
            }
        }
    }
}

// A text that queues nothing still waits by the foreground rule: here until the
// last period of the second of three notes (note 262, gap 37 each; the second
// note begins at 1 + 299 = 300).
TEST_F(SoundServiceWaits, ATextThatQueuesNothingStillWaitsInTheForeground)
{
    play_tune(program, "MB A A A");
    EXPECT_EQ(host.period(), 0);
    play_tune(program, "MF");
    EXPECT_EQ(host.period(), 561);
    play_tune(program, "");
    EXPECT_EQ(host.period(), 561);
}

TEST(SoundServices, EndProgramSilencesAndDropsTheQueue)
{
    HeadlessHost host;
    const int status = run_program(host, [](Program& program) {
        play_tune(program, "MB L1 A A A");
        program.host.pause(program.screen, program.keyboard, Ticks{10 * TICKS_PER_PERIOD});
        end_program(program);
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(host.sound_log().size(), 1u);
    EXPECT_EQ(host.speaker_changes().back(), (SpeakerEvent{10, 0}));
}

}  // namespace
}  // namespace playkit::testing
