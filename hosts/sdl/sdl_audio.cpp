// The audio device, its callback and the clock-driven player without one.
// Threads: the callback runs on SDL's audio thread under the device lock; the
// rest runs on the program's thread.
#include "sdl/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace playkit::sdl {

void SdlAudio::start(bool available, Ticks now)
{
    // The player has waited for this: its next period begins a period from now.
    m_player.follow_clock(now + Ticks{TICKS_PER_PERIOD});
    m_output = Output::clock;
    if (!available)
        return;
    m_wave = std::make_unique<SquareWave>(SAMPLE_RATE);
    const char* driver = SDL_GetCurrentAudioDriver();
    m_life = audio_device_life(driver ? driver : "");
    m_output = Output::device;
    open_device();
}

bool SdlAudio::open_device()
{
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = Uint16(m_life.buffer_frames);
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
    // The callback does not run before the device is unpaused. The clock is
    // not caught up first: the next period, in which an entry just queued
    // begins, begins right after the device's opening silence.
    m_player.follow_samples(m_player.samples_rendered() + OPENING_SILENCE_FRAMES);
    m_idle_since.reset();
    if (m_player.queue())
        SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudio::close_device(Ticks now)
{
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    // Go on from the period that comes next, a period from now.
    m_player.follow_clock(now + Ticks{TICKS_PER_PERIOD});
}

SdlAudio::~SdlAudio()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
}

void SdlAudio::attach(SoundQueue& queue, Ticks)
{
    hold();
    m_player.attach(queue);
    unlock();
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudio::detach()
{
    hold();
    m_player.detach();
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

void SdlAudio::release(Ticks)
{
    if (m_device != 0)
        unlock();
    else if (m_output == Output::device && m_player.queue() && !m_player.queue()->empty())
        open_device();  // the callback is not running: the hold was no lock
}

void SdlAudio::close_if_idle(Ticks now)
{
    if (m_device == 0)
        return;
    hold();
    const SoundQueue* queue = m_player.queue();
    const bool idle = !queue || (queue->empty() && queue->periods_left() == 0);
    unlock();
    if (!idle) {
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
    if (m_device == 0 || !m_idle_since)
        return std::nullopt;
    return *m_idle_since + m_life.idle_before_closing;
}

void SdlAudio::stop(Ticks now)
{
    catch_up(now);
    hold();
    m_player.stop();
    release(now);
}

void SdlAudio::catch_up(Ticks now)
{
    if (m_device == 0)
        m_player.catch_up(now);
}

std::optional<Ticks> SdlAudio::next_step_time() const
{
    return m_player.next_step_time();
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

void SdlAudio::fill(std::int16_t* out, int frames)
{
    if (m_player.render(*m_wave, out, frames) > 0) {
        m_steps.fetch_add(1);
        if (m_waiting.load()) {
            std::lock_guard lock(m_wake_mutex);
            m_wake.notify_one();
        }
    }
}

}  // namespace playkit::sdl
