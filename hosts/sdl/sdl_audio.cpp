// The player's clock with or without a device, and the callback. Threads: the
// callback runs under the hold on the thread that serves the sound process's
// pulls; the rest runs on the program's thread.
#include "sdl/sdl_audio.hpp"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "common/square_wave.hpp"

namespace playkit::sdl {

namespace {

// The device that falls behind for this long is taken as lost.
constexpr Ticks LOST_AFTER{TICKS_PER_SECOND};
// A device that could not be opened is asked for again at most this often.
constexpr Ticks RETRY_AFTER{TICKS_PER_SECOND};

}  // namespace

struct SdlAudio::Output {
    explicit Output(const MonotonicClock& host_clock) : clock(host_clock) {}

    MonotonicClock clock;
    // The program's hold; the callback renders under it. Recursive: stopping
    // the sound takes it, and may come while the program holds it.
    std::recursive_mutex hold;
    PlayerClock player{SAMPLE_RATE};
    // Made at the first opening: its tables take milliseconds to build.
    std::unique_ptr<SquareWave> wave;

    // Waking the program's wait when the callback steps the player.
    std::atomic<std::uint64_t> steps{0};
    std::atomic<bool> waiting{false};
    std::mutex wake_mutex;
    std::condition_variable wake;

    static void callback(void* self, Uint8* stream, int bytes)
    {
        static_cast<Output*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), bytes / int(sizeof(std::int16_t)));
    }

    void fill(std::int16_t* out, int frames)
    {
        int stepped = 0;
        {
            const std::lock_guard lock(hold);
            stepped = player.render(*wave, out, frames, clock.now());
        }
        if (stepped > 0) {
            steps.fetch_add(1);
            if (waiting.load()) {
                const std::lock_guard lock(wake_mutex);
                wake.notify_one();
            }
        }
    }
};

SdlAudio::SdlAudio(const MonotonicClock& clock, Warnings warnings)
    : m_clock(clock), m_warnings(std::move(warnings)), m_output(std::make_shared<Output>(clock))
{
}

SdlAudio::~SdlAudio()
{
    finish();
}

bool SdlAudio::finish()
{
    if (!m_process)
        return true;
    // The program has ended: whatever the device still pulls is silence.
    {
        const std::lock_guard lock(m_output->hold);
        m_output->player.detach();
    }
    const bool finished = m_process->finish(std::chrono::milliseconds(300));
    m_process.reset();
    m_device = 0;
    return finished;
}

void SdlAudio::start(Ticks now)
{
    const std::lock_guard lock(m_output->hold);
    // The player has waited for this: its next period begins a period from now.
    m_output->player.follow_clock(now + Ticks{TICKS_PER_PERIOD});
    m_started = true;
}

bool SdlAudio::may_open(Ticks now) const
{
    return m_started && m_device == 0 && !m_opening && (!m_next_try || now >= *m_next_try);
}

void SdlAudio::open_device(Ticks now)
{
    // Under the hold. The callback does not run before the device is open.
    // The clock is not caught up first: the next period, in which an entry
    // just queued begins, begins right after the device's opening silence.
    if (!m_output->wave)
        m_output->wave = std::make_unique<SquareWave>(SAMPLE_RATE);
    if (!m_process)
        m_process = std::make_unique<SoundProcess>(&Output::callback, m_output);
    PlayerClock& player = m_output->player;
    player.follow_samples(player.samples_rendered() + (m_paused ? 0 : OPENING_SILENCE_FRAMES), now, LATENESS);
    m_opening = true;
    m_idle_since.reset();
    m_process->want_open();
}

void SdlAudio::close_device(Ticks now)
{
    {
        const std::lock_guard lock(m_output->hold);
        // Go on from the period that comes next, a period from now; the
        // callback renders silence until the device is closed.
        m_output->player.follow_clock(now + Ticks{TICKS_PER_PERIOD});
    }
    m_device = 0;
    m_opening = false;
    m_idle_since.reset();
    m_paused = m_life.pauses && m_sound != Sound::lost;
    if (m_process)
        m_process->want_closed(m_sound == Sound::lost);
}

void SdlAudio::attach(SoundQueue& queue)
{
    const std::lock_guard lock(m_output->hold);
    m_output->player.attach(queue);
}

void SdlAudio::detach()
{
    const std::lock_guard lock(m_output->hold);
    m_output->player.detach();
}

void SdlAudio::hold()
{
    m_output->hold.lock();
}

void SdlAudio::release(Ticks now)
{
    const SoundQueue* queue = m_output->player.queue();
    if (queue && !queue->empty() && may_open(now))
        open_device(now);
    m_output->hold.unlock();
}

void SdlAudio::stop(Ticks now)
{
    catch_up(now);
    hold();
    m_output->player.stop();
    release(now);
}

bool SdlAudio::busy() const
{
    return m_output->player.busy();
}

void SdlAudio::sound_lost(const char* line)
{
    if (m_sound != Sound::lost)
        m_warnings.say(line);
    m_sound = Sound::lost;
}

void SdlAudio::look_after(Ticks now)
{
    while (m_process) {
        const std::optional<SoundProcess::News> news = m_process->take_news();
        if (!news)
            break;
        using What = SoundProcess::News::What;
        if (news->what == What::lost || news->what == What::failed)
            m_paused = false;  // that sound process is ended: the next opening is a new one's
        if (news->what == What::opened && m_opening) {
            m_opening = false;
            m_device = news->device;
            m_life = news->life;
            m_next_try.reset();
        } else if (news->what == What::opened) {
            m_process->want_closed(false);  // no longer wanted
        } else if (news->what == What::lost) {
            lose_device(now);
        } else if (news->what == What::failed && m_opening) {
            m_opening = false;
            m_next_try = now + RETRY_AFTER;
            {
                const std::lock_guard lock(m_output->hold);
                m_output->player.give_up_device();
            }
            const std::string line = (m_sound == Sound::unknown ? "no sound: " : "sound device lost: ") + news->error;
            sound_lost(line.c_str());
        }
    }
    bool idle = true;
    bool behind = false;
    bool pulled = false;
    Ticks last_pull{0};
    {
        const std::lock_guard lock(m_output->hold);
        const PlayerClock& player = m_output->player;
        const SoundQueue* queue = player.queue();
        idle = !queue || (queue->empty() && queue->periods_left() == 0);
        behind = player.device_behind();
        pulled = player.pulled();
        last_pull = player.last_pull();
    }
    if ((m_device != 0 || m_opening) && behind && now - last_pull >= LOST_AFTER) {
        // A server that stopped answering, or never did: the next sound asks
        // for a device anew, a second from now at the earliest.
        sound_lost(pulled ? "sound device lost: it stopped taking sound; going on without sound"
                          : "no sound: the sound device does not answer");
        close_device(now);
        m_next_try = now + RETRY_AFTER;
        return;
    }
    if (m_device != 0 && pulled && !behind && m_sound != Sound::heard) {
        if (m_sound == Sound::lost)
            m_warnings.say("sound is back");
        m_sound = Sound::heard;
    }
    if (m_device == 0 || !idle) {
        m_idle_since.reset();
        return;
    }
    if (!m_idle_since)
        m_idle_since = now;
    else if (now - *m_idle_since >= m_life.idle_before_closing)
        close_device(now);
}

std::optional<Ticks> SdlAudio::closing_time() const
{
    if (m_opening)  // the first pull is awaited
        return m_clock.now() + Ticks{TICKS_PER_SECOND / 20};
    if (m_device == 0 || !m_idle_since)
        return std::nullopt;
    return *m_idle_since + m_life.idle_before_closing;
}

void SdlAudio::catch_up(Ticks now)
{
    const std::lock_guard lock(m_output->hold);
    m_output->player.catch_up(now);
}

std::optional<Ticks> SdlAudio::next_step_time() const
{
    const std::lock_guard lock(m_output->hold);
    return m_output->player.next_step_time();
}

std::uint64_t SdlAudio::steps() const
{
    return m_output->steps.load();
}

void SdlAudio::wait_for_step(std::uint64_t seen, std::chrono::steady_clock::time_point until)
{
    Output& output = *m_output;
    std::unique_lock lock(output.wake_mutex);
    output.waiting.store(true);
    output.wake.wait_until(lock, until, [&] { return output.steps.load() != seen; });
    output.waiting.store(false);
}

void SdlAudio::lose_device(Ticks now)
{
    if (m_device == 0)
        return;
    sound_lost("sound device lost: going on without sound");
    close_device(now);
    m_next_try = now + RETRY_AFTER;
}

}  // namespace playkit::sdl
