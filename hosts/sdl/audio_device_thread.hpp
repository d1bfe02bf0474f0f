// The thread that makes every call into SDL's audio: starting the driver,
// opening and closing the device, ending the driver. Each of these can wait
// on the sound server for as long as it takes to answer, which is forever
// for a server that has been stopped; the program's thread only asks and
// reads what came of it, so that it never waits with them.
//
// The program's thread says whether it wants a device open (want_open,
// want_closed) and reads the news (take_news); the thread opens or closes the
// device to match, one call at a time. A device that has been lost, or could
// not be opened, is opened next time after the driver has been started again
// (a sound server started anew is then found).
#pragma once
#include <SDL_audio.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "common/sound_sample_rate.hpp"
#include "sdl/audio_driver.hpp"

namespace playkit::sdl {

class AudioDeviceThread {
public:
    // The device is opened with `callback` and `userdata`; the thread keeps
    // `userdata` alive for as long as it runs (which is to the end of the
    // process, when finish() gives up on it).
    AudioDeviceThread(SDL_AudioCallback callback, std::shared_ptr<void> userdata);
    // finish() with no time to wait, if it has not been called.
    ~AudioDeviceThread();
    AudioDeviceThread(const AudioDeviceThread&) = delete;
    AudioDeviceThread& operator=(const AudioDeviceThread&) = delete;

    static constexpr int SAMPLE_RATE = SOUND_SAMPLE_RATE;

    // Opens the device, unpaused, unless it is open. Returns at once.
    void want_open();
    // Closes it, if it is open or opening; `again` starts the driver anew
    // before the next opening (the device was lost). Returns at once.
    void want_closed(bool again);

    struct News {
        enum class What { opened, failed, closed } what;
        SDL_AudioDeviceID device = 0;  // opened
        AudioDeviceLife life{};        // opened: for the driver that opened it
        std::string error;             // failed
    };
    // What the thread did since the last call, oldest first, one at a time.
    std::optional<News> take_news();

    // Closes the device, ends the driver and the thread, waiting at most
    // `patience`. False when the thread is still in a call into SDL: it is
    // left to itself and SDL must not be shut down.
    bool finish(std::chrono::milliseconds patience);

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> m_shared;
    bool m_finished = false;
};

}  // namespace playkit::sdl
