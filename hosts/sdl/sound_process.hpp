// The toy's side of its sound process (sound_process_main.hpp): starting it,
// asking it to open and close the device, serving the device's pulls, and
// ending it and starting it anew.
//
// A call into a sound library can wait on a server for good, and SDL's
// audio state is one per process, so that a new device behind a stuck call
// would wait too. Every such call is made in a process of the toy's own,
// which can always be ended: the program's thread only asks and reads what
// came of it, and never waits on the process. A device that has been lost,
// or could not be opened, is opened next time by a sound process started
// anew, which finds a sound server started anew (and takes nothing left
// over from the old one's libraries with it).
//
// The sound process is the toy's own program, started by exec (so that it
// holds none of the toy's descriptors but its two sockets and standard
// error) with the sound process argument, in the toy's process group, and
// killed by the kernel when the toy ends (PR_SET_PDEATHSIG).
#pragma once
#include <SDL_audio.h>
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdl/audio_driver.hpp"
#include "sdl/sound_link.hpp"

namespace playkit::sdl {

class SoundProcess {
public:
    static constexpr int SAMPLE_RATE = sound_link::SAMPLE_RATE;

    // The device's pulls are answered by `callback` with `userdata` (on a
    // thread of the toy's that serves them), which are kept alive for as
    // long as a sound process may pull. `command` is the program and its
    // arguments; by default the toy's own program as its sound process.
    SoundProcess(SDL_AudioCallback callback, std::shared_ptr<void> userdata,
                 std::vector<std::string> command = own_command());
    // finish() with no time to wait, if it has not been called.
    ~SoundProcess();
    SoundProcess(const SoundProcess&) = delete;
    SoundProcess& operator=(const SoundProcess&) = delete;

    static std::vector<std::string> own_command();

    // Opens the device, unpaused, unless it is open; starts a sound process
    // first when there is none. Returns at once.
    void want_open();
    // Closes it, if it is open or opening; `again` ends the sound process
    // (the device was lost, or the process does not answer), so that the
    // next opening is a fresh start's. Returns at once.
    void want_closed(bool again);

    struct News {
        enum class What { opened, failed, closed, lost } what;
        SDL_AudioDeviceID device = 0;  // opened: a number of the toy's own, never 0
        AudioDeviceLife life{};        // opened: for the driver that opened it
        std::string error;             // failed
    };
    // What came of the requests since the last call, oldest first, one at a
    // time; `lost`: the open device has gone (its server, or the process).
    std::optional<News> take_news();

    // Ends the sound process, and waits at most `patience` for the kernel to
    // have ended it; false when it has not by then.
    bool finish(std::chrono::milliseconds patience);

    // The running sound process, 0 when there is none.
    pid_t pid() const;

private:
    struct Link;
    static void serve(const std::shared_ptr<Link>& link, SDL_AudioCallback callback, void* userdata);
    void start_process();
    void abandon();
    void reap();

    SDL_AudioCallback m_callback;
    std::shared_ptr<void> m_userdata;
    std::vector<std::string> m_command;
    std::shared_ptr<Link> m_link;
    std::vector<pid_t> m_ended;  // killed, not yet reaped
    std::deque<News> m_news;     // of the toy's own making
    SDL_AudioDeviceID m_devices = 0;
    bool m_finished = false;
};

}  // namespace playkit::sdl
