// The audio device's own thread; see audio_device_thread.hpp. Everything in
// Shared is read and written under its mutex, which no call into SDL holds.
#include "sdl/audio_device_thread.hpp"

#include <SDL.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace playkit::sdl {

struct AudioDeviceThread::Shared {
    SDL_AudioCallback callback = nullptr;
    std::shared_ptr<void> userdata;

    std::mutex mutex;
    std::condition_variable changed;
    bool want_open = false;
    bool start_again = false;  // the driver is started anew before the next opening
    bool finishing = false;
    bool finished = false;
    std::deque<News> news;
};

namespace {

// Starts SDL's audio driver on the thread that makes every audio call. It is
// started without SDL's subsystem count, so that SDL_Quit leaves it to this
// thread. PipeWire's own driver first when the user named none, kept only
// when it lists an output.
bool start_driver(std::string& error)
{
    if (wants_preferred_audio_driver(std::getenv("SDL_AUDIODRIVER"))) {
        if (SDL_AudioInit(PREFERRED_AUDIO_DRIVER) == 0) {
            if (SDL_GetNumAudioDevices(0) > 0)
                return true;
            SDL_AudioQuit();
        }
    }
    if (SDL_AudioInit(nullptr) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

AudioDeviceThread::AudioDeviceThread(SDL_AudioCallback callback, std::shared_ptr<void> userdata)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->callback = callback;
    m_shared->userdata = std::move(userdata);
    std::thread(&AudioDeviceThread::run, m_shared).detach();
}

AudioDeviceThread::~AudioDeviceThread()
{
    if (!m_finished)
        finish(std::chrono::milliseconds(0));
}

void AudioDeviceThread::want_open()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->want_open = true;
    m_shared->changed.notify_one();
}

void AudioDeviceThread::want_closed(bool again)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->want_open = false;
    m_shared->start_again = m_shared->start_again || again;
    m_shared->changed.notify_one();
}

std::optional<AudioDeviceThread::News> AudioDeviceThread::take_news()
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->news.empty())
        return std::nullopt;
    News news = std::move(m_shared->news.front());
    m_shared->news.pop_front();
    return news;
}

bool AudioDeviceThread::finish(std::chrono::milliseconds patience)
{
    m_finished = true;
    std::unique_lock lock(m_shared->mutex);
    m_shared->finishing = true;
    m_shared->changed.notify_one();
    return m_shared->changed.wait_for(lock, patience, [&] { return m_shared->finished; });
}

void AudioDeviceThread::run(std::shared_ptr<Shared> shared)
{
    bool started = false;  // the driver
    SDL_AudioDeviceID device = 0;
    std::unique_lock lock(shared->mutex);
    while (true) {
        shared->changed.wait(lock, [&] { return shared->finishing || shared->want_open != (device != 0); });
        const bool finishing = shared->finishing;
        const bool want_open = shared->want_open && !finishing;
        const bool start_again = std::exchange(shared->start_again, false);
        lock.unlock();

        std::optional<News> news;
        if (device != 0 && (!want_open || start_again)) {
            SDL_CloseAudioDevice(device);
            device = 0;
            news = News{News::What::closed, 0, {}, {}};
        }
        if (started && (finishing || start_again)) {
            SDL_AudioQuit();
            started = false;
        }
        if (finishing) {
            lock.lock();
            shared->finished = true;
            shared->changed.notify_all();
            return;
        }
        if (want_open && device == 0) {
            std::string error;
            started = started || start_driver(error);
            if (started) {
                const char* driver = SDL_GetCurrentAudioDriver();
                const AudioDeviceLife life = audio_device_life(driver ? driver : "");
                SDL_AudioSpec wanted{};
                wanted.freq = SAMPLE_RATE;
                wanted.format = AUDIO_S16SYS;
                wanted.channels = 1;
                wanted.samples = Uint16(life.buffer_frames);
                wanted.callback = shared->callback;
                wanted.userdata = shared->userdata.get();
                SDL_AudioSpec got{};
                // No changes allowed: SDL converts to whatever the device really takes.
                device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
                if (device != 0) {
                    SDL_PauseAudioDevice(device, 0);
                    news = News{News::What::opened, device, life, {}};
                } else {
                    error = SDL_GetError();
                }
            }
            if (device == 0)
                news = News{News::What::failed, 0, {}, error};
        }

        lock.lock();
        if (news && news->what == News::What::failed) {
            // Until the program asks again; the driver is started anew then.
            shared->want_open = false;
            shared->start_again = true;
        }
        if (news)
            shared->news.push_back(std::move(*news));
    }
}

}  // namespace playkit::sdl
