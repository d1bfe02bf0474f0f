// The grabs held through SDL; see sdl_grabs.hpp.
#include "sdl/sdl_grabs.hpp"

#include <cstdio>

namespace playkit::sdl {

SdlGrabs::SdlGrabs(SDL_Window* window) : m_window(window)
{
    grab();
}

SdlGrabs::~SdlGrabs()
{
    SDL_SetWindowKeyboardGrab(m_window, SDL_FALSE);
    SDL_SetWindowMouseGrab(m_window, SDL_FALSE);
}

void SdlGrabs::grab()
{
    SDL_SetWindowMouseGrab(m_window, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
}

void SdlGrabs::focus_gained()
{
    grab();
    if (!SDL_GetWindowKeyboardGrab(m_window) && !m_grab_reported) {
        m_grab_reported = true;
        std::fprintf(stderr, "could not hold the keyboard: desktop shortcuts still work\n");
    }
}

}  // namespace playkit::sdl
