// The desktop's holds checked and followed; see desktop_holds.hpp.
#include "sdl/desktop_holds.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sdl/screensaver_service.hpp"
#include "sdl/wayland/wayland_holds.hpp"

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

// The window's surface on a Wayland desktop; null elsewhere.
wl_surface* wayland_surface(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    return info.info.wl.surface;
}

bool has_focus(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace

bool grabs_through_sdl()
{
    return !driver_is("wayland");
}

DesktopHolds::DesktopHolds(SDL_Window* window, std::string_view program, const std::optional<DesktopOffers>& desktop,
                           Ticks now)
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
    } else if (driver_is("x11") && desktop) {
        // Not an X server of the toy's own: the Wayland desktop decides.
        path = WindowPath::xwayland;
        offers = *desktop;
    }
    if (path == WindowPath::x11)
        return;
    m_compositor = offers.compositor;
    offers.screensaver_service = screensaver_service_present();
    for (const std::string& line : missing_hold_lines(path, offers))
        say(line);
    if (m_wayland && m_wayland->has_pointer() && SDL_GetNumVideoDisplays() > 1 && !offers.pointer_constraints) {
        say(pointer_not_confined_line(false, m_compositor));
        m_pointer_impossible = true;
    }
    update(now);
}

DesktopHolds::~DesktopHolds() = default;

void DesktopHolds::update(Ticks now)
{
    // A desktop that closed the connection answers nothing more; SDL ends the run.
    if (!m_wayland || m_wayland->connection_lost())
        return;
    m_wayland->dispatch();
    const bool focused = this->focused();
    m_focused_once = m_focused_once || focused;
    // A new full-screen window is the desktop's to focus: one that has not
    // had the focus yet (a dialog came first) counts as having it, so that
    // what it does not hold is said.
    const bool due_focus = focused || !m_focused_once;
    const DesktopOffers& offers = m_wayland->offers();
    if (offers.shortcuts_inhibit) {
        m_shortcuts.set_active(m_wayland->shortcuts_active(), now);
        m_shortcuts.set_focus(due_focus, now);
        if (m_shortcuts.due_warning(now)) {
            say(shortcuts_not_allowed_line(m_program, m_compositor));
            // Held before and taken back while the toy kept the focus: asked
            // for anew, once each time.
            if (m_shortcuts.lost_after_held())
                m_wayland->ask_shortcuts_again();
        }
        if (m_shortcuts.due_back())
            say(shortcuts_held_again_line());
    }
    if (offers.pointer_constraints && !m_pointer_impossible) {
        // Without a pointer there is nothing to keep; on one monitor the
        // full-screen toy is all there is to point at.
        m_pointer.set_active(m_wayland->pointer_confined(), now);
        m_pointer.set_focus(focused && m_wayland->has_pointer() && SDL_GetNumVideoDisplays() > 1, now);
        if (m_pointer.due_warning(now))
            say(pointer_not_confined_line(true, m_compositor));
        if (m_pointer.due_back())
            say(pointer_kept_again_line());
    }
    // A native window cannot take the keyboard from a window that popped
    // up over it: said, for as long as it lasts.
    m_keyboard.set_focus(true, now);
    m_keyboard.set_active(focused, now);
    if (m_keyboard.due_warning(now))
        say(keyboard_elsewhere_line());
    if (m_keyboard.due_back())
        say(keyboard_back_line());
}

bool DesktopHolds::focused() const
{
    return has_focus(m_window) || std::any_of(m_others.begin(), m_others.end(), [](const Other& other) {
               SDL_Window* window = SDL_GetWindowFromID(other.id);
               return window && has_focus(window);
           });
}

void DesktopHolds::hold_windows(const std::vector<SDL_Window*>& others)
{
    std::vector<Uint32> ids;
    ids.reserve(others.size());
    for (SDL_Window* window : others)
        ids.push_back(SDL_GetWindowID(window));
    // Windows gone (their surfaces with them) give their inhibitors back.
    for (auto held = m_others.begin(); held != m_others.end();) {
        if (std::find(ids.begin(), ids.end(), held->id) != ids.end()) {
            ++held;
            continue;
        }
        if (m_wayland && held->surface)
            m_wayland->release_shortcuts_on(held->surface);
        held = m_others.erase(held);
    }
    for (SDL_Window* window : others) {
        const Uint32 id = SDL_GetWindowID(window);
        if (std::any_of(m_others.begin(), m_others.end(), [&](const Other& held) { return held.id == id; }))
            continue;
        wl_surface* surface = m_wayland ? wayland_surface(window) : nullptr;
        if (surface)
            m_wayland->hold_shortcuts_on(surface);
        m_others.push_back(Other{id, surface});
    }
}

}  // namespace playkit::sdl
