// The desktop's holds checked and followed; see desktop_holds.hpp.
#include "sdl/desktop_holds.hpp"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdl/screensaver_service.hpp"
#include "sdl/wayland_holds.hpp"

namespace playkit::sdl {

namespace {

bool driver_is(const char* name)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, name) == 0;
}

void say(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

bool grabs_through_sdl()
{
    return !driver_is("wayland");
}

DesktopHolds::DesktopHolds(SDL_Window* window, std::string_view program, Ticks now)
    : m_window(window), m_program(program)
{
    WindowPath path = WindowPath::x11;
    DesktopOffers offers;
    if (driver_is("wayland")) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
            return;
        path = WindowPath::wayland;
        m_wayland = std::make_unique<WaylandHolds>(info.info.wl.display, info.info.wl.surface);
        offers = m_wayland->offers();
    } else if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); driver_is("x11") && wayland && *wayland) {
        // Not an X server of the toy's own: the Wayland desktop decides.
        if (const std::optional<DesktopOffers> desktop = wayland_desktop_offers()) {
            path = WindowPath::xwayland;
            offers = *desktop;
        }
    }
    if (path == WindowPath::x11)
        return;
    offers.screensaver_service = screensaver_service_present();
    for (const std::string& line : missing_hold_lines(path, offers))
        say(line);
    if (m_wayland && m_wayland->has_pointer() && SDL_GetNumVideoDisplays() > 1 && !offers.pointer_constraints) {
        say(pointer_not_confined_line(false));
        m_pointer_told = true;
    }
    update(now);
}

DesktopHolds::~DesktopHolds() = default;

void DesktopHolds::update(Ticks now)
{
    if (!m_wayland)
        return;
    m_wayland->dispatch();
    const bool focused = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    const DesktopOffers& offers = m_wayland->offers();
    if (offers.shortcuts_inhibit) {
        m_shortcuts.set_active(m_wayland->shortcuts_active(), now);
        m_shortcuts.set_focus(focused, now);
        if (m_shortcuts.due_warning(now))
            say(shortcuts_not_allowed_line(m_program));
    }
    if (offers.pointer_constraints && !m_pointer_told) {
        // Without a pointer there is nothing to keep; on one monitor the
        // full-screen toy is all there is to point at.
        m_pointer.set_active(m_wayland->pointer_confined(), now);
        m_pointer.set_focus(focused && m_wayland->has_pointer() && SDL_GetNumVideoDisplays() > 1, now);
        if (m_pointer.due_warning(now)) {
            say(pointer_not_confined_line(true));
            m_pointer_told = true;
        }
    }
}

}  // namespace playkit::sdl
