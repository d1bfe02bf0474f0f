// See sdl_signals.hpp. Any thread may take the signal.
#include "sdl/sdl_signals.hpp"

#include <SDL_hints.h>

#include <csignal>

namespace playkit::sdl {

namespace {

// A signal handler can reach nothing but a flag of static storage: the one
// piece of process-wide state the host keeps.
volatile std::sig_atomic_t quit_signal = 0;

extern "C" void take_quit_signal(int)
{
    quit_signal = 1;
}

void catch_signal(int number)
{
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = take_quit_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on. Every further signal is a close request too:
    // a second one while the toy is closing must not kill it half-way.
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

}  // namespace

void catch_quit_signals()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catch_signal(SIGINT);
    catch_signal(SIGTERM);
}

bool quit_signal_received()
{
    return quit_signal != 0;
}

}  // namespace playkit::sdl
