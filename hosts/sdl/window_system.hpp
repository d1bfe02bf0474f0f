// What the window system under SDL gives the toy beyond SDL's own window:
// the monitors as the desktop shows them, the holds (the keyboard, the
// pointer, the focus) taken and checked while the toy runs, the covers'
// placing, the window system's own events and the toy's window destroyed by
// another program. Chosen once, from SDL's video driver, as the host opens:
// X11's (x11/x11_window_system.hpp), a native Wayland window's
// (wayland/wayland_window_system.hpp), or SDL's alone on any other driver.
// Every call is a no-op where the window system has nothing to do, and the
// holds' calls until take_holds. Program thread only.
//
// What the host needs of the window systems before SDL's video starts (what
// the desktop is, Xlib's error handler) is asked here too, so that X11 and
// Wayland are told apart nowhere else.
#pragma once
#include <SDL_video.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "playkit/time.hpp"
#include "sdl/monitors.hpp"
#include "sdl/warnings.hpp"
#include "sdl/wayland/wayland_hold_report.hpp"

struct SDL_SysWMmsg;

namespace playkit::sdl {

// What the desktop around the toy is, as learnt before SDL opens a display.
struct DesktopAround {
    // What the Wayland desktop offers; nothing on a plain X11 desktop, or
    // when the Wayland display named does not answer.
    std::optional<DesktopOffers> wayland;
    // Whether WAYLAND_DISPLAY names a Wayland display at all, answering or
    // not: an X server then is taken for that desktop's Xwayland.
    bool wayland_display_named = false;

    // A kiosk shows one program over every monitor: no covers there.
    bool kiosk() const { return wayland && wayland->compositor == Compositor::kiosk; }
};

// Asks the Wayland desktop named by `wayland_display` (WAYLAND_DISPLAY) what
// it is, through a short connection of the toy's own, and readies Xlib for
// SDL (its error handler must be in place before SDL opens an X display:
// x11/x11_errors.hpp). `current_desktop` is XDG_CURRENT_DESKTOP. Once,
// before SDL's video starts.
DesktopAround ready_window_systems(const char* wayland_display, const char* current_desktop);

enum class WindowSystemKind {
    x11,       // SDL's X11 driver, on an X server or a Wayland desktop's Xwayland
    wayland,   // SDL's Wayland driver: a native Wayland window
    sdl_only,  // any other driver (the console's, the off-screen one): SDL's own grabs
};

// The window system of the video driver SDL runs, by the driver's name.
WindowSystemKind window_system_kind(std::string_view video_driver);

class WindowSystem {
public:
    // The window system of `kind`, on the desktop learnt before SDL opened
    // the display. What the holds lack is said through `warnings`.
    static std::unique_ptr<WindowSystem> open(WindowSystemKind kind, const DesktopAround& desktop,
                                              const Warnings& warnings);
    virtual ~WindowSystem() = default;

    // Whether SDL should draw the toy's windows into a plain window
    // framebuffer rather than through its renderer (X11: see
    // x11/x11_window_system.hpp). Asked before the first window is made.
    virtual bool draws_plain_framebuffer() const { return false; }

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
    // above other windows from its first mapping (X11). `overlapped`: the
    // cover's monitor shares pixels with another listed monitor, so a window
    // manager asked for full-screen there may choose the other one. With
    // SDL_WINDOW_TOOLTIP the cover is one the window manager does not manage
    // (X11): made at its monitor's place and size, never full-screen.
    virtual Uint32 cover_flags(bool /*overlapped*/) const { return 0; }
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
    // Readies SDL to destroy the toy's window after window_gone, or a cover
    // that went while the toy ran.
    virtual void settle_destroyed_window(SDL_Window* /*toy*/) {}
};

// The hints the holds rely on; set before the video subsystem starts.
void set_hold_hints();

}  // namespace playkit::sdl
