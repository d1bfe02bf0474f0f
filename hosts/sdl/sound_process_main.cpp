// The sound process's side; see sound_process_main.hpp and sound_link.hpp.
// Threads: the main thread reads the toy's requests and makes every call
// into SDL; the device's callback (SDL's audio thread) alone uses the data
// socket.
#include "sdl/sound_process_main.hpp"

#include <SDL.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdl/alsa_messages.hpp"
#include "sdl/audio_driver.hpp"
#include "sdl/pipewire_output.hpp"
#include "sdl/sound_link.hpp"

namespace playkit::sdl {

namespace {

using namespace sound_link;

// How long the callback waits for the toy's samples before it plays
// silence. The toy answers in well under a millisecond; this only keeps a
// toy that is ending from holding the device.
constexpr int ANSWER_WAIT_MS = 250;
// How often the open device is checked for having gone.
constexpr int DEVICE_CHECK_MS = 100;

struct Callback {
    std::uint32_t next_number = 0;
    std::vector<char> answer;
    std::atomic<bool> lost{false};
};

// Asks the toy for `frames` samples and waits for its answer; silence when
// none comes in time.
void ask_toy(Callback& self, std::int16_t* out, std::uint32_t frames)
{
    const std::size_t bytes = frames * sizeof(std::int16_t);
    std::memset(out, 0, bytes);
    if (self.lost.load() || frames == 0 || frames > MAX_PULL_FRAMES)
        return;
    const Pull request{self.next_number++, frames};
    if (send(DATA_FD, &request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request))
        return;
    self.answer.resize(sizeof(std::uint32_t) + bytes);
    pollfd fd{DATA_FD, POLLIN, 0};
    while (poll(&fd, 1, ANSWER_WAIT_MS) == 1) {
        const ssize_t got = recv(DATA_FD, self.answer.data(), self.answer.size(), 0);
        if (got <= 0)
            return;
        std::uint32_t number = 0;
        std::memcpy(&number, self.answer.data(), sizeof number);
        if (number != request.number)
            continue;  // a late answer to a pull that already played silence
        if (got == ssize_t(self.answer.size()))
            std::memcpy(out, self.answer.data() + sizeof number, bytes);
        return;
    }
}

// SDL's device callback.
void sdl_pull(void* userdata, Uint8* stream, int bytes)
{
    ask_toy(*static_cast<Callback*>(userdata), reinterpret_cast<std::int16_t*>(stream),
            std::uint32_t(bytes) / sizeof(std::int16_t));
}

// The own PipeWire stream's.
void pipewire_pull(void* userdata, std::int16_t* out, int frames)
{
    ask_toy(*static_cast<Callback*>(userdata), out, std::uint32_t(frames));
}

void tell(char what, std::string_view text = {})
{
    std::string message(1, what);
    message += text;
    (void)send(CONTROL_FD, message.data(), message.size(), MSG_NOSIGNAL);
}

// SDL's driver, in SDL's own order unless the user named one.
bool start_driver(std::string& error)
{
    if (SDL_AudioInit(nullptr) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

// "popnote-sound" in the process list, not the "exe" it was started as.
void take_name()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    const std::string_view program(path, std::size_t(length));
    const std::string name = std::string(program.substr(program.rfind('/') + 1)) + "-sound";
    prctl(PR_SET_NAME, name.c_str());
}

bool is_socket(int fd)
{
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

bool started_as_sound_process(int argc, char** argv)
{
    return argc == 2 && std::string_view(argv[1]) == SOUND_PROCESS_ARGUMENT;
}

int run_sound_process()
{
    if (!is_socket(CONTROL_FD) || !is_socket(DATA_FD)) {
        std::fputs("the sound process is started by a toy, not by hand\n", stderr);
        return 2;
    }
    // A terminal's signals go to the toy's whole process group: the toy ends
    // this process itself when it ends.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    take_name();
    // Every call into SDL's audio is made here: the toy says itself, once,
    // when there is no sound.
    silence_alsa_library_lines();

    Callback callback;
    // The own PipeWire stream first when the user named no driver, kept
    // when the server lists an output; otherwise SDL's driver.
    std::unique_ptr<PipeWireOutput> own;
    bool own_tried = !wants_preferred_audio_driver(std::getenv("SDL_AUDIODRIVER"));
    bool playing = false;  // the own stream
    bool started = false;  // SDL's driver
    SDL_AudioDeviceID device = 0;
    while (true) {
        // SDL's open device is looked at every DEVICE_CHECK_MS; the own
        // stream says itself when it is lost, so nothing wakes this process
        // while it is paused.
        const int own_lost_fd = own && !callback.lost.load() ? own->lost_fd() : -1;
        pollfd fds[2] = {{CONTROL_FD, POLLIN, 0}, {own_lost_fd, POLLIN, 0}};
        const bool watching = device != 0 || (own && !callback.lost.load() && own_lost_fd < 0);
        const int ready = poll(fds, 2, watching ? DEVICE_CHECK_MS : -1);
        if (ready < 0)
            continue;  // a signal
        if (ready == 0 || fds[1].revents != 0) {
            const bool gone = own ? own->lost() : SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
            if (gone && !callback.lost.load()) {
                callback.lost.store(true);
                tell(LOST);
            }
        }
        if (fds[0].revents == 0)
            continue;
        char request = 0;
        if (recv(CONTROL_FD, &request, 1, 0) != 1)
            break;  // the toy has gone or let go
        if (!own_tried && !started && request == OPEN) {
            own_tried = true;
            std::string why_not;  // SDL's driver is tried next
            own = PipeWireOutput::connect(pipewire_pull, &callback,
                                          audio_device_life(OWN_PIPEWIRE_OUTPUT).buffer_frames, why_not);
        }
        if (own) {
            if (request == CLOSE && playing) {
                own->play(false);
                playing = false;
                tell(CLOSED);
            } else if (request == OPEN && !playing) {
                if (callback.lost.load() || own->lost()) {
                    tell(FAILED, "the PipeWire server has gone");
                    continue;
                }
                own->play(true);
                playing = true;
                tell(OPENED, OWN_PIPEWIRE_OUTPUT);
            }
            continue;
        }
        if (request == CLOSE && device != 0) {
            SDL_CloseAudioDevice(device);
            device = 0;
            tell(CLOSED);
        } else if (request == OPEN && device == 0) {
            std::string error;
            started = started || start_driver(error);
            if (!started) {
                tell(FAILED, error);
                continue;
            }
            const char* driver = SDL_GetCurrentAudioDriver();
            const AudioDeviceLife life = audio_device_life(driver ? driver : "");
            SDL_AudioSpec wanted{};
            wanted.freq = SAMPLE_RATE;
            wanted.format = AUDIO_S16SYS;
            wanted.channels = 1;
            wanted.samples = Uint16(life.buffer_frames);
            wanted.callback = sdl_pull;
            wanted.userdata = &callback;
            SDL_AudioSpec got{};
            // No changes allowed: SDL converts to whatever the device really takes.
            device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
            if (device == 0) {
                tell(FAILED, SDL_GetError());
                continue;
            }
            callback.lost.store(false);
            SDL_PauseAudioDevice(device, 0);
            tell(OPENED, driver ? driver : "");
        }
    }
    // Closing the device or ending the driver could wait on a server that
    // does not answer; the server gives back what this process held when
    // its connection closes.
    std::_Exit(0);
}

}  // namespace playkit::sdl
