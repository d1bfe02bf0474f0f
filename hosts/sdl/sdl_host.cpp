// The SDL host: event pumping, showing frames, the polls' pacing and the waits.
// Program thread only; the audio callback lives in sdl_audio.cpp.
#include "sdl/sdl_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "common/milliseconds_until.hpp"
#include "common/variable_set.hpp"
#include "playkit/errors.hpp"
#include "sdl/audio_driver.hpp"
#include "sdl/handed_lock.hpp"
#include "sdl/sdl_keymap.hpp"
#include "sdl/sdl_signals.hpp"
#include "sdl/toy_box_handover.hpp"
#include "sdl/video_driver.hpp"

namespace playkit::sdl {

namespace {

// Outside a rest, events are pumped at least this often, so that a program
// busy between its polls still gets its keys within a couple of milliseconds.
constexpr Ticks PUMP_INTERVAL{2 * TICKS_PER_SECOND / 1000};
// A wait for the player wakes at least this often to pump events.
constexpr Ticks LONGEST_WAIT{TICKS_PER_SECOND / 60};
// Polls rest in PollPacer's quiet chunks once no key has come, no picture
// been shown and no sound played for this long.
constexpr Ticks QUIET_AFTER{TICKS_PER_SECOND};
// See SdlHost::finish_start_when_due.
constexpr Ticks START_GRACE{TICKS_PER_SECOND / 4};
// How long a toy waits for the toy box to let go of the keyboard: it answers
// once the toy's window is shown, which on a busy machine may take a second
// or two; a toy box that does not answer keeps the toy back no longer.
constexpr std::chrono::milliseconds HANDOVER_PATIENCE{2500};

}  // namespace

SdlRuntime::~SdlRuntime()
{
    if (!m_leave_running)
        SDL_Quit();
}

bool SdlRuntime::start_video(std::string_view program, std::string& error)
{
    set_hold_hints();
    name_window_class(program);
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    m_desktop = ready_window_systems(wayland_display, std::getenv("XDG_CURRENT_DESKTOP"));
    // Only drivers that show something on a screen; SDL would otherwise fall
    // back to an invisible off-screen one. SDL_VIDEODRIVER still decides.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    std::string order = variable_set(chosen) ? chosen : "";
    if (order.empty()) {  // over an empty SDL_VIDEODRIVER too, which SDL would read as "any"
        order = video_driver_order(m_desktop, std::getenv("DISPLAY"));
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, order.c_str(), SDL_HINT_OVERRIDE);
    }
    if (std::optional<std::string> refused = video_start_refused(m_desktop, order, wayland_display)) {
        error = std::move(*refused);
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = display_error(std::getenv("DISPLAY"), wayland_display, chosen);
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    m_window_system = window_system_kind(driver ? driver : "");
    return true;
}

std::optional<OpenedWindow> open_window(const Warnings& warnings, std::string& error)
{
    const std::string& title = warnings.program();
    OpenedWindow opened;
    opened.session = std::make_unique<SdlRuntime>();
    if (!opened.session->start_video(title, error))
        return std::nullopt;
    // The one place the window system is chosen.
    opened.window_system = WindowSystem::open(opened.session->window_system(), opened.session->desktop(), warnings);
    // Read when the window's framebuffer is made; SDL_FRAMEBUFFER_ACCELERATION
    // in the environment still wins.
    if (opened.window_system->draws_plain_framebuffer())
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const std::vector<Monitor> monitors = opened.window_system->monitors();
    opened.monitor = monitors[monitor_under_pointer(monitors)];
    opened.display = SdlDisplay::open(title, opened.monitor.bounds, *opened.window_system, error);
    if (!opened.display)
        return std::nullopt;
    quit_signals_close_the_host();
    return opened;
}

std::unique_ptr<SdlHost> SdlHost::open(const Warnings& warnings, std::string& error)
{
    std::optional<OpenedWindow> opened = open_window(warnings, error);
    if (!opened)
        return nullptr;
    return std::unique_ptr<SdlHost>(new SdlHost(warnings, std::move(opened->session), std::move(opened->window_system),
                                                opened->monitor, std::move(opened->display)));
}

SdlHost::SdlHost(const Warnings& warnings, std::unique_ptr<SdlRuntime> session,
                 std::unique_ptr<WindowSystem> window_system, const Monitor& monitor,
                 std::unique_ptr<SdlDisplay> display)
    : m_title(warnings.program()),
      m_warnings(warnings),
      m_session(std::move(session)),
      m_window_system(std::move(window_system)),
      m_monitor(monitor),
      m_display(std::move(display)),
      m_audio(std::make_unique<SdlAudio>(m_clock, m_warnings)),
      m_refresh_interval{TICKS_PER_SECOND / std::max(1, m_display->refresh_rate())}
{
    SDL_StartTextInput();
}

void SdlHost::finish_start_when_due(const Screen& screen)
{
    if (m_started || !m_first_shown)
        return;
    if (!show_pending(screen) || m_clock.now() - *m_first_shown >= START_GRACE)
        finish_start();
}

void SdlHost::finish_start()
{
    m_started = true;
    // Sound first: the player has been waiting for it.
    m_audio->start(m_clock.now());
    // The cursor hidden and the screensaver held off, on every window system.
    SDL_DisableScreenSaver();
    SDL_ShowCursor(SDL_DISABLE);
    if (m_handover) {
        say_ready_and_wait(*m_handover, HANDOVER_PATIENCE);
        m_handover.reset();
    }
    m_window_system->take_holds(m_display->window(), m_clock.now());
    // Without a window manager SDL waits 100 ms for one to confirm the
    // full-screen state; the first picture is up by then. The covers come
    // first, or after the toy where the window system says so.
    const bool covers_first = m_window_system->covers_before_full_screen();
    if (!covers_first)
        m_window_system->make_full_screen(m_display->window(), m_monitor);
    m_covers = std::make_unique<MonitorCovers>(m_title, *m_window_system, m_session->desktop().kiosk());
    m_covers->cover(m_display->window());
    if (covers_first)
        m_window_system->make_full_screen(m_display->window(), m_monitor);
    m_window_system->hold_windows(m_covers->windows());
}

SdlHost::~SdlHost()
{
    // Sound first, then the grab and the screensaver, then the windows, then SDL.
    if (!m_audio->finish())
        m_session->leave_running();
    m_audio.reset();
    m_window_system->give_back_holds();
    if (m_started) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_EnableScreenSaver();
    }
    m_covers.reset();
    if (m_window_gone)
        m_window_system->settle_destroyed_window(m_display->window());
    m_display.reset();
}

void SdlHost::report_fatal(std::string_view text)
{
    m_warnings.say_fatal(text);
}

void SdlHost::take_key_down(const SDL_KeyboardEvent& event)
{
    m_text_modifiers = event.keysym.mod;
    if (event.keysym.scancode == SDL_SCANCODE_PRINTSCREEN)
        return;  // swallowed, whatever the status byte says (see m_print_screen_status)
    if (const std::optional<Key> key = key_for_key_down(event.keysym.scancode, event.keysym.sym, event.keysym.mod))
        m_intake.arrive(*key);
}

void SdlHost::take_text(const char* text)
{
    if (!text_gives_characters(m_text_modifiers))
        return;
    const PcText characters = pc_text(text);
    for (std::size_t i = 0; i < characters.size; ++i)
        m_intake.arrive(Key::ordinary(characters.codes[i]));
}

void SdlHost::pump_events()
{
    SDL_PumpEvents();
    take_queued_events();
}

void SdlHost::take_queued_events()
{
    m_last_pump = m_clock.now();
    if (quit_signal_received())
        m_quit_requested = true;
    // SDL_PollEvent would ask the display again for every event.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        take_event(event);
    m_window_system->follow_holds(m_last_pump);
}

void SdlHost::take_event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: m_quit_requested = true; break;
    case SDL_KEYDOWN:
        m_last_activity = m_clock.now();
        m_pacer.key_arrived(m_last_activity);
        take_key_down(event.key);
        break;
    case SDL_TEXTINPUT: take_text(event.text.text); break;
    case SDL_SYSWMEVENT:
        m_window_system->take_system_event(*event.syswm.msg, m_clock.now());
        // Destroyed by another program: ended as for a close request.
        m_window_gone = m_window_gone || m_window_system->window_gone();
        m_quit_requested = m_quit_requested || m_window_gone;
        break;
    case SDL_DISPLAYEVENT:
        if (m_covers) {
            m_covers->cover(m_display->window());
            m_window_system->hold_windows(m_covers->windows());
        }
        break;
    case SDL_WINDOWEVENT:
        if (m_covers && m_covers->take_window_event(event.window))
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:  // before take_holds: nothing, it grabs then
            m_window_system->focus_gained(m_clock.now());
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: m_window_system->focus_lost(m_clock.now()); break;
        case SDL_WINDOWEVENT_CLOSE: m_quit_requested = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_display->invalidate();
            m_show_all = true;
            break;
        default: break;
        }
        break;
    default: break;
    }
}

bool SdlHost::show_pending(const Screen& screen) const
{
    // A screen the program has not drawn on yet is black: a program that
    // waits on sound or time before it draws and polls does not have it
    // shown first (for START_GRACE at most), so that its first picture comes
    // a showing sooner.
    if (!m_first_shown && !m_polled && screen.generation == 0 && m_clock.now() < START_GRACE)
        return false;
    return differs_from_shown(screen);
}

bool SdlHost::differs_from_shown(const Screen& screen) const
{
    return m_show_all || screen.generation != m_shown_generation;
}

void SdlHost::show_final(const Screen& screen)
{
    // Whatever the refresh and the start's grace: the window closes right after.
    if (differs_from_shown(screen))
        m_display->show(screen);
    m_shown_generation = screen.generation;
}

void SdlHost::show_if_due(const Screen& screen)
{
    if (!show_pending(screen))
        return;
    const Ticks now = m_clock.now();
    if (now < m_next_show)
        return;
    m_display->show(screen);
    m_last_activity = now;
    m_shown_generation = screen.generation;
    m_show_all = false;
    m_next_show = now + m_refresh_interval;
    if (!m_first_shown)
        m_first_shown = now;
}

void SdlHost::take_turn(const Screen& screen, Pump pump)
{
    if (pump == Pump::now)
        pump_events();
    if (m_quit_requested) {
        stop_sound();
        throw ProgramEnded{0};
    }
    const Ticks now = m_clock.now();
    if (m_covers) {
        m_window_system->check_holds(now);
        m_covers->check(m_display->window(), now);
        m_window_system->hold_windows(m_covers->windows());
    }
    if ((m_lock && m_lock->front_asked()) || handed_front_asked(m_handed_front_fd))
        bring_to_front(now);
    m_audio->catch_up(now);
    m_audio->look_after(now);
    if (m_audio->busy())
        m_last_activity = now;
    show_if_due(screen);
    finish_start_when_due(screen);
}

void SdlHost::bring_to_front(Ticks now)
{
    SDL_Window* window = m_display->window();
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
    m_window_system->focus_gained(now);  // takes the holds again, as when the focus comes back
}

void SdlHost::rest_until(const Screen& screen, Ticks until, RestEnd end)
{
    // The wait below pumps the display before it blocks, and returns at once
    // with what it finds; pumping here as well would only ask twice.
    Pump pump = Pump::done;
    while (true) {
        take_turn(screen, pump);
        if (end == RestEnd::at_key_or_time && m_intake.holds_keys())
            return;
        const Ticks now = m_clock.now();
        int wait_ms = milliseconds_until(now, until);
        if (wait_ms == 0)
            return;                // the pacer makes up for the part of a millisecond left
        if (show_pending(screen))  // rounded up, so that it never spins
            wait_ms =
                std::min(wait_ms, std::max(1, milliseconds_until(now, m_next_show + Ticks{TICKS_PER_SECOND / 1000})));
        // A long rest (the toy waiting for a key) still closes an idle device on time.
        if (const std::optional<Ticks> closing = m_audio->closing_time())
            wait_ms =
                std::min(wait_ms, std::max(1, milliseconds_until(now, *closing + Ticks{TICKS_PER_SECOND / 1000})));
        // The wait pumps the display itself: what it queued is taken as is.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait_ms))
            take_event(event);
        take_queued_events();
        pump = Pump::done;
    }
}

void SdlHost::poll(const Screen& screen, KeyboardBuffer& keys)
{
    m_polled = true;
    const Ticks now = m_clock.now();
    const PollPacer::Pace pace =
        now - m_last_activity >= QUIET_AFTER ? PollPacer::Pace::quiet : PollPacer::Pace::active;
    if (const std::optional<Ticks> rest = m_pacer.charge_poll(now, pace)) {
        rest_until(screen, *rest, RestEnd::at_key_or_time);
    } else if (now - m_last_pump >= PUMP_INTERVAL || m_quit_requested) {
        take_turn(screen);
    } else {
        m_audio->catch_up(now);
        show_if_due(screen);
    }
    m_intake.at_poll(keys);
    finish_start_when_due(screen);
}

void SdlHost::wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done)
{
    while (true) {
        take_turn(screen);
        m_intake.hand_over(keys);
        const std::uint64_t steps_seen = m_audio->steps();
        if (done())
            return;
        const Ticks now = m_clock.now();
        Ticks wake = now + LONGEST_WAIT;
        if (show_pending(screen))
            wake = std::min(wake, std::max(m_next_show, now));
        // The device's callback wakes the wait when it steps the player; the
        // clock's next step (or the time by which the device must have made
        // it) wakes it otherwise.
        if (const std::optional<Ticks> step = m_audio->next_step_time())
            wake = std::min(wake, std::max(*step, now));
        m_audio->wait_for_step(steps_seen, m_clock.time_point(wake));
    }
}

void SdlHost::pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration)
{
    rest_until(screen, m_clock.now() + duration, RestEnd::at_time);
    m_intake.hand_over(keys);
}

}  // namespace playkit::sdl
