// The Wayland window system; see wayland_window_system.hpp.
#include "sdl/wayland/wayland_window_system.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <string>

#include "sdl/screensaver_service.hpp"
#include "sdl/wayland/wayland_holds.hpp"

namespace playkit::sdl {

namespace {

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

class WaylandWindowSystem final : public WindowSystem {
public:
    WaylandWindowSystem(const std::optional<DesktopOffers>& desktop, const Warnings& warnings)
        : m_desktop(desktop), m_warnings(warnings)
    {
    }

    std::vector<Monitor> monitors() override { return desktop_monitors({}); }
    // SDL cannot place a window on a Wayland desktop, so a cover shown first
    // as a plain window lands on the toy's monitor, and SDL, making it
    // full-screen there, would minimise the toy's window to make way for it.
    Uint32 cover_flags(bool /*overlapped*/) const override { return SDL_WINDOW_FULLSCREEN_DESKTOP; }
    // sway shows what it has placed on the other monitors only once a later
    // change (the toy going full-screen) is carried out; on the other
    // desktops SDL, seeing the toy go full-screen where a cover already is,
    // would minimise that cover.
    bool covers_before_full_screen() const override
    {
        return m_desktop && m_desktop->compositor == Compositor::wlroots;
    }
    bool connection_lost(SDL_Window* toy) const override { return wayland_connection_lost(toy); }

    void take_holds(SDL_Window* toy, Ticks now) override;
    void give_back_holds() override
    {
        m_others.clear();
        m_holds.reset();
    }
    void follow_holds(Ticks now) override;
    std::vector<std::string> front_hand_over(SDL_Window* /*own*/) override
    {
        const std::optional<std::string> token = m_holds ? m_holds->activation_token() : std::nullopt;
        if (!token || !well_made_startup_id(*token))
            return {};
        return {std::string(ACTIVATION_TOKEN_VARIABLE) + "=" + *token};
    }
    void hold_windows(const std::vector<SDL_Window*>& others) override;

private:
    bool focused() const;
    void say(const std::string& line) const { m_warnings.say(line); }

    std::optional<DesktopOffers> m_desktop;
    Warnings m_warnings;
    SDL_Window* m_window = nullptr;
    struct Other {
        Uint32 id;  // never reused, unlike a window's address
        wl_surface* surface;
    };
    std::vector<Other> m_others;
    std::unique_ptr<WaylandHolds> m_holds;
    Compositor m_compositor = Compositor::unknown;
    HoldWatch m_shortcuts;
    HoldWatch m_pointer;
    HoldWatch m_keyboard;  // "active" while one of the toy's windows has the keyboard
    bool m_focused_once = false;
    bool m_pointer_impossible = false;  // said that the desktop cannot keep it
};

void WaylandWindowSystem::take_holds(SDL_Window* toy, Ticks now)
{
    m_window = toy;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(toy, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return;
    m_holds = std::make_unique<WaylandHolds>(info.info.wl.display, info.info.wl.surface);
    const DesktopOffers& offers = m_holds->offers();
    m_compositor = offers.compositor;
    for (const std::string& line : wayland_missing_hold_lines(offers, screensaver_service_present()))
        say(line);
    if (m_holds->has_pointer() && SDL_GetNumVideoDisplays() > 1 && !offers.pointer_constraints) {
        say(pointer_not_confined_line(false, m_compositor));
        m_pointer_impossible = true;
    }
    follow_holds(now);
}

void WaylandWindowSystem::follow_holds(Ticks now)
{
    // A desktop that closed the connection answers nothing more; SDL ends the run.
    if (!m_holds || m_holds->connection_lost())
        return;
    m_holds->dispatch();
    const bool focused = this->focused();
    m_focused_once = m_focused_once || focused;
    // A new full-screen window is the desktop's to focus: one that has not
    // had the focus yet (a dialog came first) counts as having it, so that
    // what it does not hold is said.
    const bool due_focus = focused || !m_focused_once;
    const DesktopOffers& offers = m_holds->offers();
    if (offers.shortcuts_inhibit) {
        m_shortcuts.set_active(m_holds->shortcuts_active(), now);
        m_shortcuts.set_focus(due_focus, now);
        if (m_shortcuts.due_warning(now)) {
            say(shortcuts_not_allowed_line(m_warnings.program(), m_compositor));
            // Held before and taken back while the toy kept the focus: asked
            // for anew, once each time.
            if (m_shortcuts.lost_after_held())
                m_holds->ask_shortcuts_again();
        }
        if (m_shortcuts.due_back())
            say(shortcuts_held_again_line());
    }
    if (offers.pointer_constraints && !m_pointer_impossible) {
        // Without a pointer there is nothing to keep; on one monitor the
        // full-screen toy is all there is to point at.
        m_pointer.set_active(m_holds->pointer_confined(), now);
        m_pointer.set_focus(focused && m_holds->has_pointer() && SDL_GetNumVideoDisplays() > 1, now);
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

bool WaylandWindowSystem::focused() const
{
    return has_focus(m_window) || std::any_of(m_others.begin(), m_others.end(), [](const Other& other) {
               SDL_Window* window = SDL_GetWindowFromID(other.id);
               return window && has_focus(window);
           });
}

void WaylandWindowSystem::hold_windows(const std::vector<SDL_Window*>& others)
{
    if (!m_holds)
        return;  // nothing to hold them with; their focus is asked only with the holds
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
        if (held->surface)
            m_holds->release_shortcuts_on(held->surface);
        held = m_others.erase(held);
    }
    for (SDL_Window* window : others) {
        const Uint32 id = SDL_GetWindowID(window);
        if (std::any_of(m_others.begin(), m_others.end(), [&](const Other& held) { return held.id == id; }))
            continue;
        wl_surface* surface = wayland_surface(window);
        if (surface)
            m_holds->hold_shortcuts_on(surface);
        m_others.push_back(Other{id, surface});
    }
}

}  // namespace

std::unique_ptr<WindowSystem> open_wayland_window_system(const std::optional<DesktopOffers>& desktop,
                                                         const Warnings& warnings)
{
    return std::make_unique<WaylandWindowSystem>(desktop, warnings);
}

}  // namespace playkit::sdl
