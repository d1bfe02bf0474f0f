// Tests of the sound queue and the player stepper: when entries begin, when
// the player falls silent, and the moments the foreground rule allows a
// return.
#include "playkit/sound_queue.hpp"

#include <gtest/gtest.h>

#include "sound_entries.hpp"

#include <vector>

namespace playkit {
namespace {

struct Event {
    enum Kind { begin, silent } kind;
    std::int64_t period;
    std::uint16_t hz = 0;
    friend bool operator==(const Event&, const Event&) = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << (event.kind == Event::begin ? "begin " : "silent ") << event.hz << " @" << event.period;
}

class RecordingSpeaker : public Speaker {
public:
    void begin_entry(const SoundEntry& entry, std::int64_t period) override
    {
        events.push_back({Event::begin, period, entry.hz});
    }
    void fall_silent(std::int64_t period) override { events.push_back({Event::silent, period}); }
    std::vector<Event> events;
};

using testing::gap;
using testing::note;
using testing::rest;

// A queue driven by a clock of its own, with the speaker's record.
class SoundQueueTimeline : public ::testing::Test {
protected:
    // Runs one period; returns its index.
    std::int64_t step()
    {
        queue.step_period(next_period, speaker);
        return next_period++;
    }
    // Steps until the foreground rule lets a call return; the index of the
    // period in which that first happens (-1 when it already holds).
    std::int64_t wait_foreground()
    {
        std::int64_t moment = -1;
        while (!queue.foreground_may_return())
            moment = step();
        return moment;
    }
    void run(int periods)
    {
        for (int i = 0; i < periods; ++i)
            step();
    }

    SoundQueue queue;
    RecordingSpeaker speaker;
    std::int64_t next_period = 0;
};

TEST_F(SoundQueueTimeline, EntriesFollowEachOtherThenTheSpeakerFallsSilent)
{
    queue.append(note(440, 3));
    queue.append(gap(2));
    queue.start();
    EXPECT_TRUE(speaker.events.empty()) << "start() begins nothing by itself";
    run(10);
    const std::vector<Event> expected = {{Event::begin, 0, 440}, {Event::begin, 3, 0}, {Event::silent, 5}};
    EXPECT_EQ(speaker.events, expected);
    EXPECT_EQ(queue.periods_left(), 0);
    // Idle now: a new entry waits for start().
    queue.append(note(880, 1));
    run(3);
    EXPECT_EQ(speaker.events.size(), 3u);
    queue.start();
    run(3);
    const std::vector<Event> restarted = {{Event::begin, 13, 880}, {Event::silent, 14}};
    EXPECT_EQ(std::vector<Event>(speaker.events.begin() + 3, speaker.events.end()), restarted);
}

TEST_F(SoundQueueTimeline, PeriodsLeftCountsTheSoundingPeriod)
{
    queue.append(note(440, 3));
    queue.start();
    std::vector<int> left;
    for (int i = 0; i < 5; ++i) {
        step();
        left.push_back(queue.periods_left());
    }
    EXPECT_EQ(left, (std::vector<int>{3, 2, 1, 0, 0}));
}

TEST_F(SoundQueueTimeline, EntriesAppendedWhilePlayingNeedNoNewStart)
{
    queue.append(note(440, 2));
    queue.start();
    step();
    queue.append(note(550, 2));
    run(5);
    const std::vector<Event> expected = {{Event::begin, 0, 440}, {Event::begin, 2, 550}, {Event::silent, 4}};
    EXPECT_EQ(speaker.events, expected);
}

TEST_F(SoundQueueTimeline, SingleNoteIntoAnIdlePlayerReturnsAtOnce)
{
    queue.append(note(1760, 262));
    queue.append(gap(37));
    queue.start();
    EXPECT_EQ(wait_foreground(), -1);
    EXPECT_EQ(queue.notes_waiting(), 1);
}

// "A" at the start, then a second "A" while the first still sounds: the call
// returns in the last period of the entry then sounding, the first note's
// sound (periods 0..261) or its gap (262..298).
TEST(SoundQueueForeground, SecondNoteReturnsInTheLastPeriodOfTheSoundingEntry)
{
    struct Case {
        int periods_before_second_note;
        std::int64_t moment;
    };
    // The moment is -1 when the call may return at once: it came in the last
    // period already.
    const Case cases[] = {{1, 261}, {200, 261}, {261, 261}, {262, -1}, {263, 298}, {290, 298}, {299, -1}};
    for (const Case& c : cases) {
        SoundQueue queue;
        RecordingSpeaker speaker;
        std::int64_t period = 0;
        queue.append(note(1760, 262));
        queue.append(gap(37));
        queue.start();
        for (; period < c.periods_before_second_note; ++period)
            queue.step_period(period, speaker);
        queue.append(note(1760, 262));
        queue.append(gap(37));
        std::int64_t moment = -1;
        for (; !queue.foreground_may_return(); ++period) {
            queue.step_period(period, speaker);
            moment = period;
        }
        EXPECT_EQ(moment, c.moment) << "second note after " << c.periods_before_second_note << " periods";
        EXPECT_EQ(queue.notes_waiting(), 1);
        EXPECT_EQ(queue.periods_left(), 1);
    }
}

// With two notes waiting, the call waits until one of them has begun and is
// in its last period.
TEST_F(SoundQueueTimeline, TwoWaitingNotesHoldTheCallPastTheFirst)
{
    queue.append(note(440, 4));
    queue.append(gap(2));
    queue.append(note(550, 4));
    queue.append(note(660, 4));
    queue.start();
    // The second note sounds in periods 6..9.
    EXPECT_EQ(wait_foreground(), 9);
}

TEST_F(SoundQueueTimeline, RestsCountAsNotesGapsDoNot)
{
    queue.append(rest(5));
    queue.append(gap(5));
    queue.append(gap(5));
    queue.append(note(440, 5));
    queue.append({440, 5, EntryKind::tone});
    EXPECT_EQ(queue.notes_waiting(), 3);
    queue.start();
    std::vector<int> waiting;
    for (int i = 0; i < 5; ++i) {
        step();
        waiting.push_back(queue.notes_waiting());
        run(4);
    }
    EXPECT_EQ(waiting, (std::vector<int>{2, 2, 2, 1, 0}));
}

TEST_F(SoundQueueTimeline, EntriesOfNoPeriodsAreDropped)
{
    queue.append(note(440, 0));
    queue.append(rest(0));
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.notes_waiting(), 0);
    queue.append(note(550, 1));
    queue.start();
    run(3);
    const std::vector<Event> expected = {{Event::begin, 0, 550}, {Event::silent, 1}};
    EXPECT_EQ(speaker.events, expected);
}

TEST_F(SoundQueueTimeline, FullQueueKeepsOrderAcrossTheRing)
{
    std::uint16_t next_hz = 100;
    while (!queue.full())
        queue.append(note(next_hz++, 2));
    EXPECT_EQ(queue.notes_waiting(), SoundQueue::CAPACITY);
    EXPECT_FALSE(queue.foreground_may_return());
    queue.start();
    // Keep the queue topped up, as a blocking sink would, for 100 entries.
    while (next_hz < 200) {
        step();
        if (!queue.full())
            queue.append(note(next_hz++, 2));
    }
    const std::int64_t moment = wait_foreground();
    // The last note, the 100th, begins at 2 * 99 = 198; the one before it is
    // in its last period at 197.
    EXPECT_EQ(moment, 197);
    run(5);
    ASSERT_EQ(speaker.events.size(), 101u);
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_EQ(speaker.events[i], (Event{Event::begin, std::int64_t(2 * i), std::uint16_t(100 + i)}));
    EXPECT_EQ(speaker.events[100], (Event{Event::silent, 200}));
}

TEST_F(SoundQueueTimeline, StopAndClearSilencesAndDropsEverything)
{
    queue.append(note(440, 50));
    queue.append(gap(5));
    queue.append(note(550, 50));
    queue.start();
    run(10);
    queue.stop_and_clear(10, speaker);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.notes_waiting(), 0);
    EXPECT_EQ(queue.periods_left(), 0);
    EXPECT_TRUE(queue.foreground_may_return());
    next_period = 11;
    run(100);
    const std::vector<Event> expected = {{Event::begin, 0, 440}, {Event::silent, 10}};
    EXPECT_EQ(speaker.events, expected);
    // It plays again once given something and started.
    queue.append(note(660, 1));
    queue.start();
    run(2);
    EXPECT_EQ(speaker.events[2], (Event{Event::begin, 111, 660}));
}

}  // namespace
}  // namespace playkit
