// The window system chosen once, and SDL's alone for any driver but X11's
// and Wayland's; see window_system.hpp.
#include "sdl/window_system.hpp"

#include <SDL.h>

#include "common/variable_set.hpp"
#include "sdl/sdl_grabs.hpp"
#include "sdl/video_driver.hpp"
#include "sdl/wayland/wayland_holds.hpp"
#include "sdl/wayland/wayland_window_system.hpp"
#include "sdl/x11/x11_errors.hpp"
#include "sdl/x11/x11_window_system.hpp"

namespace playkit::sdl {

namespace {

// SDL's displays as the monitors, and its grabs as the holds.
class SdlWindowSystem final : public WindowSystem {
public:
    explicit SdlWindowSystem(const Warnings& warnings) : m_warnings(warnings) {}
    std::vector<Monitor> monitors() override { return desktop_monitors({}); }
    void take_holds(SDL_Window* toy, Ticks /*now*/) override { m_grabs = std::make_unique<SdlGrabs>(toy, m_warnings); }
    void give_back_holds() override { m_grabs.reset(); }
    void focus_gained(Ticks /*now*/) override
    {
        if (m_grabs)
            m_grabs->focus_gained();
    }

private:
    Warnings m_warnings;
    std::unique_ptr<SdlGrabs> m_grabs;
};

}  // namespace

DesktopAround ready_window_systems(const char* wayland_display, const char* current_desktop)
{
    DesktopAround desktop;
    desktop.wayland_display_named = variable_set(wayland_display);
    desktop.front_hand_over = take_front_hand_over();
    if (desktop.wayland_display_named)
        desktop.wayland = wayland_desktop_offers(current_desktop);
    ignore_x11_errors();
    return desktop;
}

std::string video_driver_order(const DesktopAround& desktop, const char* display)
{
    if (!desktop.wayland_display_named)
        return "x11,KMSDRM";
    const Compositor compositor = desktop.wayland ? desktop.wayland->compositor : Compositor::unknown;
    if (variable_set(display) && xwayland_keeps_keyboard(compositor))
        return "x11,wayland,KMSDRM";
    return "wayland,x11,KMSDRM";
}

std::optional<std::string> video_start_refused(const DesktopAround& desktop, std::string_view driver_order,
                                               const char* wayland_display)
{
    if (desktop.wayland && !desktop.wayland->seat && driver_order.rfind("wayland", 0) == 0)
        return no_seat_error(wayland_display);
    return std::nullopt;
}

const char* lock_display_name(const char* wayland_display, const char* display)
{
    if (variable_set(wayland_display))
        return wayland_display;
    return display ? display : "";
}

WindowSystemKind window_system_kind(std::string_view video_driver)
{
    if (video_driver == "x11")
        return WindowSystemKind::x11;
    if (video_driver == "wayland")
        return WindowSystemKind::wayland;
    return WindowSystemKind::sdl_only;
}

std::unique_ptr<WindowSystem> WindowSystem::open(WindowSystemKind kind, const DesktopAround& desktop,
                                                 const Warnings& warnings)
{
    switch (kind) {
    case WindowSystemKind::x11: return open_x11_window_system(desktop, warnings);
    case WindowSystemKind::wayland: return open_wayland_window_system(desktop.wayland, warnings);
    case WindowSystemKind::sdl_only: break;
    }
    return std::make_unique<SdlWindowSystem>(warnings);
}

void WindowSystem::make_full_screen(SDL_Window* window, const Monitor& monitor)
{
    if (monitor.sdl_display)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void set_hold_hints()
{
    // Grabbing the window grabs the keyboard too, and Alt+Tab stays with it.
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    // A full-screen window that loses focus stays where it is.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL would otherwise hold off the screensaver inside SDL_Init, which
    // talks to the desktop's message bus before the first frame; the host
    // holds it off instead, once the first frame is up.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // With the cursor hidden, SDL's Wayland driver would lock the pointer
    // to emulate a warp of the mouse (as it does on going full-screen): a
    // second pointer constraint on a surface the host already confines,
    // which KWin answers by closing the connection.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    // The toy's windows have no decorations, so no decoration library is
    // loaded (it would only print that it found no plugins).
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
}

}  // namespace playkit::sdl
