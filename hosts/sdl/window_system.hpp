// What the window system under SDL gives the toy beyond SDL's own window:
// the monitors as the desktop shows them, the holds (the keyboard, the
// pointer, the focus) taken and checked while the toy runs, the covers'
// placing, the window system's own events and the toy's window destroyed by
// another program. Chosen once, from SDL's video driver, as the host opens:
// X11's (x11/x11_window_system.hpp), a native Wayland window's
// (wayland/wayland_window_system.hpp), or SDL's alone on any other driver.
// Every call is a no-op where the window system has nothing to do, and the
// holds' calls until take_holds. Program thread only.
#pragma once
#include <SDL_video.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "playkit/time.hpp"
#include "sdl/monitors.hpp"
#include "sdl/warnings.hpp"
#include "sdl/wayland/wayland_hold_report.hpp"

struct SDL_SysWMmsg;

namespace playkit::sdl {

class WindowSystem {
public:
    // The window system of the video driver SDL runs. `desktop` is what the
    // Wayland desktop around the toy offers (nothing on a plain X11
    // desktop), as asked before SDL opened the display;
    // `wayland_display_named`: whether WAYLAND_DISPLAY names one at all. What
    // the holds lack is said through `warnings`.
    static std::unique_ptr<WindowSystem> open(const std::optional<DesktopOffers>& desktop, bool wayland_display_named,
                                              const Warnings& warnings);
    virtual ~WindowSystem() = default;

    // Maps a window made hidden before SDL shows it, waiting at most
    // `patience` (X11, where SDL would wait with no time limit: see
    // x11/x11_map_wait.hpp); false when it is still not mapped then.
    virtual bool map_window(SDL_Window* /*window*/, std::chrono::milliseconds /*patience*/) { return true; }

    // Every monitor, never none.
    virtual std::vector<Monitor> monitors() = 0;
    // Whether the monitors are watched for changes at all, and whether a
    // change has been announced since the last call (never blocks).
    virtual bool watches_monitors() const { return false; }
    virtual bool monitors_changed() { return false; }

    // Makes a window full-screen on its monitor: through SDL where an SDL
    // display is that monitor, else (X11) by asking the window manager for it.
    virtual void make_full_screen(SDL_Window* window, const Monitor& monitor);
    // SDL's flags for a new cover besides borderless and off the taskbar:
    // made full-screen as it is created rather than after (Wayland), kept
    // above other windows from its first mapping (X11).
    virtual Uint32 cover_flags() const { return 0; }
    // Places a new cover on its monitor.
    virtual void place_cover(SDL_Window* /*cover*/, const Monitor& /*monitor*/) {}
    // Whether the covers are opened before the toy goes full-screen.
    virtual bool covers_before_full_screen() const { return true; }
    // Whether the desktop has closed the connection of the toy's window: no
    // new window may be opened on it.
    virtual bool connection_lost(SDL_Window* /*toy*/) const { return false; }

    // Takes the holds for the toy's window once its first picture is up, and
    // says once what the desktop does not let it hold.
    virtual void take_holds(SDL_Window* toy, Ticks now) = 0;
    // Gives every hold back.
    virtual void give_back_holds() = 0;
    // Takes back what is missing when that is due; called at every pump.
    virtual void check_holds(Ticks /*now*/) {}
    // After every pump of SDL's events: takes the desktop's answers.
    virtual void follow_holds(Ticks /*now*/) {}
    // The toy's window has gained or lost the focus.
    virtual void focus_gained(Ticks /*now*/) {}
    virtual void focus_lost(Ticks /*now*/) {}
    // The toy's other windows now (the covers of the other monitors).
    virtual void hold_windows(const std::vector<SDL_Window*>& /*others*/) {}
    // A window-system event (on X11, every X event SDL reads).
    virtual void take_system_event(const SDL_SysWMmsg& /*message*/, Ticks /*now*/) {}
    // Another program destroyed the toy's window.
    virtual bool window_gone() const { return false; }
    // Readies SDL to destroy the toy's window after window_gone.
    virtual void settle_destroyed_window(SDL_Window* /*toy*/) {}
};

// The hints the holds rely on; set before the video subsystem starts.
void set_hold_hints();

}  // namespace playkit::sdl
