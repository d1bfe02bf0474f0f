// Scenario tests of the key-press toys' sound: whole runs of popnote and
// popbeep from key scripts, checked against the sound log, the speaker's
// changes and the WAV of the run.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/run_outputs.hpp"
#include "keypress/keypress_toy.hpp"
#include "keypress/popbeep.hpp"
#include "keypress/popnote_tune.hpp"
#include "playkit/tune_reader.hpp"
#include "sound_entries.hpp"
#include "test_support.hpp"
#include "wav_output.hpp"

namespace playkit::testing {
namespace {

std::vector<SoundEntry> entries_of(const HeadlessHost& host)
{
    std::vector<SoundEntry> entries;
    for (const SoundLogEntry& line : host.sound_log())
        entries.push_back(line.entry);
    return entries;
}

// The title key, then `count` cycle keys, then time for the last sound to end.
std::string keys(int count, const std::string& key = "x")
{
    std::string text = "a";
    for (int i = 0; i < count; ++i)
        text += " " + key;
    return text + " wait:2500 stop";
}

HeadlessOptions long_run()
{
    HeadlessOptions options;
    options.limit = Ticks{1200 * TICKS_PER_SECOND};
    return options;
}

// Worked by hand at tempo 160. Octave 3 holds C 523, D 587, E 659, F# 740,
// A 880, B 988 (each table value over 8, halves up: 7902/8 = 987.75 is 988,
// 4699/8 = 587.375 is 587); octave 2's B is 7902/16 = 493.875, 494.
// Units: L8 is 96000 div 1280 = 75, dotted 75 + 37 = 112; L16 is 37; L4 150;
// L2 300. In normal articulation a note of d units sounds 7d div 8 and falls
// silent d div 8; u units last u + u div 2 periods. So a dotted eighth is
// 98 + 14 units, 147 + 21 periods; a sixteenth 32 + 4 units, 48 + 6 periods;
// a quarter 131 + 18 units, 196 + 27 periods. Legato keeps the whole length:
// a quarter 225 periods, a half 450.
TEST(SoundScenario, PopnoteFirstItemsSoundAsWorkedOutByHand)
{
    HeadlessHost host(script(keys(19)), long_run());
    run_toy(host, keypress::popnote_main);
    const std::vector<SoundEntry> expected = {
        note(740, 147), gap(21),  // 0 "o3 L8 F#.": octave 3, eighths, dotted
        note(880, 48),  gap(6),   // 1 "A 16"
        note(880, 147), gap(21),  // 2 "A."
        note(740, 48),  gap(6),   // 3 "F# 16"
        note(988, 196), gap(27),  // 4 "B 4"
        note(880, 225),           // 5 "ML A 4": legato, no gap
        note(880, 450),           // 6 "A 2"
        note(880, 225),           // 7 "A 4"
        rest(225),                // 8 "MN P4"
        note(659, 147), gap(21),  // 9 "E.": normal again, eighths still
        note(880, 48),  gap(6),   // 10 "A 16"
        note(880, 147), gap(21),  // 11 "A."
        note(880, 48),  gap(6),   // 12 "A 16"
        note(880, 450),           // 13 "L2 ML A": a legato half
        note(880, 450),           // 14 "A"
        note(880, 225),           // 15 "A 4"
        rest(225),                // 16 "MN L8 P4"
        note(494, 147), gap(21),  // 17 "< B.": octave 2
        note(587, 48),  gap(6),   // 18 "> D 16": octave 3 again
    };
    EXPECT_EQ(entries_of(host), expected);
    // Keys come faster than the notes, so each item follows the last without
    // a hole.
    const auto& log = host.sound_log();
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(log[i].start_period, log[i - 1].start_period + log[i - 1].entry.periods) << "entry " << i;
}

// Read one after the other, as the toy plays them, exactly the 35 items known
// to hold only a rest or settings sound no note; none of them is empty or
// has blanks around it.
TEST(SoundScenario, PopnoteTuneItemsWithoutANote)
{
    struct NoteCounter final : TuneSink {
        void append(const SoundEntry& entry) override { notes += entry.kind == EntryKind::note; }
        int notes = 0;
    };
    keypress::TuneItems items;
    keypress::fill_tune_items(items);
    TuneSettings settings;
    settings.tempo = 160;
    std::vector<std::size_t> silent_items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ASSERT_FALSE(items[i].empty());
        EXPECT_NE(items[i].front(), ' ') << i;
        EXPECT_NE(items[i].back(), ' ') << i;
        NoteCounter counter;
        read_tune(items[i], settings, counter, VariableTable{});
        if (counter.notes == 0)
            silent_items.push_back(i);
    }
    const std::vector<std::size_t> expected = {8,   16,  30,  38,  46,  68,  77,  85,  99,  107, 115, 137,
                                               156, 165, 174, 175, 176, 185, 193, 207, 215, 223, 245, 264,
                                               273, 282, 283, 284, 293, 301, 315, 323, 331, 352, 370};
    EXPECT_EQ(silent_items, expected);
    EXPECT_EQ(items[0], "o3 L8 F#.");
    EXPECT_EQ(items[34], "ML L2 D");
    EXPECT_EQ(items[370], "MN P4");
}

// After 371 cycles the tune comes round: item 370 "MN P4" left normal
// articulation and default length 2 in octave 4; item 0 sets octave 3 and
// eighths again, so the 372nd cycle sounds as the first did, with its gap.
TEST(SoundScenario, Popnote372ndCyclePlaysItemZeroAgain)
{
    HeadlessHost host(script(keys(372)), long_run());
    const RunResult result = run_toy(host, keypress::popnote_main);
    ASSERT_TRUE(result.stopped);
    const std::vector<SoundEntry> entries = entries_of(host);
    ASSERT_GE(entries.size(), 3u);
    const std::vector<SoundEntry> last(entries.end() - 3, entries.end());
    EXPECT_EQ(last, (std::vector<SoundEntry>{rest(225), note(740, 147), gap(21)}));
    // The tempo stayed 160 all the way: the first and the 372nd cycle match.
    EXPECT_EQ(entries[0], note(740, 147));
}

TEST(SoundScenario, IdleCyclesSoundLikeKeyedOnes)
{
    struct Case {
        const char* name;
        ToyMain main;
        std::vector<SoundEntry> first_entries;
        std::size_t count;
    };
    const Case cases[] = {
        {"popnote", keypress::popnote_main, {note(740, 147), gap(21), note(880, 48), gap(6)}, 4},
        {"popbeep", keypress::popbeep_main, {tone(50, 33)}, 2},  // then a drawn tone
    };
    for (const Case& c : cases) {
        // Two idle spells of 7000 polls, half a millisecond each.
        HeadlessHost host(script("a wait:7500 stop"), long_run());
        run_toy(host, c.main);
        const std::vector<SoundEntry> entries = entries_of(host);
        ASSERT_EQ(entries.size(), c.count) << c.name;
        EXPECT_EQ(std::vector<SoundEntry>(entries.begin(), entries.begin() + c.first_entries.size()), c.first_entries)
            << c.name;
        EXPECT_EQ(entries.back().kind, c.first_entries.back().kind) << c.name;
    }
}

// The cycle's sound step returns while its sound plays: given to an idle
// player, at once; behind an earlier sound, in that sound's last period. Seen
// from the drain poll that follows the step.
TEST(SoundScenario, TheSoundStepReturnsWhileItsSoundPlays)
{
    struct Case {
        const char* name;
        ToyMain main;
        std::int64_t first_length;  // periods of the first cycle's sound
    };
    const Case cases[] = {{"popnote", keypress::popnote_main, 147}, {"popbeep", keypress::popbeep_main, 33}};
    for (const Case& c : cases) {
        HeadlessHost host(script("a x y wait:1000 stop"), long_run());
        // The period of every poll, and which polls delivered a key.
        std::vector<std::int64_t> poll_periods;
        std::vector<std::size_t> delivering_polls;
        host.on_poll = [&](const Screen&, const KeyboardBuffer& keys) {
            if (!keys.empty())
                delivering_polls.push_back(poll_periods.size());
            poll_periods.push_back(host.period());
        };
        run_toy(host, c.main);
        ASSERT_EQ(delivering_polls.size(), 3u) << c.name;  // a, x, y
        const std::int64_t first_begins = host.sound_log().at(0).start_period;
        // Each cycle's key wait takes the key in one poll; the drain is the next.
        const std::int64_t first_drain = poll_periods.at(delivering_polls[1] + 1);
        const std::int64_t second_drain = poll_periods.at(delivering_polls[2] + 1);
        EXPECT_LE(first_drain, first_begins) << c.name;
        EXPECT_EQ(second_drain, first_begins + c.first_length - 1) << c.name;
    }
}

// A Shift-Tab taken by a cycle's key wait ends the toy before the sound step:
// the first cycle's sound is cut off early instead of the quitting cycle
// waiting for it to end.
TEST(SoundScenario, AShiftTabCycleSoundsNothing)
{
    struct Case {
        const char* name;
        ToyMain main;
        SoundEntry first;
    };
    const Case cases[] = {{"popnote", keypress::popnote_main, note(740, 147)},
                          {"popbeep", keypress::popbeep_main, tone(50, 33)}};
    for (const Case& c : cases) {
        HeadlessHost host(script("a x wait:30 shift-tab"), long_run());
        const RunResult result = run_toy(host, c.main);
        EXPECT_EQ(result.status, 0) << c.name;
        ASSERT_EQ(entries_of(host), std::vector<SoundEntry>{c.first}) << c.name;
        // 30 ms is about 17.5 periods.
        const SpeakerEvent end = host.speaker_changes().back();
        EXPECT_EQ(end.hz, 0) << c.name;
        EXPECT_LT(end.period, host.sound_log()[0].start_period + 22) << c.name;
    }
}

TEST(SoundScenario, PopbeepFirstCycleSounds50HzForOneTick)
{
    HeadlessHost host(script(keys(1)), long_run());
    run_toy(host, keypress::popbeep_main);
    EXPECT_EQ(entries_of(host), std::vector<SoundEntry>{tone(50, 33)});
}

// After an extended key both scene values come from one drawn value r:
// pitch 3000r and length 3r. The next tone is then f = round(3000r + 50) Hz
// for 1 + 3r ticks, so its length follows from f: 22 + 22(f - 50 ± 0.5)/1000
// units, rounded.
TEST(SoundScenario, PopbeepToneAfterAnExtendedKeyHasItsLengthFromItsPitch)
{
    HeadlessHost host(script(keys(9, "f1")), long_run());
    run_toy(host, keypress::popbeep_main);
    const std::vector<SoundEntry> entries = entries_of(host);
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0], tone(50, 33));
    int distinct_pitches = 0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const SoundEntry& e = entries[i];
        ASSERT_EQ(e.kind, EntryKind::tone);
        ASSERT_GE(e.hz, 50);
        ASSERT_LE(e.hz, 3050);
        distinct_pitches += e.hz != entries[i - 1].hz;
        const double low = std::nearbyint(22 + 22 * (e.hz - 50 - 0.5) / 1000);
        const double high = std::nearbyint(22 + 22 * (e.hz - 50 + 0.5) / 1000);
        bool matches = false;
        for (double units : {low, high})
            matches |= e.periods == int(units) + int(units) / 2;
        EXPECT_TRUE(matches) << "tone " << i << ": " << e.hz << " Hz for " << e.periods << " periods";
    }
    EXPECT_GE(distinct_pitches, 6);
}

// The tone from the scene's two values: pitch + 50 rounded halves to even,
// length + 1 ticks (22 units a tick, also rounded halves to even).
TEST(SoundScenario, RandomToneFromTheScene)
{
    struct Case {
        float pitch;
        float length;
        SoundEntry expected;
    };
    const Case cases[] = {
        {0, 0, tone(50, 33)},         {2.5f, 0, tone(52, 33)},             // 52.5 to 52
        {3.5f, 0, tone(54, 33)},                                           // 53.5 to 54
        {1234.4f, 0, tone(1284, 33)}, {2999.75f, 2.99f, tone(3050, 132)},  // 87.78 units: 88
        {0, 0.75f, tone(50, 57)},                                          // 38.5 units: 38
        {0, 0.25f, tone(50, 42)},                                          // 27.5 units: 28
    };
    for (const Case& c : cases) {
        HeadlessHost host;
        Program program{host};
        keypress::Scene scene;
        scene.tone_pitch = c.pitch;
        scene.tone_length = c.length;
        keypress::sound_random_tone(program, scene);
        host.pause(program.screen, program.keyboard, Ticks{2 * TICKS_PER_PERIOD});
        EXPECT_EQ(entries_of(host), std::vector<SoundEntry>{c.expected}) << c.pitch << ", " << c.length;
    }
}

// The WAV of a run holds the whole run at 48000 Hz: silence, then the first
// note at the speaker's pitch for 740 Hz (1193180 / 1612 = 740.19 Hz), then
// silence from its gap on.
TEST(SoundScenario, WavOfARunSoundsTheNotesWhereTheyAre)
{
    HeadlessHost host(script("a x wait:500 stop"), long_run());
    run_toy(host, keypress::popnote_main);
    ASSERT_EQ(entries_of(host), (std::vector<SoundEntry>{note(740, 147), gap(21)}));
    const std::int64_t note_begins = host.sound_log()[0].start_period;

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("sound_scenario_" + std::to_string(::getpid()) + ".wav");
    std::string error;
    const std::vector<std::int16_t> rendered = render_speaker_timeline(host.speaker_changes(), host.period());
    ASSERT_TRUE(testing::write_wav_mono16(path.string(), rendered, WAV_SAMPLE_RATE, error)) << error;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<std::int16_t> samples(std::size_t(info.frames));
    EXPECT_EQ(sf_read_short(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    std::filesystem::remove(path);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.frames, period_start_sample(host.period()));

    const std::int64_t begin = period_start_sample(note_begins);
    const std::int64_t end = period_start_sample(note_begins + 147);
    const std::int64_t margin = 100;  // the band-limited edges spread a little
    auto all_silent = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t i = from; i < to; ++i)
            if (samples[std::size_t(i)] != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(all_silent(0, begin - margin));
    EXPECT_TRUE(all_silent(end + margin, info.frames));
    // Rising zero crossings over the note's middle give its frequency.
    int crossings = 0;
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::int64_t i = begin + margin; i < end - margin; ++i)
        if (samples[std::size_t(i - 1)] < 0 && samples[std::size_t(i)] >= 0) {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    ASSERT_GT(crossings, 100);
    const double hz = 48000.0 * (crossings - 1) / double(last - first);
    EXPECT_NEAR(hz, speaker_frequency(740), 0.5);
}

}  // namespace
}  // namespace playkit::testing
