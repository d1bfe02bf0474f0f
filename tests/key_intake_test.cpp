// How the real-time hosts hand keys to the program, and the key-press toys
// under a flood of keys faster than they poll.
#include "common/key_intake.hpp"

#include <set>

#include "keypress/keypress_toy.hpp"
#include "test_support.hpp"

namespace playkit {
namespace {

using namespace playkit::testing;
using namespace playkit::headless;

Key letter(char c)
{
    return Key::ordinary(std::uint8_t(c));
}

// A program's drain: polls until one finds the buffer empty. Before each
// poll `arrivals` new keys reach the intake. Returns the number of polls.
int drain(KeyIntake& intake, KeyboardBuffer& keys, int arrivals, char& next)
{
    for (int polls = 1; polls < 1000; ++polls) {
        for (int i = 0; i < arrivals; ++i)
            intake.arrive(letter(next++));
        intake.at_poll(keys);
        if (keys.empty())
            return polls;
        keys.pop();
    }
    return 1000;
}

TEST(KeyIntake, ADrainEndsUnderAFloodAndTheNextPollGetsWhatCameMeanwhile)
{
    for (const int arrivals : {0, 1, 3, 40}) {
        SCOPED_TRACE(arrivals);
        KeyIntake intake;
        KeyboardBuffer keys;
        char next = 'a';
        intake.arrive(letter(next++));
        intake.at_poll(keys);  // the cycle's wait takes its key
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys.pop(), letter('a'));
        // The drain takes nothing new: its first poll finds the buffer empty.
        EXPECT_EQ(drain(intake, keys, arrivals, next), 1);
        // The keys that came during the drain wait for the next poll; the
        // first of them starts the next cycle.
        intake.at_poll(keys);
        EXPECT_EQ(keys.size(), std::size_t(std::min(arrivals, int(KeyboardBuffer::CAPACITY))));
        if (arrivals > 0) {
            EXPECT_EQ(keys.pop(), letter('b'));
            // Its drain takes the rest of what was delivered, and ends.
            EXPECT_EQ(drain(intake, keys, arrivals, next), std::min(arrivals, int(KeyboardBuffer::CAPACITY)));
        }
    }
}

TEST(KeyIntake, WaitsTakeKeysInAtOnceAndTheDrainThrowsThemAway)
{
    KeyIntake intake;
    KeyboardBuffer keys;
    intake.arrive(letter('a'));
    intake.at_poll(keys);
    keys.pop();
    // The sound step waits: 20 keys come meanwhile; the buffer keeps 15.
    for (int i = 0; i < 20; ++i)
        intake.arrive(letter(char('b' + i)));
    intake.hand_over(keys);
    EXPECT_EQ(keys.size(), KeyboardBuffer::CAPACITY);
    EXPECT_FALSE(intake.holds_keys());
    char next = 'z';
    EXPECT_EQ(drain(intake, keys, 0, next), int(KeyboardBuffer::CAPACITY) + 1);
}

// A host whose keyboard sees a flood: `per_poll` keys arrive at every poll
// and a buffer's worth in every wait and pause, handed over by KeyIntake;
// time, the player and the records are a headless host's. After the flood
// (until `flood_end`) comes one Shift-Tab.
class FloodHost final : public Host {
public:
    FloodHost(Ticks flood_end, int per_poll) : m_headless({}, long_run()), m_flood_end(flood_end), m_per_poll(per_poll)
    {
    }

    static HeadlessOptions long_run()
    {
        HeadlessOptions options;
        options.limit = Ticks{120 * TICKS_PER_SECOND};
        return options;
    }

    void attach_player(SoundQueue& queue) override { m_headless.attach_player(queue); }
    void detach_player() override { m_headless.detach_player(); }
    void hold_player() override { m_headless.hold_player(); }
    void release_player() override { m_headless.release_player(); }
    void stop_sound() override { m_headless.stop_sound(); }
    void poll(const Screen& screen, KeyboardBuffer& keys) override
    {
        KeyboardBuffer none;
        m_headless.poll(screen, none);
        ++m_polls;
        if (screen.is_graphics())
            m_pictures.insert(screen.generation);
        if (m_polls == 1)
            m_intake.arrive(letter('a'));  // the title's key
        else if (flooding())
            for (int i = 0; i < m_per_poll; ++i)
                m_intake.arrive(letter(char('b' + m_polls % 20)));
        else if (!m_flood_ended) {
            m_flood_ended = m_headless.now();
            m_intake.arrive(Key::extended(scan::SHIFT_TAB));
        }
        m_intake.at_poll(keys);
    }
    void wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done) override
    {
        m_headless.wait_until(screen, keys, done);
        flood_meanwhile(keys);
    }
    void pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration) override
    {
        m_headless.pause(screen, keys, duration);
        flood_meanwhile(keys);
    }
    TimeOfDay time_of_day() override { return m_headless.time_of_day(); }
    void set_print_screen_status(std::uint8_t value) override { m_headless.set_print_screen_status(value); }
    void report_fatal(std::string_view text) override { m_headless.report_fatal(text); }
    void show_final(const Screen& screen) override { m_headless.show_final(screen); }

    const HeadlessHost& headless() const { return m_headless; }
    std::size_t pictures() const { return m_pictures.size(); }
    std::optional<Ticks> flood_ended() const { return m_flood_ended; }

private:
    bool flooding() const { return m_headless.now() < m_flood_end; }
    void flood_meanwhile(KeyboardBuffer& keys)
    {
        if (m_polls > 1 && flooding())
            for (std::size_t i = 0; i < KeyboardBuffer::CAPACITY; ++i)
                m_intake.arrive(letter('w'));
        m_intake.hand_over(keys);
    }

    HeadlessHost m_headless;
    KeyIntake m_intake;
    Ticks m_flood_end;
    int m_per_poll;
    long long m_polls = 0;
    std::optional<Ticks> m_flood_ended;
    std::set<std::uint64_t> m_pictures;
};

// Through 20 s of a flood of keys at every poll and in every wait, both toys
// keep drawing and sounding, and a Shift-Tab right after it ends them at once.
TEST(KeyFlood, KeyPressToysKeepCyclingAndQuitRightAfterIt)
{
    const Ticks flood_end{20 * TICKS_PER_SECOND};
    for (const ToyMain toy : {keypress::popnote_main, keypress::popbeep_main}) {
        for (const int per_poll : {1, 4}) {
            SCOPED_TRACE(per_poll);
            FloodHost host(flood_end, per_poll);
            int status = -1;
            try {
                status = run_program(host, toy);
            } catch (const RunStopped&) {
                ADD_FAILURE() << "the toy did not end";
            }
            EXPECT_EQ(status, 0);
            EXPECT_GT(host.pictures(), 20u);
            EXPECT_GT(host.headless().sound_log().size(), 20u);
            ASSERT_TRUE(host.flood_ended());
            EXPECT_LT((host.headless().now() - *host.flood_ended()).count, TICKS_PER_SECOND / 100);
        }
    }
}

}  // namespace
}  // namespace playkit
