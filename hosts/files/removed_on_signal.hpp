// Temporary files that a signal which ends the program (INT, TERM, HUP, QUIT)
// must not leave behind: its handler removes every one still listed, then
// the program ends by that same signal, as it would have without the handler.
// A signal the program was started with ignored stays ignored. KILL cannot be
// caught: after it a temporary file can stay. Program thread only.
#pragma once
#include <signal.h>

namespace playkit::files {

// How many temporary files can be listed at once.
inline constexpr int MOST_REMOVED_ON_SIGNAL = 8;

// Blocks the ending signals while a temporary file is made or put in place,
// so that a file is listed from the moment it exists until the moment it is
// gone or has its real name.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_before;
};

// Lists `path` (which must stay valid until it is forgotten) and, the first
// time, installs the handler. Returns false when the list is full.
bool remove_on_signal(const char* path);
void forget_on_signal(const char* path);

}  // namespace playkit::files
