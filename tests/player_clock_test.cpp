// The player's clock on made-up time: periods counted from a clock or from
// samples rendered, the hand-over between the two, steps held off, and what
// the speaker sounds.
#include "common/player_clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "sound_entries.hpp"

namespace playkit {
namespace {

using testing::gap;
using testing::note;
using testing::rest;
using testing::tone;

constexpr Ticks PERIOD{TICKS_PER_PERIOD};

// Where each entry began: its period and, on samples, the sample rendered then.
struct Began {
    std::int64_t period;
    std::int64_t sample;
    std::uint16_t hz;
    friend bool operator==(const Began&, const Began&) = default;
};

class PlayerClockTest : public ::testing::Test, protected Speaker {
protected:
    PlayerClockTest() { clock.attach(queue); }

    void play(std::initializer_list<SoundEntry> entries)
    {
        for (const SoundEntry& entry : entries)
            queue.append(entry);
        queue.start();
    }
    // Renders `frames` samples in pieces of `piece`.
    std::vector<std::int16_t> render(int frames, int piece)
    {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
        for (int done = 0; done < frames; done += piece)
            clock.render(wave, out.data() + done, std::min(piece, frames - done));
        return out;
    }

    SoundQueue queue;
    PlayerClock clock{48000, this};
    SquareWave wave{48000};
    std::vector<Began> began;
    std::vector<std::int64_t> silent_at;

private:
    void begin_entry(const SoundEntry& entry, std::int64_t period) override
    {
        began.push_back({period, clock.samples_rendered(), entry.hz});
    }
    void fall_silent(std::int64_t period) override { silent_at.push_back(period); }
};

TEST_F(PlayerClockTest, OnTheClockAPeriodBeginsEvery2048TicksFromTheAnchor)
{
    EXPECT_FALSE(clock.next_step_time());  // waiting: no period passes
    clock.catch_up(Ticks{100 * TICKS_PER_SECOND});
    EXPECT_EQ(clock.period(), 0);

    const Ticks anchor{5000};
    clock.follow_clock(anchor);
    play({note(440, 2), gap(1)});
    const struct {
        Ticks now;
        std::int64_t period;
    } cases[] = {
        {anchor - Ticks{1}, 0},
        {anchor, 1},
        {anchor + PERIOD - Ticks{1}, 1},
        {anchor + PERIOD, 2},
        {anchor + Ticks{10 * TICKS_PER_PERIOD}, 11},
    };
    for (const auto& c : cases) {
        clock.catch_up(c.now);
        EXPECT_EQ(clock.period(), c.period) << c.now.count;
        EXPECT_EQ(*clock.next_step_time(), anchor + Ticks{c.period * TICKS_PER_PERIOD});
    }
    EXPECT_EQ(began, (std::vector<Began>{{1, 0, 440}, {3, 0, 0}}));
    EXPECT_EQ(silent_at, std::vector<std::int64_t>{4});
}

TEST_F(PlayerClockTest, OnSamplesEachPeriodBeginsOnItsExactSampleHoweverTheyArePulled)
{
    // 82.388 samples a period: the starts are the exact integer sums, whether
    // the output pulls one sample at a time or a large buffer.
    std::vector<std::int16_t> reference;
    for (const int piece : {1, 7, 128, 512, 9000}) {
        SCOPED_TRACE(piece);
        queue.stop_and_clear(0, *this);
        clock = PlayerClock{48000, this};
        clock.attach(queue);
        wave = SquareWave{48000};
        began.clear();
        clock.follow_samples(0);
        play({tone(740, 3), rest(2), note(300, 1000)});
        const std::vector<std::int16_t> out = render(9000, piece);
        EXPECT_EQ(began, (std::vector<Began>{{1, 0, 740}, {4, 247, 0}, {6, 411, 300}}));
        EXPECT_EQ(clock.period(), 110);  // period 110 begins at sample 8980
        if (reference.empty())
            reference = out;
        EXPECT_EQ(out, reference);
    }
}

TEST_F(PlayerClockTest, HandingOverNeitherRepeatsNorSkipsAPeriod)
{
    // 3 periods on the clock, 4 on samples, 3 on the clock again: a 10-period
    // note ends exactly in the eleventh period stepped.
    play({note(440, 10)});
    clock.follow_clock(Ticks{0});
    clock.catch_up(Ticks{2 * TICKS_PER_PERIOD});
    ASSERT_EQ(clock.period(), 3);

    clock.follow_samples(clock.samples_rendered() + 10);
    render(10 + int(period_start_sample(3)), 64);
    EXPECT_EQ(clock.period(), 6);
    render(1, 1);  // the fourth period on samples begins here
    EXPECT_EQ(clock.period(), 7);

    const Ticks back{50 * TICKS_PER_SECOND};
    clock.follow_clock(back);
    clock.catch_up(back + Ticks{2 * TICKS_PER_PERIOD});
    EXPECT_EQ(clock.period(), 10);
    EXPECT_TRUE(silent_at.empty());
    EXPECT_EQ(queue.periods_left(), 1);
    clock.catch_up(back + Ticks{3 * TICKS_PER_PERIOD});
    EXPECT_EQ(silent_at, std::vector<std::int64_t>{11});
}

TEST_F(PlayerClockTest, AnEntryQueuedWhileTheOutputOpensBeginsAtItsFirstSample)
{
    // The idle player has been stepped by the clock; an entry is queued; the
    // output opens later, without the clock being caught up. The entry begins
    // at the output's first sample and keeps its whole sample count.
    clock.follow_clock(Ticks{0});
    clock.catch_up(Ticks{100 * TICKS_PER_PERIOD});
    play({tone(1000, 5)});
    clock.follow_samples(clock.samples_rendered());
    const std::vector<std::int16_t> out = render(2000, 512);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0], (Began{102, 0, 1000}));
    EXPECT_EQ(silent_at, std::vector<std::int64_t>{107});
    EXPECT_EQ(wave.frequency(), 0.0);
}

TEST_F(PlayerClockTest, StepsThatFallDueWhileHeldAreMadeAtTheLastRelease)
{
    play({note(440, 1), note(880, 1)});
    clock.follow_samples(0);
    clock.hold();
    clock.hold();
    render(200, 200);  // periods 1 to 3 begin at samples 0, 82 and 164
    EXPECT_TRUE(began.empty());
    EXPECT_EQ(clock.period(), 3);
    clock.release();
    EXPECT_TRUE(began.empty());
    clock.release();
    EXPECT_EQ(began, (std::vector<Began>{{1, 200, 440}, {2, 200, 880}}));
    EXPECT_EQ(silent_at, std::vector<std::int64_t>{3});
    EXPECT_EQ(clock.period(), 3);
    render(100, 100);  // period 4 at sample 247: counting goes on from the anchor
    EXPECT_EQ(clock.period(), 4);
}

TEST_F(PlayerClockTest, TheSpeakerSoundsNotesAndTonesOnly)
{
    clock.follow_clock(Ticks{0});
    play({note(440, 1), gap(1), rest(1), tone(37, 1), tone(32767, 1)});
    const double expected[] = {1193180.0 / 2711, 0.0, 0.0, 1193180.0 / 32248, 1193180.0 / 36, 0.0};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        clock.catch_up(Ticks{std::int64_t(i) * TICKS_PER_PERIOD});
        EXPECT_DOUBLE_EQ(clock.frequency(), expected[i]) << "period " << i + 1;
    }
    play({note(440, 100)});
    clock.catch_up(Ticks{10 * TICKS_PER_PERIOD});
    EXPECT_GT(clock.frequency(), 0.0);
    EXPECT_TRUE(clock.busy());
    clock.stop();
    EXPECT_EQ(clock.frequency(), 0.0);
    EXPECT_FALSE(clock.busy());

    // A rendering output hears the change at its next sample.
    play({note(440, 100)});
    clock.follow_samples(clock.samples_rendered());
    render(10, 10);
    EXPECT_GT(wave.frequency(), 0.0);
    clock.detach();
    render(1, 1);
    EXPECT_EQ(wave.frequency(), 0.0);
}

// A guarded device, pulling at made-up times: first pull within 0.1 s of
// opening, then never more than 20 ms behind its own pace.
constexpr PlayerClock::Lateness BOUNDS{Ticks{TICKS_PER_SECOND / 10}, Ticks{TICKS_PER_SECOND / 50}};
constexpr Ticks ms(std::int64_t n)
{
    return Ticks{n * TICKS_PER_SECOND / 1000};
}
// The host's time at which the device is due to pull `sample`, from an origin.
Ticks sample_time(Ticks origin, std::int64_t sample)
{
    return origin + Ticks{sample * TICKS_PER_SECOND / 48000};
}

class GuardedClockTest : public PlayerClockTest {
protected:
    // One pull of `frames` at `now`, the host catching up just before it.
    void pull(Ticks now, int frames)
    {
        clock.catch_up(now);
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
        clock.render(wave, out.data(), frames, now);
    }
};

TEST_F(GuardedClockTest, ADeviceThatStopsPullingHandsTheCountToTheClockFromWhenThePeriodWasDue)
{
    clock.follow_samples(0, Ticks{0}, BOUNDS);
    play({note(440, 1000)});
    pull(Ticks{0}, 384);  // periods 1 to 5 begin at samples 0 to 329
    ASSERT_EQ(clock.period(), 5);
    const Ticks due = sample_time(Ticks{0}, 411);  // period 6
    EXPECT_EQ(*clock.next_step_time(), due + BOUNDS.late);

    clock.catch_up(due + BOUNDS.late - Ticks{1});
    EXPECT_EQ(clock.period(), 5);
    EXPECT_FALSE(clock.device_behind());
    for (const Ticks now : {due + BOUNDS.late, ms(500), ms(3000)}) {
        clock.catch_up(now);
        EXPECT_TRUE(clock.device_behind());
        EXPECT_EQ(clock.period(), 6 + (now - due).count / TICKS_PER_PERIOD) << now.count;
    }
}

TEST_F(GuardedClockTest, LateSamplesBelongToWhatTheClockHasReached)
{
    // The 440 Hz note has 10 periods; the device pulls 8 ms of it, stops, and
    // is back at 100 ms, when the clock has moved on into the 880 Hz note.
    clock.follow_samples(0, Ticks{0}, BOUNDS);
    play({note(440, 10), note(880, 100), note(220, 5)});
    pull(Ticks{0}, 384);
    clock.catch_up(ms(100));
    ASSERT_TRUE(clock.device_behind());
    ASSERT_EQ(began.size(), 2u);
    const Ticks due = sample_time(Ticks{0}, 411);
    const Ticks period_111 = due + Ticks{(111 - 6) * TICKS_PER_PERIOD};  // the 220 Hz note's first

    pull(ms(100), 1);
    EXPECT_FALSE(clock.device_behind());
    EXPECT_DOUBLE_EQ(wave.frequency(), sounding_frequency(note(880, 1)));  // not the old note
    for (int i = 0; i < 200 && began.size() < 3; ++i)
        pull(ms(100) + Ticks{i * 8 * TICKS_PER_SECOND / 1000}, 384);
    ASSERT_EQ(began.size(), 3u);
    // The samples heard from 100 ms on: the 220 Hz note begins on the sample
    // heard when the clock's period 111 begins (to the samples' rounding).
    const Ticks heard = ms(100) + Ticks{(began[2].sample - 384) * TICKS_PER_SECOND / 48000};
    EXPECT_LE(std::abs((heard - period_111).count), 2 * TICKS_PER_SECOND / 48000 + 1) << began[2].sample;
}

TEST_F(GuardedClockTest, APunctualDeviceIsFollowedSampleForSample)
{
    // Buffers of 384 frames on a nominal 8 ms beat, however the device bunches
    // them: the guarded player renders exactly what an unguarded one does.
    const struct {
        const char* name;
        int first_burst;            // buffers pulled at once on opening
        std::int64_t jitter_ms;     // each pull up to this much late
        std::int64_t slow_per_1e6;  // the device's clock slower than the host's
        int buffers;
    } cases[] = {
        {"even", 1, 0, 0, 2000},
        {"opening burst and late pulls", 3, 15, 0, 2000},
        {"a slow device clock for ten minutes", 2, 5, 500, 75000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool guarded) {
            queue.stop_and_clear(0, *this);
            clock = PlayerClock{48000, this};
            clock.attach(queue);
            wave = SquareWave{48000};
            began.clear();
            const Ticks opened = ms(40);
            if (guarded)
                clock.follow_samples(128, opened, BOUNDS);
            else
                clock.follow_samples(128);
            std::vector<std::int16_t> heard;
            std::uint32_t random = 12345;
            for (int k = 0; k < c.buffers; ++k) {
                if (k % 400 == 0)
                    play({note(440, 30), gap(3), tone(1000, 40), rest(20)});
                random = random * 1103515245 + 12345;
                const std::int64_t beat = std::max(0, k - c.first_burst + 1);
                const Ticks at = opened + ms(beat * 8 + beat * 8 * c.slow_per_1e6 / 1'000'000) +
                                 Ticks{c.jitter_ms ? std::int64_t(random >> 8) % ms(c.jitter_ms).count : 0};
                std::vector<std::int16_t> out(384);
                if (guarded) {
                    clock.catch_up(at);
                    clock.render(wave, out.data(), 384, at);
                    EXPECT_FALSE(clock.device_behind()) << k;
                } else {
                    clock.render(wave, out.data(), 384);
                }
                if (k < 3000)
                    heard.insert(heard.end(), out.begin(), out.end());
            }
            return std::pair{heard, began};
        };
        EXPECT_EQ(run(true), run(false));
    }
}

TEST_F(GuardedClockTest, TheFirstPullMayTakeLongerThanTheLaterOnes)
{
    // Opened at 1 s, the entry's first period at the first sample after 128
    // of opening silence. The device pulls 60 ms later, or not within 2 s, or
    // is known after 10 ms never to come (it could not be opened).
    const Ticks opened{TICKS_PER_SECOND};
    enum class Device { pulls, silent, refused };
    for (const Device device : {Device::pulls, Device::silent, Device::refused}) {
        SCOPED_TRACE(int(device));
        queue.stop_and_clear(0, *this);
        clock = PlayerClock{48000, this};
        clock.attach(queue);
        began.clear();
        silent_at.clear();
        clock.follow_samples(128, opened, BOUNDS);
        play({tone(740, 50)});
        const Ticks due = sample_time(opened, 128);
        if (device == Device::pulls) {
            pull(opened + ms(60), 512);
            EXPECT_EQ(began, (std::vector<Began>{{1, 128, 740}}));
            EXPECT_FALSE(clock.device_behind());
            continue;
        }
        if (device == Device::refused) {
            clock.catch_up(opened + ms(10));
            clock.give_up_device();
        }
        const Ticks now = opened + ms(2000);
        clock.catch_up(now);
        EXPECT_EQ(clock.device_behind(), device == Device::silent);
        // The clock stepped from the time the first period was due.
        EXPECT_EQ(clock.period(), 1 + (now - due).count / TICKS_PER_PERIOD);
        EXPECT_EQ(silent_at, std::vector<std::int64_t>{51});
    }
}

}  // namespace
}  // namespace playkit
