// The player's clock on made-up time: periods counted from a clock or from
// samples rendered, the hand-over between the two, steps held off, and what
// the speaker sounds.
#include "common/player_clock.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace playkit
