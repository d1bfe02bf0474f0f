// The handler can reach nothing but storage of its own: the list is a fixed
// array of atomic pointers (lock-free, so safe to read in a handler), and
// unlink() and raise() are safe to call there.
#include "files/removed_on_signal.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace playkit::files {

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::atomic<const char*> listed[MOST_REMOVED_ON_SIGNAL];
static_assert(std::atomic<const char*>::is_always_lock_free);
bool installed = false;

void remove_listed(int signal_number)
{
    for (std::atomic<const char*>& slot : listed)
        if (const char* path = slot.load())
            ::unlink(path);
    // The handler was reset on entry (SA_RESETHAND): the signal, pending
    // until the handler returns, then ends the program as it would have.
    ::raise(signal_number);
}

void install()
{
    installed = true;
    for (const int signal_number : ENDING_SIGNALS) {
        struct sigaction action {};
        if (::sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = remove_listed;
        action.sa_flags = SA_RESETHAND;
        sigfillset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

sigset_t ending_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : ENDING_SIGNALS)
        sigaddset(&set, signal_number);
    return set;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld()
{
    const sigset_t set = ending_signals();
    ::sigprocmask(SIG_BLOCK, &set, &m_before);
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    ::sigprocmask(SIG_SETMASK, &m_before, nullptr);
}

bool remove_on_signal(const char* path)
{
    if (!installed)
        install();
    for (std::atomic<const char*>& slot : listed) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path))
            return true;
    }
    return false;
}

void forget_on_signal(const char* path)
{
    for (std::atomic<const char*>& slot : listed) {
        const char* expected = path;
        if (slot.compare_exchange_strong(expected, nullptr))
            return;
    }
}

}  // namespace playkit::files
