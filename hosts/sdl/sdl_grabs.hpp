// The keyboard and mouse grab held through SDL, where the host does not hold
// them itself (any video driver but X11's and Wayland's): SDL holds them
// while the window has the focus. Program thread only.
#pragma once
#include <SDL_video.h>

#include "sdl/warnings.hpp"

namespace playkit::sdl {

class SdlGrabs {
public:
    SdlGrabs(SDL_Window* window, Warnings warnings);
    ~SdlGrabs();
    SdlGrabs(const SdlGrabs&) = delete;
    SdlGrabs& operator=(const SdlGrabs&) = delete;

    // The window has gained the focus: grab again, and say once when the
    // keyboard cannot be had.
    void focus_gained();

private:
    void grab();

    SDL_Window* m_window;
    Warnings m_warnings;
    bool m_grab_reported = false;
};

}  // namespace playkit::sdl
