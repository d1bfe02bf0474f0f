// The grabs held through SDL; see sdl_grabs.hpp.
#include "sdl/sdl_grabs.hpp"

#include <utility>

namespace playkit::sdl {

SdlGrabs::SdlGrabs(SDL_Window* window, Warnings warnings) : m_window(window), m_warnings(std::move(warnings))
{
    // A refusal here goes unreported; only focus_gained checks the result.
    grab();
}

SdlGrabs::~SdlGrabs()
{
    // The window is borrowed, so it must outlive this object.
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
    // The setter returns nothing, so the grab is read back; the flag is never cleared, which keeps
    // later refusals silent.
    if (!SDL_GetWindowKeyboardGrab(m_window) && !m_grab_reported) {
        m_grab_reported = true;
        m_warnings.say("could not hold the keyboard: desktop shortcuts still work");
    }
}

}  // namespace playkit::sdl
