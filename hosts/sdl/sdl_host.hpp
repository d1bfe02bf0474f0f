// The real host: a full-screen SDL window with keyboard and sound.
//
// Everything here runs on the program's thread except the audio callback
// (see sdl_audio.hpp). The host pumps SDL's events, shows a changed screen at
// most once per display refresh and takes keys into the keyboard buffer only
// inside polls and waits (by KeyIntake's rule, so that a drain of the buffer
// ends under a flood of keys), so the program never needs a thread of its own.
//
// A close request from the desktop, SIGINT, SIGTERM or SIGHUP (see sdl_signals.hpp)
// ends the program at its next poll or wait as end_program does:
// the sound stops and the run unwinds with status 0 (ProgramEnded), after
// which the host gives back the grab, the screensaver and the window.
//
// Every environment variable the host reads, where and what for, is in the
// table under the README's layout section; keep it whole when adding one.
#pragma once
#include <SDL_events.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/key_intake.hpp"
#include "common/poll_pacer.hpp"
#include "playkit/host.hpp"
#include "sdl/monitor_covers.hpp"
#include "sdl/monitors.hpp"
#include "sdl/monotonic_clock.hpp"
#include "sdl/one_toy_lock.hpp"
#include "sdl/sdl_audio.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/warnings.hpp"
#include "sdl/window_system.hpp"

namespace playkit::sdl {

// SDL itself, started and stopped, and what was learnt of the desktop as its
// video started.
class SdlRuntime {
public:
    SdlRuntime() = default;
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;
    // Starts SDL's video for the program named `program`; false, and a
    // line for the parent, when no display can be opened.
    bool start_video(std::string_view program, std::string& error);
    // What the desktop around the toy is, asked as video starts.
    const DesktopAround& desktop() const { return m_desktop; }
    // The window system of the video driver SDL started.
    WindowSystemKind window_system() const { return m_window_system; }
    // SDL is left running when the program ends: a thread of its audio is
    // still waiting on a sound server, and shutting SDL down would wait too.
    void leave_running() { m_leave_running = true; }

private:
    DesktopAround m_desktop;
    WindowSystemKind m_window_system = WindowSystemKind::sdl_only;
    bool m_leave_running = false;
};

// SDL started for a program, its window system chosen and its full-screen
// window made on the monitor under the pointer: what a toy and the toy box
// both stand on.
struct OpenedWindow {
    std::unique_ptr<SdlRuntime> session;  // first: stopped last
    std::unique_ptr<WindowSystem> window_system;
    Monitor monitor;
    std::unique_ptr<SdlDisplay> display;
};
// The window for the program whose lines go through `warnings`; nothing, and
// the reason, when no display can be opened.
std::optional<OpenedWindow> open_window(const Warnings& warnings, std::string& error);

class SdlHost final : public Host {
public:
    // Opens the window for the program whose lines go through `warnings`
    // (its name is the window's title); nothing, and the reason, when no
    // display can be opened.
    static std::unique_ptr<SdlHost> open(const Warnings& warnings, std::string& error);
    ~SdlHost() override;

    // Host contract.
    void attach_player(SoundQueue& queue) override { m_audio->attach(queue); }
    void detach_player() override { m_audio->detach(); }
    void hold_player() override { m_audio->hold(); }
    void release_player() override { m_audio->release(m_clock.now()); }
    void stop_sound() override { m_audio->stop(m_clock.now()); }
    void poll(const Screen& screen, KeyboardBuffer& keys) override;
    void wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done) override;
    void pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration) override;
    TimeOfDay time_of_day() override { return local_time_of_day(); }
    void set_print_screen_status(std::uint8_t value) override { m_print_screen_status = value; }
    void report_fatal(std::string_view text) override;
    void show_final(const Screen& screen) override;

    // Keeps the one-toy lock for the run and brings the window to the front
    // whenever a later start asks for it.
    void answer_front_requests(std::unique_ptr<OneToyLock> lock) { m_lock = std::move(lock); }
    // Brings the window to the front whenever the toy box that started the
    // toy passes on such a request through `fd` (handed_lock.hpp); -1: none.
    void answer_handed_front_requests(int fd) { m_handed_front_fd = fd; }
    // Started by the toy box: the socket on which the toy says, right before
    // it takes its holds, that the toy box may let go (toy_box_handover.hpp).
    void take_keyboard_from_toy_box(std::optional<int> handover) { m_handover = handover; }

private:
    enum class RestEnd { at_time, at_key_or_time };

    SdlHost(const Warnings& warnings, std::unique_ptr<SdlRuntime> session, std::unique_ptr<WindowSystem> window_system,
            const Monitor& monitor, std::unique_ptr<SdlDisplay> display);
    // What waits until the program's first picture is up: the sound (the
    // player waits for it), the grab and the screensaver, and the full-screen
    // state. Done once a picture has been shown and no newer one waits, or
    // START_GRACE after the first showing for a program that keeps drawing.
    void finish_start_when_due(const Screen& screen);
    void finish_start();
    void pump_events();
    // Takes the events already queued, without asking the display for more.
    void take_queued_events();
    void take_event(const SDL_Event& event);
    void take_key_down(const SDL_KeyboardEvent& event);
    void take_text(const char* text);
    // Shows the screen if it changed and a refresh has passed since the last showing.
    void show_if_due(const Screen& screen);
    bool show_pending(const Screen& screen) const;
    // Whether the window shows something other than the screen as it stands.
    bool differs_from_shown(const Screen& screen) const;
    // One turn of the host's loop: pumps (unless `pump` says it is done),
    // ends the run on a quit request, checks the holds and the covers,
    // answers a front request, looks after the sound, shows the screen when
    // due and finishes the start when due.
    enum class Pump { now, done };
    void take_turn(const Screen& screen, Pump pump = Pump::now);
    // Restores and raises the window, and takes the holds again at once.
    void bring_to_front(Ticks now);
    // Ends early (at_key_or_time) when a key has arrived.
    void rest_until(const Screen& screen, Ticks until, RestEnd end);

    std::string m_title;
    Warnings m_warnings;
    MonotonicClock m_clock;
    std::unique_ptr<SdlRuntime> m_session;          // declared first: stopped last
    std::unique_ptr<WindowSystem> m_window_system;  // its holds from the first frame on
    Monitor m_monitor;                              // the toy's
    std::unique_ptr<SdlDisplay> m_display;
    std::unique_ptr<MonitorCovers> m_covers;  // from the first frame on
    std::unique_ptr<SdlAudio> m_audio;
    std::unique_ptr<OneToyLock> m_lock;  // none when the session has no runtime folder
    int m_handed_front_fd = -1;          // kept for the run
    std::optional<int> m_handover;       // until the holds are first taken

    PollPacer m_pacer;
    KeyIntake m_intake;
    Ticks m_last_pump{0};
    Ticks m_last_activity{0};  // the last key, showing or sound
    Ticks m_next_show{0};
    Ticks m_refresh_interval{TICKS_PER_SECOND / 60};
    std::uint64_t m_shown_generation = ~std::uint64_t(0);
    bool m_show_all = true;  // the window needs drawing whatever the screen did
    bool m_started = false;  // finish_start has run
    std::optional<Ticks> m_first_shown;
    bool m_polled = false;               // the program has polled for a key
    std::uint16_t m_text_modifiers = 0;  // of the last key-down, for the text it types
    bool m_quit_requested = false;
    bool m_window_gone = false;  // destroyed by another program
    // The print-screen status byte. Print Screen never reaches the program (it
    // has no PC key code) and, with the keyboard grabbed, never the desktop:
    // while the byte is 1 the host swallows it, as the system then ignores it.
    std::uint8_t m_print_screen_status = 0;
};

}  // namespace playkit::sdl
