// The audio device, its callback and the clock-driven player without one.
// Threads: the callback runs on SDL's audio thread under the device lock; the
// rest runs on the program's thread.
#include "hosts/sdl/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "playkit/speaker_timeline.hpp"

namespace playkit::sdl {

void SdlAudio::start(bool available, Ticks now)
{
    // The player has waited for this: its next period begins a period from now.
    m_clock_origin = now - Ticks{(m_next_period - 1) * TICKS_PER_PERIOD};
    m_output = Output::clock;
    if (!available)
        return;
    m_wave = std::make_unique<SquareWave>(SAMPLE_RATE);
    m_output = Output::device;
    open_device(now);
}

bool SdlAudio::open_device(Ticks now)
{
    // The clock-driven player first reaches `now`: the period it reached
    // begins at the device's first sample.
    catch_up(now);
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BUFFER_FRAMES;
    wanted.callback = &SdlAudio::callback;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to whatever the device really takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (m_device == 0) {
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
        m_output = Output::clock;
        return false;
    }
    // The callback does not run before the device is unpaused.
    m_samples_pulled = period_start_sample(m_next_period, SAMPLE_RATE);
    m_idle_since.reset();
    if (m_queue)
        SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudio::close_device(Ticks now)
{
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    // Go on from the period that comes next, starting now.
    m_clock_origin = now - Ticks{(m_next_period - 1) * TICKS_PER_PERIOD};
}

SdlAudio::~SdlAudio()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
}

void SdlAudio::attach(SoundQueue& queue, Ticks now)
{
    hold();
    m_queue = &queue;
    m_next_period = 1;
    m_samples_pulled = 0;
    m_clock_origin = now;
    unlock();
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudio::detach()
{
    hold();
    m_queue = nullptr;
    set_wave_frequency(0.0);
    unlock();
}

void SdlAudio::hold()
{
    if (m_device != 0)
        SDL_LockAudioDevice(m_device);
}

void SdlAudio::unlock()
{
    if (m_device != 0)
        SDL_UnlockAudioDevice(m_device);
}

void SdlAudio::release(Ticks now)
{
    if (m_device != 0)
        unlock();
    else if (m_output == Output::device && m_queue && !m_queue->empty())
        open_device(now);  // the callback is not running: the hold was no lock
}

void SdlAudio::close_if_idle(Ticks now)
{
    if (m_device == 0)
        return;
    hold();
    const bool idle = !m_queue || (m_queue->empty() && m_queue->periods_left() == 0);
    unlock();
    if (!idle) {
        m_idle_since.reset();
        return;
    }
    if (!m_idle_since)
        m_idle_since = now;
    else if (now - *m_idle_since >= IDLE_BEFORE_CLOSING)
        close_device(now);
}

void SdlAudio::stop(Ticks now)
{
    catch_up(now);
    hold();
    if (m_queue)
        m_queue->stop_and_clear(m_next_period - 1, *this);
    release(now);
}

void SdlAudio::catch_up(Ticks now)
{
    if (m_device != 0 || !m_queue || m_output == Output::waiting)
        return;
    while (m_clock_origin + Ticks{m_next_period * TICKS_PER_PERIOD} <= now) {
        m_queue->step_period(m_next_period, *this);
        ++m_next_period;
    }
}

std::optional<Ticks> SdlAudio::next_step_time() const
{
    if (m_output == Output::waiting)
        return std::nullopt;
    return m_clock_origin + Ticks{m_next_period * TICKS_PER_PERIOD};
}

void SdlAudio::wait_for_step(std::uint64_t seen, std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(m_wake_mutex);
    m_waiting.store(true);
    m_wake.wait_until(lock, until, [&] { return m_steps.load() != seen; });
    m_waiting.store(false);
}

void SdlAudio::lose_device(Ticks now)
{
    if (m_device == 0)
        return;
    std::fprintf(stderr, "sound device lost: going on without sound\n");
    m_output = Output::clock;
    close_device(now);
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes)
{
    static_cast<SdlAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), bytes / int(sizeof(std::int16_t)));
}

// Renders up to each period's first sample, steps the player there, and so on.
void SdlAudio::fill(std::int16_t* out, int frames)
{
    bool stepped = false;
    while (frames > 0) {
        int run = frames;
        if (m_queue) {
            const std::int64_t boundary = period_start_sample(m_next_period, SAMPLE_RATE);
            if (boundary <= m_samples_pulled) {
                m_queue->step_period(m_next_period, *this);
                ++m_next_period;
                stepped = true;
                continue;
            }
            run = int(std::min<std::int64_t>(frames, boundary - m_samples_pulled));
        }
        m_wave->render(out, std::size_t(run));
        out += run;
        frames -= run;
        m_samples_pulled += run;
    }
    if (stepped) {
        m_steps.fetch_add(1);
        if (m_waiting.load()) {
            std::lock_guard lock(m_wake_mutex);
            m_wake.notify_one();
        }
    }
}

void SdlAudio::begin_entry(const SoundEntry& entry, std::int64_t)
{
    const bool sounding = entry.kind == EntryKind::note || entry.kind == EntryKind::tone;
    set_wave_frequency(sounding ? speaker_frequency(entry.hz) : 0.0);
}

void SdlAudio::fall_silent(std::int64_t)
{
    set_wave_frequency(0.0);
}

void SdlAudio::set_wave_frequency(double hz)
{
    if (m_wave)
        m_wave->set_frequency(hz);
}

}  // namespace playkit::sdl
