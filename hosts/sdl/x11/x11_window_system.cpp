// The X11 window system; see x11_window_system.hpp.
#include "sdl/x11/x11_window_system.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <string>

#include "sdl/screensaver_service.hpp"
#include "sdl/sdl_grabs.hpp"
#include "sdl/x11/x11_focus_owner.hpp"
#include "sdl/x11/x11_front_hand_over.hpp"
#include "sdl/x11/x11_holds.hpp"
#include "sdl/x11/x11_map_wait.hpp"
#include "sdl/x11/x11_monitors.hpp"
#include "sdl/x11/x11_window.hpp"
#include "sdl/x11/xwayland_hold_lines.hpp"

namespace playkit::sdl {

namespace {

class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem(const DesktopAround& desktop, const Warnings& warnings)
        : m_desktop(desktop.wayland),
          m_wayland_display_named(desktop.wayland_display_named),
          m_warnings(warnings),
          m_hand_over(desktop.front_hand_over),
          m_monitor_watch(X11MonitorWatch::open())
    {
    }
    ~X11WindowSystem() override { give_back_holds(); }
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    // A plain shared-memory window framebuffer is enough for a picture that
    // changes only when a key comes, and far cheaper than a graphics
    // library's.
    bool draws_plain_framebuffer() const override { return true; }

    bool map_window(SDL_Window* window, std::chrono::milliseconds patience) override
    {
        const std::optional<X11Window> x11 = x11_window(window);
        if (!x11)
            return true;
        // What the starter handed over is for the program's first window.
        m_transient = apply_front_hand_over(*x11, m_hand_over);
        m_hand_over = {};
        return sdl::map_window(*x11, patience);
    }

    std::vector<Monitor> monitors() override
    {
        return desktop_monitors(m_monitor_watch ? m_monitor_watch->monitors() : std::vector<Monitor>{});
    }
    bool watches_monitors() const override { return m_monitor_watch != nullptr; }
    bool monitors_changed() override { return m_monitor_watch && m_monitor_watch->changed(); }

    void make_full_screen(SDL_Window* window, const Monitor& monitor) override
    {
        if (monitor.sdl_display) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (const std::optional<X11Window> x11 = x11_window(window)) {
            ask_full_screen_on(*x11, monitor.index);
            XFlush(x11->display);
        }
    }

    // SDL writes the "above" state into the window before it maps it; the
    // toy's own window, whose state is checked and taken back, asks for it
    // itself (x11_holds.hpp).
    //
    // A window manager asked for full-screen on a monitor that overlaps
    // another may choose the other, larger one (xfwm4 counts monitors as GTK
    // does, which is not as the X server lists them), and sway's Xwayland
    // puts every managed window on the focused output, where the toy is. A
    // cover the window manager does not manage lies exactly on its monitor,
    // above the managed windows, and a click on it moves no focus: SDL makes
    // a tooltip one (override-redirect).
    Uint32 cover_flags(bool overlapped) const override
    {
        const bool focus_places = m_desktop && m_desktop->compositor == Compositor::wlroots;
        return overlapped || focus_places ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_ALWAYS_ON_TOP;
    }
    void place_cover(SDL_Window* cover, const Monitor& monitor) override
    {
        if (SDL_GetWindowFlags(cover) & SDL_WINDOW_TOOLTIP)
            return;
        // A window manager that places new windows by the focus (GNOME's
        // puts them on the toy's monitor) is told the cover's monitor.
        const std::optional<X11Window> x11 = x11_window(cover);
        if (x11 && monitor.sdl_display)
            ask_full_screen_on(*x11, monitor.index);
    }

    void take_holds(SDL_Window* toy, Ticks now) override;
    void give_back_holds() override;
    void keep_keyboard_only() override
    {
        if (m_holds)
            m_holds->keep_grabs_only();
    }
    void check_holds(Ticks now) override
    {
        if (m_holds)
            m_holds->check(now);
        keep_full_screen_as_transient(now);
    }
    void focus_gained(Ticks now) override
    {
        if (m_holds)
            m_holds->focus_changed(now);
        else if (m_sdl_grabs)
            m_sdl_grabs->focus_gained();
    }
    void focus_lost(Ticks now) override
    {
        if (m_holds)
            m_holds->focus_changed(now);
    }
    void take_system_event(const SDL_SysWMmsg& message, Ticks now) override
    {
        if (!m_holds || message.subsystem != SDL_SYSWM_X11)
            return;
        const XEvent& event = message.msg.x11.event;
        if (event.type == KeyPress)
            m_last_input_time = std::uint32_t(event.xkey.time);
        else if (event.type == ButtonPress)
            m_last_input_time = std::uint32_t(event.xbutton.time);
        m_holds->take_event(event, now);
    }
    bool window_gone() const override { return m_holds && m_holds->window_gone(); }
    bool keyboard_held() const override { return m_holds && m_holds->keyboard_held(); }
    std::optional<bool> focus_in_process(SDL_Window* own, long pid) const override
    {
        const std::optional<X11Window> x11 = x11_window(own);
        if (!x11)
            return std::nullopt;
        return sdl::focus_in_process(*x11, pid);
    }
    std::optional<ProcessWindow> window_of_process(SDL_Window* own, long pid) const override
    {
        const std::optional<X11Window> x11 = x11_window(own);
        if (!x11)
            return std::nullopt;
        return sdl::window_of_process(*x11, pid);
    }
    std::vector<std::string> front_hand_over(SDL_Window* own) override;
    void settle_destroyed_window(SDL_Window* toy) override
    {
        if (const std::optional<X11Window> x11 = x11_window(toy))
            sdl::settle_destroyed_window(*x11);
    }

private:
    static int watch_event(void* self, SDL_Event* event);
    void keep_full_screen_as_transient(Ticks now);

    std::optional<DesktopOffers> m_desktop;
    bool m_wayland_display_named;
    Warnings m_warnings;
    FrontHandOver m_hand_over;            // until the first window is mapped
    std::uint32_t m_last_input_time = 0;  // of the last key or click seen while holding
    unsigned m_hand_overs = 0;
    bool m_transient = false;  // the first window made the starter's transient, until seen full screen or not
    std::optional<Ticks> m_transient_since;            // from the first check of the holds
    std::unique_ptr<X11MonitorWatch> m_monitor_watch;  // nothing when the display cannot be opened twice
    SDL_Window* m_toy = nullptr;
    std::unique_ptr<X11Holds> m_holds;
    std::unique_ptr<SdlGrabs> m_sdl_grabs;  // a window SDL shows no X11 window of
};

void X11WindowSystem::take_holds(SDL_Window* toy, Ticks now)
{
    m_toy = toy;
    X11Desktop x11;
    x11.wayland_display_named = m_wayland_display_named;
    if (m_desktop) {
        x11.takes_back = m_desktop->xwayland_grab;
        x11.sets_focus = m_desktop->compositor != Compositor::kwin;
        x11.grabs_pointer = m_desktop->compositor != Compositor::kwin;
    }
    m_holds = X11Holds::attach(toy, x11, m_warnings);
    if (m_holds) {
        // SDL 2 would give the grabs up whenever the focus goes, and could
        // block for seconds retrying a refused pointer grab: on X11 the
        // holds are taken here instead, and SDL is never asked for them.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_AddEventWatch(watch_event, this);
        m_holds->take(now);
    } else {
        m_sdl_grabs = std::make_unique<SdlGrabs>(toy, m_warnings);
    }
    // An X server of a Wayland desktop (Xwayland): that desktop decides what
    // an X11 window may keep.
    if (!m_desktop)
        return;
    for (const std::string& line : xwayland_missing_hold_lines(*m_desktop, screensaver_service_present()))
        m_warnings.say(line);
}

void X11WindowSystem::give_back_holds()
{
    if (m_holds) {
        SDL_DelEventWatch(watch_event, this);
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        m_holds.reset();
    }
    m_sdl_grabs.reset();
}

std::vector<std::string> X11WindowSystem::front_hand_over(SDL_Window* own)
{
    const std::optional<X11Window> x11 = x11_window(own);
    if (!x11)
        return {};
    // Started with no key yet (a toy named on the command line): the time
    // of the start itself, which is later than any input the window had.
    const std::uint32_t time = m_last_input_time != 0 ? m_last_input_time : x11_server_time(*x11);
    std::vector<std::string> variables{std::string(STARTER_WINDOW_VARIABLE) + "=" + std::to_string(x11->window)};
    if (time != 0)
        variables.push_back(std::string(STARTUP_ID_VARIABLE) + "=playkit-toybox-" + std::to_string(getpid()) + "-" +
                            std::to_string(++m_hand_overs) + "_TIME" + std::to_string(time));
    return variables;
}

void X11WindowSystem::keep_full_screen_as_transient(Ticks now)
{
    // The window opened as the starter's transient, which put it in front.
    // A window manager that refuses a transient the full-screen state (xfwm4
    // does) gets a window of its own, asked for full screen again and
    // raised; one that grants it keeps the transient (openbox would stack a
    // window of its own below the starter). The answer to the toy's
    // full-screen request, made as its holds are taken, is given that long.
    constexpr Ticks GRANT_WITHIN{TICKS_PER_SECOND * 2 / 5};
    if (!m_transient || !m_toy)
        return;
    if (!m_transient_since)
        m_transient_since = now;
    const std::optional<X11Window> x11 = x11_window(m_toy);
    if (!x11 || has_window_state(*x11, "_NET_WM_STATE_FULLSCREEN")) {
        m_transient = false;
        return;
    }
    if (now < *m_transient_since + GRANT_WITHIN)
        return;
    m_transient = false;
    end_transient(*x11);
    ask_window_state(*x11, true, "_NET_WM_STATE_FULLSCREEN");
    ask_activation(*x11);
    XFlush(x11->display);
}

int X11WindowSystem::watch_event(void* self, SDL_Event* event)
{
    // SDL has ungrabbed just before it posts a change of focus.
    auto* system = static_cast<X11WindowSystem*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(system->m_toy) &&
        (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
        system->m_holds->keep_grabs();
    return 1;
}

}  // namespace

std::unique_ptr<WindowSystem> open_x11_window_system(const DesktopAround& desktop, const Warnings& warnings)
{
    return std::make_unique<X11WindowSystem>(desktop, warnings);
}

}  // namespace playkit::sdl
