// What the window system under SDL gives the toy beyond SDL's own window:
// the monitors as the desktop shows them, the holds (the keyboard, the
// pointer, the focus) taken and checked while the toy runs, the covers'
// placing, the window system's own events and the toy's window destroyed by
// another program. Chosen once, from SDL's video driver, as the host opens:
// X11's (x11/x11_window_system.hpp), a native Wayland window's
// (wayland/wayland_window_system.hpp), or SDL's alone on any other driver.
// The methods with a body here do nothing, or what SDL alone does, for a
// window system that needs no more; take_holds, give_back_holds and
// monitors each window system answers itself. Program thread only.
//
// What the host needs of the window systems before SDL's video starts (what
// the desktop is, which drivers to ask SDL for and whether it may start
// there, Xlib's error handler, which desktop the one-toy lock is for) is
// asked here too, so that X11 and Wayland are told apart nowhere else.
#pragma once
#include <SDL_video.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playkit/time.hpp"
#include "sdl/front_hand_over.hpp"
#include "sdl/monitors.hpp"
#include "sdl/warnings.hpp"
#include "sdl/wayland/desktop_offers.hpp"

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
    // What the program that started this one passed for its first window
    // to come in front (X11's part; SDL reads Wayland's token itself).
    FrontHandOver front_hand_over;

    // A kiosk shows one program over every monitor: no covers there.
    bool kiosk() const { return wayland && wayland->compositor == Compositor::kiosk; }
};

// Asks the Wayland desktop named by `wayland_display` (WAYLAND_DISPLAY) what
// it is, through a short connection of the toy's own, and readies Xlib for
// SDL (its error handler must be in place before SDL opens an X display:
// x11/x11_errors.hpp). `current_desktop` is XDG_CURRENT_DESKTOP. Once,
// before SDL's video starts.
DesktopAround ready_window_systems(const char* wayland_display, const char* current_desktop);

// SDL's driver list when the user did not name one, the path that holds on
// each desktop first: on GNOME and KWin an X11 window through their Xwayland
// (it keeps every shortcut, Super+Escape included, with no dialog a child
// could answer), the native window next; on every other Wayland desktop the
// native window first (sway gives an X11 window no keyboard), X11 next; on
// X11 only X11. All end with the console's driver. Drivers that show nothing
// on a screen are never tried. `display` is DISPLAY.
std::string video_driver_order(const DesktopAround& desktop, const char* display);

// Why SDL must not start its video with `driver_order` on this desktop, as
// the line for the parent; nothing when it may. SDL's Wayland driver would
// crash inside SDL_Init on a Wayland desktop that offers no seat (nothing
// could type or point at the toy there anyway).
std::optional<std::string> video_start_refused(const DesktopAround& desktop, std::string_view driver_order,
                                               const char* wayland_display);

// The display whose desktop the one-toy lock is for: the Wayland display
// where one is named (its Xwayland's DISPLAY is the same desktop), else the
// X display; empty when neither is. Asked before anything else of SDL's.
const char* lock_display_name(const char* wayland_display, const char* display);

enum class WindowSystemKind {
    x11,       // SDL's X11 driver, on an X server or a Wayland desktop's Xwayland
    wayland,   // SDL's Wayland driver: a native Wayland window
    sdl_only,  // any other driver (the console's, the off-screen one): SDL's own grabs
};

// The window system of the video driver SDL runs, by the driver's name.
WindowSystemKind window_system_kind(std::string_view video_driver);

// How far a window of another process is shown (ordered: the most shown last).
enum class ProcessWindow : std::uint8_t { none, mapped, shown };

// The contract, in the order the host calls it (sdl_host.cpp, sdl_display.cpp,
// monitor_covers.cpp): open, once SDL's video has started; then, as the
// toy's window is made, draws_plain_framebuffer, monitors (the one under the
// pointer gets the toy) and map_window; once its first picture is up,
// take_holds, covers_before_full_screen, then the toy's make_full_screen and
// the covers (connection_lost, monitors, cover_flags, and for each cover
// make_full_screen and place_cover) in the order it says, then hold_windows.
// While the toy runs: after every pump of SDL's events follow_holds; among
// the events, the window system's own (take_system_event, then window_gone),
// the focus (focus_gained, focus_lost) and a changed display (the covers
// again, hold_windows); at every turn of the host's loop check_holds, then
// the covers' check (watches_monitors, monitors_changed, now and then
// monitors) and hold_windows; a later start of the toy asking for the front,
// focus_gained. At the end, give_back_holds, the covers destroyed, and
// settle_destroyed_window where window_gone said so.
class WindowSystem {
public:
    // The window system of `kind`, on the desktop learnt before SDL opened
    // the display. What the holds lack is said through `warnings`. Once,
    // right after SDL's video has started.
    static std::unique_ptr<WindowSystem> open(WindowSystemKind kind, const DesktopAround& desktop,
                                              const Warnings& warnings);
    virtual ~WindowSystem() = default;

    // Whether SDL should draw the toy's windows into a plain window
    // framebuffer rather than through its renderer (X11: see
    // x11/x11_window_system.hpp). Once, before the first window is made.
    virtual bool draws_plain_framebuffer() const { return false; }

    // Maps a window made hidden before SDL shows it, waiting at most
    // `patience` (X11, where SDL would wait with no time limit: see
    // x11/x11_map_wait.hpp); false when it is still not mapped then. Once,
    // for the toy's window, right after it is made.
    virtual bool map_window(SDL_Window* /*window*/, std::chrono::milliseconds /*patience*/) { return true; }

    // Every monitor, never none. Before the toy's window is made (it opens
    // on the monitor under the pointer) and whenever the covers are laid.
    virtual std::vector<Monitor> monitors() = 0;
    // Whether the monitors are watched for changes at all, and whether a
    // change has been announced since the last call (never blocks). At the
    // covers' check, every turn of the host's loop once the covers are up.
    virtual bool watches_monitors() const { return false; }
    virtual bool monitors_changed() { return false; }

    // Makes a window full-screen on its monitor: through SDL where an SDL
    // display is that monitor, else (X11) by asking the window manager for
    // it. For the toy's window once its first picture is up, and for each
    // cover made without SDL_WINDOW_FULLSCREEN_DESKTOP among cover_flags.
    virtual void make_full_screen(SDL_Window* window, const Monitor& monitor);
    // SDL's flags for a new cover besides borderless and off the taskbar:
    // made full-screen as it is created rather than after (Wayland), kept
    // above other windows from its first mapping (X11). `overlapped`: the
    // cover's monitor shares pixels with another listed monitor, so a window
    // manager asked for full-screen there may choose the other one. With
    // SDL_WINDOW_TOOLTIP the cover is one the window manager does not manage
    // (X11): made at its monitor's place and size, never full-screen. Each
    // time a cover is made, before it is.
    virtual Uint32 cover_flags(bool /*overlapped*/) const { return 0; }
    // Places a new cover on its monitor, right after it is made full-screen.
    virtual void place_cover(SDL_Window* /*cover*/, const Monitor& /*monitor*/) {}
    // Whether the covers are opened before the toy goes full-screen. Once,
    // after take_holds.
    virtual bool covers_before_full_screen() const { return true; }
    // Whether the desktop has closed the connection of the toy's window: no
    // new window may be opened on it. Each time the covers would be laid.
    virtual bool connection_lost(SDL_Window* /*toy*/) const { return false; }

    // Takes the holds for the toy's window, and says once what the desktop
    // does not let it hold. Once, when its first picture is up (the toy box:
    // again each time it is back in front after its toy).
    virtual void take_holds(SDL_Window* toy, Ticks now) = 0;
    // Gives every hold back. Once, as the host closes (also when take_holds
    // never came); the toy box also before each toy it starts.
    virtual void give_back_holds() = 0;
    // Takes back what is missing when that is due. At every turn of the
    // host's loop once the holds are taken.
    virtual void check_holds(Ticks /*now*/) {}
    // The toy box, while the toy it starts comes: the holds taken keep the
    // keyboard but no longer ask for the focus or the front, until
    // give_back_holds (X11: the grabs alone; elsewhere nothing changes).
    virtual void keep_keyboard_only() {}
    // Takes the desktop's answers. After every pump of SDL's events, from
    // the toy's opening on.
    virtual void follow_holds(Ticks /*now*/) {}
    // The toy's window has gained or lost the focus: at SDL's focus events
    // (also before take_holds), and focus_gained when a later start of the
    // toy has brought it to the front.
    virtual void focus_gained(Ticks /*now*/) {}
    virtual void focus_lost(Ticks /*now*/) {}
    // The toy's other windows now (the covers of the other monitors). After
    // the covers are laid or checked, and after SDL announces a changed
    // display.
    virtual void hold_windows(const std::vector<SDL_Window*>& /*others*/) {}
    // A window-system event (on X11, every X event SDL reads), as SDL
    // hands it over among the events of a pump.
    virtual void take_system_event(const SDL_SysWMmsg& /*message*/, Ticks /*now*/) {}
    // Another program destroyed the toy's window. Right after every
    // take_system_event: the run then ends as for a close request.
    virtual bool window_gone() const { return false; }
    // Whether the holds have the keyboard now, as far as the window system
    // tells (X11: the grab granted); where it does not, whether they were
    // taken. Asked by the toy box while its toy runs.
    virtual bool keyboard_held() const { return true; }
    // Whether the input focus is on a window of process `pid` (the toy box's
    // toy), as far as the window system tells (X11: the window's
    // _NET_WM_PID); nothing where it does not. `own` is any window of ours.
    virtual std::optional<bool> focus_in_process(SDL_Window* /*own*/, long /*pid*/) const { return std::nullopt; }
    // Whether process `pid` (the toy box's toy) has a window shown, or
    // mapped inside a window manager's frame hidden for the moment, or none,
    // as far as the window system tells (X11: by _NET_WM_PID); nothing where
    // it does not.
    virtual std::optional<ProcessWindow> window_of_process(SDL_Window* /*own*/, long /*pid*/) const
    {
        return std::nullopt;
    }
    // The environment ("NAME=value" each, of FRONT_HAND_OVER_VARIABLES) for
    // a program started now to open its window in front of `own`, as far as
    // the desktop allows that (X11: `own` as its transient parent, the last
    // key's time as its user time; Wayland: an activation token for the
    // last key). Asked by the toy box as it starts a toy, while it still
    // holds.
    virtual std::vector<std::string> front_hand_over(SDL_Window* /*own*/) { return {}; }
    // Readies SDL to destroy a window another program has destroyed: the
    // toy's after window_gone (once, as the host closes, before SDL destroys
    // it), a cover that went while the toy ran (before the covers are laid
    // again).
    virtual void settle_destroyed_window(SDL_Window* /*toy*/) {}
};

// The hints the holds rely on; set before the video subsystem starts.
void set_hold_hints();

}  // namespace playkit::sdl
