// play_tune and play_tone: queuing entries while holding the player off, and
// the waits, which the host carries out.
#include <algorithm>
#include <cmath>

#include "playkit/playkit.hpp"
#include "playkit/program.hpp"
#include "playkit/rounding.hpp"
#include "playkit/tune_reader.hpp"

namespace playkit {

namespace {

// Appends one entry, starting the player and waiting for room while the
// queue is full.
void append_entry(Program& program, const SoundEntry& entry)
{
    SoundQueue& queue = program.sound.queue;
    while (true) {
        {
            PlayerHold hold(program.host);
            if (!queue.full()) {
                queue.append(entry);
                return;
            }
            queue.start();
        }
        program.host.wait_until(program.screen, program.keyboard, [&program, &queue] {
            PlayerHold hold(program.host);
            return !queue.full();
        });
    }
}

void start_player(Program& program)
{
    PlayerHold hold(program.host);
    program.sound.queue.start();
}

void wait_foreground(Program& program)
{
    const SoundQueue& queue = program.sound.queue;
    program.host.wait_until(program.screen, program.keyboard, [&queue] { return queue.foreground_may_return(); });
}

class QueueSink final : public TuneSink {
public:
    explicit QueueSink(Program& program) : m_program(program) {}
    void append(const SoundEntry& entry) override
    {
        append_entry(m_program, entry);
        m_queued = true;
    }
    bool queued() const { return m_queued; }

private:
    Program& m_program;
    bool m_queued = false;
};

}  // namespace

void play_tune(Program& program, std::string_view text)
{
    QueueSink sink(program);
    read_tune(text, program.sound.settings, sink, program.variables);
    if (sink.queued())
        start_player(program);
    if (program.sound.settings.mode == PlayMode::foreground)
        wait_foreground(program);
}

void play_tone(Program& program, int hz, float ticks)
{
    constexpr const char* location = "play_tone";
    if ((hz != 0 && hz < 37) || hz > 32767 || !(ticks >= 0) || !(ticks < 65535.5f))
        raise(Error::illegal_function_call, location);
    if (ticks == 0) {
        program.host.stop_sound();
        return;
    }
    // Ticks of the time-of-day clock (18.2 a second) become units of 1.5
    // periods, 22 to a tick.
    const double units = std::min(65535.0, round_half_even(22.0 * double(ticks)));
    if (units == 0)
        return;
    const long long length = std::min(65535LL, (long long)units + (long long)units / 2);
    wait_foreground(program);
    append_entry(program, SoundEntry{std::uint16_t(hz), std::uint16_t(length), EntryKind::tone});
    start_player(program);
}

}  // namespace playkit
