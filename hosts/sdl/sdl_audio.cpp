// The audio device, its callback and the clock-driven player without one.
// Threads: the callback runs on SDL's audio thread under the device lock; the
// rest runs on the program's thread.
#include "hosts/sdl/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "playkit/speaker_timeline.hpp"

namespace playkit::sdl {

SdlAudio::SdlAudio(bool audio_available)
{
    if (!audio_available)
        return;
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
    if (m_device == 0)
        std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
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
    release();
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudio::detach()
{
    hold();
    m_queue = nullptr;
    m_wave.set_frequency(0);
    release();
}

void SdlAudio::hold()
{
    if (m_device != 0)
        SDL_LockAudioDevice(m_device);
}

void SdlAudio::release()
{
    if (m_device != 0)
        SDL_UnlockAudioDevice(m_device);
}

void SdlAudio::stop(Ticks now)
{
    catch_up(now);
    hold();
    if (m_queue)
        m_queue->stop_and_clear(m_next_period - 1, *this);
    release();
}

void SdlAudio::catch_up(Ticks now)
{
    if (m_device != 0 || !m_queue)
        return;
    while (m_clock_origin + Ticks{m_next_period * TICKS_PER_PERIOD} <= now) {
        m_queue->step_period(m_next_period, *this);
        ++m_next_period;
    }
}

Ticks SdlAudio::next_step_time() const
{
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
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    // Go on from the period that comes next, starting now.
    m_clock_origin = now - Ticks{(m_next_period - 1) * TICKS_PER_PERIOD};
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
        m_wave.render(out, std::size_t(run));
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
    m_wave.set_frequency(sounding ? speaker_frequency(entry.hz) : 0.0);
}

void SdlAudio::fall_silent(std::int64_t)
{
    m_wave.set_frequency(0.0);
}

}  // namespace playkit::sdl
