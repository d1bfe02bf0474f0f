// The host contract: everything the library needs from the machine it runs on.
// A host shows frames, hands over keys, steps the tune player, tells the time
// of day, keeps the print-screen status byte and lets the program wait. The
// library reaches a display, keyboard, speaker or clock only through this.
// A host that is told to close (by the desktop, or a signal) silences the
// sound and throws ProgramEnded{0} out of whichever call the program is in,
// so the program ends through its normal exit path.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "playkit/keyboard_buffer.hpp"
#include "playkit/screen.hpp"
#include "playkit/time.hpp"

namespace playkit {

class SoundQueue;

class Host {
public:
    virtual ~Host() = default;

    // The program's player; the host steps it one period (2048 ticks) at a
    // time from its own clock until detach_player().
    virtual void attach_player(SoundQueue& queue) = 0;
    virtual void detach_player() = 0;
    // Holds the player off while the program changes the queue.
    virtual void hold_player() = 0;
    virtual void release_player() = 0;
    // Silences the speaker at once and empties the queue.
    virtual void stop_sound() = 0;

    // One keyboard poll: one poll's worth of time (TICKS_PER_POLL) passes, the
    // host shows the screen if it changed and puts arrived keys into `keys`.
    virtual void poll(const Screen& screen, KeyboardBuffer& keys) = 0;
    // Lets time pass until `done` holds (it reads only the player's counts),
    // showing the screen and collecting keys meanwhile.
    virtual void wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done) = 0;
    // Lets `duration` pass, likewise.
    virtual void pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration) = 0;

    virtual TimeOfDay time_of_day() = 0;
    virtual void set_print_screen_status(std::uint8_t value) = 0;
    // The text of a fatal report, as it is shown on the screen.
    virtual void report_fatal(std::string_view text) = 0;
    // The program has ended: shows the screen as it stands (the text screen
    // a toy ends on, which no poll or wait shows), at once, before the host
    // closes. Called once; throws nothing.
    virtual void show_final(const Screen& screen) = 0;
};

// Holds the player off for the life of the object.
class PlayerHold {
public:
    explicit PlayerHold(Host& host) : m_host(host) { m_host.hold_player(); }
    ~PlayerHold() { m_host.release_player(); }
    PlayerHold(const PlayerHold&) = delete;
    PlayerHold& operator=(const PlayerHold&) = delete;

private:
    Host& m_host;
};

}  // namespace playkit
