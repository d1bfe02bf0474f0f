// The keyboard and mouse grab, the hidden cursor and the held-off screensaver.
// Program thread only.
#include "sdl/baby_proofing.hpp"

#include <SDL.h>

#include <cstdio>

#include "sdl/desktop_holds.hpp"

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
}

BabyProofing::BabyProofing(SDL_Window* window) : m_window(window)
{
    SDL_DisableScreenSaver();
    SDL_ShowCursor(SDL_DISABLE);
    if (grabs_through_sdl()) {  // else the host holds the shortcuts and the pointer itself
        SDL_SetWindowMouseGrab(m_window, SDL_TRUE);
        SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
    }
}

BabyProofing::~BabyProofing()
{
    SDL_SetWindowKeyboardGrab(m_window, SDL_FALSE);
    SDL_SetWindowMouseGrab(m_window, SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_EnableScreenSaver();
}

void BabyProofing::focus_gained()
{
    if (!grabs_through_sdl())
        return;
    SDL_SetWindowMouseGrab(m_window, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
    if (!SDL_GetWindowKeyboardGrab(m_window) && !m_grab_reported) {
        m_grab_reported = true;
        std::fprintf(stderr, "could not hold the keyboard: desktop shortcuts still work\n");
    }
}

}  // namespace playkit::sdl
