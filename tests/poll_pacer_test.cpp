// The poll pacer of the real-time hosts, driven by a made-up clock.
#include <gtest/gtest.h>

#include "common/poll_pacer.hpp"

namespace playkit {
namespace {

// Runs `polls` polls with `work` ticks of the program's own between them; a
// rest jumps the clock to its end (or, when `late` is given, that much past
// it, as a sleep that wakes late). Returns the time taken and the rests.
struct PollRun {
    Ticks elapsed{0};
    int rests = 0;
};
PollRun run_polls(int polls, Ticks work = Ticks{0}, Ticks late = Ticks{0},
                  PollPacer::Pace pace = PollPacer::Pace::active)
{
    PollPacer pacer;
    PollRun run;
    Ticks now{0};
    for (int i = 0; i < polls; ++i) {
        if (const std::optional<Ticks> rest = pacer.charge_poll(now, pace)) {
            now = *rest + late;
            ++run.rests;
        }
        now = now + work;
    }
    run.elapsed = now;
    return run;
}

TEST(PollPacer, EmptyPollsCostHalfAMillisecondEachInFewRests)
{
    const PollRun run = run_polls(7000);
    // 7000 polls last 3.5 s, to within one chunk.
    EXPECT_NEAR(double(run.elapsed.count), 7000.0 * TICKS_PER_POLL, double(PollPacer::REST_CHUNK.count));
    // One rest per chunk's worth of polls: a few dozen wake-ups a second.
    const int polls_per_rest = int(PollPacer::REST_CHUNK.count / TICKS_PER_POLL);
    EXPECT_NEAR(run.rests, 7000 / polls_per_rest, 2);
    EXPECT_LE(double(TICKS_PER_SECOND) / double(PollPacer::REST_CHUNK.count), 60.0);
}

TEST(PollPacer, LateWakeUpsAreMadeUpForOnAverage)
{
    const PollRun run = run_polls(7000, Ticks{0}, Ticks{TICKS_PER_SECOND / 1000});  // each rest 1 ms late
    EXPECT_NEAR(double(run.elapsed.count), 7000.0 * TICKS_PER_POLL, 2.0 * double(PollPacer::REST_CHUNK.count));
}

TEST(PollPacer, WorkBetweenPollsCountsButIsNotPaidBackLater)
{
    // Polls 2 ms apart never rest: the work alone costs more than the polls.
    EXPECT_EQ(run_polls(1000, Ticks{2 * TICKS_PER_SECOND / 1000}).rests, 0);

    // After a long stretch of work, the next polls are not free: within one
    // chunk's worth they rest again.
    PollPacer pacer;
    (void)pacer.charge_poll(Ticks{0});
    const Ticks after_work{10 * TICKS_PER_SECOND};
    int free_polls = 0;
    while (!pacer.charge_poll(after_work))
        ++free_polls;
    EXPECT_LE(free_polls, 2 * PollPacer::REST_CHUNK.count / TICKS_PER_POLL);
}

TEST(PollPacer, BothPacesKeepTheCostOfAPollInTheirOwnChunks)
{
    struct Case {
        PollPacer::Pace pace;
        Ticks chunk;
        double most_wakes_a_second;
    };
    const Case cases[] = {
        {PollPacer::Pace::active, PollPacer::REST_CHUNK, 60.0},
        {PollPacer::Pace::quiet, PollPacer::QUIET_CHUNK, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk.count);
        const PollRun run = run_polls(7000, Ticks{0}, Ticks{0}, c.pace);
        EXPECT_NEAR(double(run.elapsed.count), 7000.0 * TICKS_PER_POLL, double(c.chunk.count));
        const int polls_per_rest = int(c.chunk.count / TICKS_PER_POLL);
        EXPECT_NEAR(run.rests, 7000 / polls_per_rest, 2);
        EXPECT_LE(double(TICKS_PER_SECOND) / double(c.chunk.count), c.most_wakes_a_second);
        // Late wake-ups are made up for in this pace too.
        const PollRun late = run_polls(7000, Ticks{0}, Ticks{TICKS_PER_SECOND / 1000}, c.pace);
        EXPECT_NEAR(double(late.elapsed.count), 7000.0 * TICKS_PER_POLL, 2.0 * double(c.chunk.count));
    }
    EXPECT_GT(PollPacer::QUIET_CHUNK, PollPacer::REST_CHUNK);
}

TEST(PollPacer, TurningActiveAfterQuietRestsOffWhatWasCharged)
{
    // Quiet polls run ahead by up to a quiet chunk; the first active poll
    // rests until that deadline instead of giving free polls beyond it.
    PollPacer pacer;
    Ticks now{0};
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(pacer.charge_poll(now, PollPacer::Pace::quiet));
    const std::optional<Ticks> rest = pacer.charge_poll(now, PollPacer::Pace::active);
    ASSERT_TRUE(rest);
    EXPECT_EQ(*rest, Ticks{201 * TICKS_PER_POLL});
}

// The host's pace: quiet once nothing has happened for a second.
PollPacer::Pace pace_at(Ticks now, Ticks last_activity)
{
    return now - last_activity >= Ticks{TICKS_PER_SECOND} ? PollPacer::Pace::quiet : PollPacer::Pace::active;
}

// Empty polls from `now` until `polls` have been made, as the host paces them;
// a rest ends at its deadline. Returns the time reached.
Ticks poll_empty(PollPacer& pacer, Ticks now, int polls, Ticks last_activity)
{
    for (int i = 0; i < polls; ++i)
        if (const std::optional<Ticks> rest = pacer.charge_poll(now, pace_at(now, last_activity)))
            now = *rest;
    return now;
}

TEST(PollPacer, AKeyAfterAQuietSpellIsAnsweredWithoutARest)
{
    // Ten quiet seconds of polls, then a key ends a rest part-way: the polls
    // that answer it (the drain, the next wait's) do not rest for a chunk's
    // worth, whenever in the quiet chunk the key comes.
    for (const Ticks into_rest : {Ticks{1}, Ticks{TICKS_PER_SECOND / 100}, PollPacer::QUIET_CHUNK - Ticks{1}}) {
        SCOPED_TRACE(into_rest.count);
        PollPacer pacer;
        Ticks now = poll_empty(pacer, Ticks{0}, 1, Ticks{0});
        std::optional<Ticks> rest;
        while (!(rest = pacer.charge_poll(now, pace_at(now, Ticks{0}))) || *rest < Ticks{10 * TICKS_PER_SECOND})
            now = rest ? *rest : now;
        const Ticks key = now + into_rest;
        pacer.key_arrived(key);
        for (int poll = 0; poll < PollPacer::REST_CHUNK.count / TICKS_PER_POLL - 1; ++poll)
            ASSERT_FALSE(pacer.charge_poll(key, PollPacer::Pace::active)) << "poll " << poll;
    }
}

TEST(PollPacer, SevenThousandEmptyPollsAfterAKeyStillLastThreeAndAHalfSeconds)
{
    // Whatever came before the key (a quiet spell, or keys in a row), the
    // wait after it lasts its 7000 polls' worth, to within a quiet chunk.
    struct Case {
        const char* before;
        Ticks quiet;
    };
    for (const Case& c : {Case{"keys in a row", Ticks{0}}, Case{"half a second", Ticks{TICKS_PER_SECOND / 2}},
                          Case{"ten minutes", Ticks{600 * TICKS_PER_SECOND}}}) {
        SCOPED_TRACE(c.before);
        PollPacer pacer;
        const Ticks key = poll_empty(pacer, Ticks{0}, int(c.quiet.count / TICKS_PER_POLL), Ticks{0});
        pacer.key_arrived(key);
        const Ticks end = poll_empty(pacer, key, 7000, key);
        EXPECT_NEAR(double((end - key).count), 7000.0 * TICKS_PER_POLL, double(PollPacer::QUIET_CHUNK.count));
    }
}

}  // namespace
}  // namespace playkit
