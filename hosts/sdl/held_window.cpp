// The toy box's window: opened, held and let go as a toy's is.
#include "sdl/held_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace playkit::sdl {

std::unique_ptr<HeldWindow> HeldWindow::open(const Warnings& warnings, bool holds, std::string& error)
{
    std::optional<OpenedWindow> opened = open_window(warnings, error);
    if (!opened)
        return nullptr;
    return std::unique_ptr<HeldWindow>(new HeldWindow(warnings, std::move(*opened), holds));
}

HeldWindow::HeldWindow(const Warnings& warnings, OpenedWindow opened, bool holds)
    : m_title(warnings.program()),
      m_opened(std::move(opened)),
      m_window_system(*m_opened.window_system),
      m_display(m_opened.display.get()),
      m_holds(holds)
{
}

HeldWindow::~HeldWindow()
{
    let_go();
    SDL_ShowCursor(SDL_ENABLE);
    m_covers.reset();
    if (m_gone)
        m_window_system.settle_destroyed_window(window());
}

Area HeldWindow::picture_area() const
{
    // On a desktop the window is on one monitor: the whole of it. In a kiosk
    // the compositor extends the window over every monitor (from the
    // layout's origin): the picture goes on the first monitor's part, and
    // the others stay black.
    const Area whole = m_display->whole();
    Area part = whole;
    SDL_Rect first{};
    if (!m_holds && SDL_GetNumVideoDisplays() > 1 && SDL_GetDisplayBounds(0, &first) == 0 && first.x >= 0 &&
        first.y >= 0 && first.x < whole.width && first.y < whole.height) {
        part = {first.x, first.y, std::min(first.w, whole.width - first.x), std::min(first.h, whole.height - first.y)};
    }
    return SdlDisplay::picture_area_in(part);
}

void HeldWindow::show(const RgbImage& picture)
{
    const Area area = picture_area();
    // The part is given whole: show centres the 4:3 picture in it, which the area already is.
    m_display->show(picture, area);
}

// A window the desktop minimised while it held nothing (a desktop's own key
// while a toy started) is shown again, asked at most twice a second. Through
// the window system's map, which does not wait: SDL's restore would wait
// for the window manager with no time limit.
void HeldWindow::restore_if_minimised(Ticks now)
{
    if (!(SDL_GetWindowFlags(window()) & SDL_WINDOW_MINIMIZED) || now < m_next_restore)
        return;
    m_next_restore = now + Ticks{TICKS_PER_SECOND / 2};
    m_window_system.map_window(window(), std::chrono::milliseconds(0));
}

void HeldWindow::hold(Ticks now)
{
    m_holding = true;
    restore_if_minimised(now);
    SDL_ShowCursor(SDL_DISABLE);
    if (!m_holds)
        return;
    m_window_system.take_holds(window(), now);
    if (m_covers) {
        // Back in front after another window: full screen again where the
        // desktop took it away (sway does, for a new full-screen window).
        if (!(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN))
            m_window_system.make_full_screen(window(), m_opened.monitor);
        return;
    }
    // The first time: the covers and the full-screen state, in the window
    // system's order (as a toy takes them once its first picture is up).
    const bool covers_first = m_window_system.covers_before_full_screen();
    if (!covers_first)
        m_window_system.make_full_screen(window(), m_opened.monitor);
    m_covers = std::make_unique<MonitorCovers>(m_title, m_window_system, m_opened.session->desktop().kiosk());
    m_covers->cover(window());
    if (covers_first)
        m_window_system.make_full_screen(window(), m_opened.monitor);
    m_window_system.hold_windows(m_covers->windows());
}

void HeldWindow::ask_again(Ticks now)
{
    if (m_holding && m_holds)
        m_window_system.focus_gained(now);
}

void HeldWindow::keep_keyboard_only()
{
    if (m_holding && m_holds)
        m_window_system.keep_keyboard_only();
}

void HeldWindow::let_go()
{
    if (m_holding && m_holds)
        m_window_system.give_back_holds();
    m_holding = false;
}

bool HeldWindow::take_event(const SDL_Event& event, Ticks now)
{
    switch (event.type) {
    case SDL_SYSWMEVENT:
        m_window_system.take_system_event(*event.syswm.msg, now);
        m_gone = m_gone || m_window_system.window_gone();
        return true;
    case SDL_DISPLAYEVENT:
        m_display->invalidate();
        if (m_covers) {
            m_covers->cover(window());
            m_window_system.hold_windows(m_covers->windows());
        }
        return false;
    case SDL_WINDOWEVENT:
        if (m_covers && m_covers->take_window_event(event.window))
            return true;
        if (event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            m_display->invalidate();
        else if (m_holding && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            m_window_system.focus_gained(now);
        else if (m_holding && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            m_window_system.focus_lost(now);
        return false;
    default: return false;
    }
}

void HeldWindow::check(Ticks now)
{
    m_window_system.follow_holds(now);
    if (!m_holding || !m_covers)
        return;
    restore_if_minimised(now);
    m_window_system.check_holds(now);
    m_covers->check(window(), now);
    m_window_system.hold_windows(m_covers->windows());
}

}  // namespace playkit::sdl
