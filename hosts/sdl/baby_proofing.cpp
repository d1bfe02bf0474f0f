// The keyboard and mouse grab, the hidden cursor and the held-off screensaver.
// Program thread only.
#include "sdl/baby_proofing.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "sdl/desktop_holds.hpp"
#include "sdl/x11/x11_holds.hpp"

namespace playkit::sdl {

void set_guard_hints()
{
    // Grabbing the window grabs the keyboard too, and Alt+Tab stays with it.
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    // A full-screen window that loses focus stays where it is.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL would otherwise hold off the screensaver inside SDL_Init, which
    // talks to the desktop's message bus before the first frame; the guard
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

BabyProofing::BabyProofing(SDL_Window* window, const X11Desktop& x11, Ticks now)
    : m_window(window), m_x11(X11Holds::attach(window, x11))
{
    SDL_DisableScreenSaver();
    SDL_ShowCursor(SDL_DISABLE);
    if (m_x11) {
        // SDL 2 would give the grabs up whenever the focus goes, and could
        // block for seconds retrying a refused pointer grab: on X11 the
        // holds are taken here instead, and SDL is never asked for them.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_AddEventWatch(watch_event, this);
        m_x11->take(now);
        return;
    }
    if (grabs_through_sdl()) {  // else the host holds the shortcuts and the pointer itself
        SDL_SetWindowMouseGrab(m_window, SDL_TRUE);
        SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
    }
}

BabyProofing::~BabyProofing()
{
    if (m_x11) {
        SDL_DelEventWatch(watch_event, this);
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        m_x11.reset();
    } else {
        SDL_SetWindowKeyboardGrab(m_window, SDL_FALSE);
        SDL_SetWindowMouseGrab(m_window, SDL_FALSE);
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_EnableScreenSaver();
}

void BabyProofing::focus_gained(Ticks now)
{
    if (m_x11) {
        m_x11->focus_changed(now);
        return;
    }
    if (!grabs_through_sdl())
        return;
    SDL_SetWindowMouseGrab(m_window, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
    if (!SDL_GetWindowKeyboardGrab(m_window) && !m_grab_reported) {
        m_grab_reported = true;
        std::fprintf(stderr, "could not hold the keyboard: desktop shortcuts still work\n");
    }
}

void BabyProofing::focus_lost(Ticks now)
{
    if (m_x11)
        m_x11->focus_changed(now);
}

void BabyProofing::check(Ticks now)
{
    if (m_x11)
        m_x11->check(now);
}

int BabyProofing::watch_event(void* guard, SDL_Event* event)
{
    // SDL has ungrabbed just before it posts a change of focus.
    auto* self = static_cast<BabyProofing*>(guard);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(self->m_window) &&
        (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
        self->m_x11->keep_grabs();
    return 1;
}

bool BabyProofing::window_gone() const
{
    return m_x11 && m_x11->window_gone();
}

void BabyProofing::take_system_event(const SDL_SysWMmsg& message, Ticks now)
{
    if (m_x11 && message.subsystem == SDL_SYSWM_X11)
        m_x11->take_event(message.msg.x11.event, now);
}

}  // namespace playkit::sdl
