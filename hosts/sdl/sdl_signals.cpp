// See sdl_signals.hpp. Any thread may take the signal.
#include "sdl/sdl_signals.hpp"

#include <SDL_hints.h>
#include <unistd.h>

#include <csignal>

namespace playkit::sdl {

namespace {

// A signal handler can reach nothing but flags of static storage: the only
// process-wide state the host keeps.
volatile std::sig_atomic_t quit_signal = 0;
volatile std::sig_atomic_t host_open = 0;

// How long a close request may take before the program ends regardless.
constexpr unsigned CLOSING_SECONDS = 1;

extern "C" void take_quit_signal(int)
{
    if (!host_open)
        _exit(0);
    if (!quit_signal)
        alarm(CLOSING_SECONDS);
    quit_signal = 1;
}

extern "C" void end_closing(int)
{
    _exit(0);
}

void set_handler(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on. Every further signal is a close request too:
    // a second one while the toy is closing must not kill it half-way.
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

void catch_signal(int number)
{
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    set_handler(number, take_quit_signal);
}

}  // namespace

void catch_quit_signals()
{
    set_handler(SIGALRM, end_closing);
    catch_signal(SIGINT);
    catch_signal(SIGTERM);
    // The terminal the toy was started from has closed: the same request.
    catch_signal(SIGHUP);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void quit_signals_close_the_host()
{
    host_open = 1;
}

bool quit_signal_received()
{
    return quit_signal != 0;
}

}  // namespace playkit::sdl
