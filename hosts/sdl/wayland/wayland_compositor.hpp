// Which Wayland desktop the toy is on, told from the globals its registry
// lists (each desktop names a few of its own) and, where those say nothing,
// from XDG_CURRENT_DESKTOP. The desktops differ in what holds there: GNOME
// Shell and KWin let an X11 window keep the keyboard through their Xwayland
// with no question asked, while their native shortcuts inhibitor asks the
// parent (GNOME) or is given up on Super+Escape; wlroots desktops (sway)
// give an X11 window nothing and hold a native one; a kiosk has no
// shortcuts to hold. Plain functions,
// so that every desktop's case is testable without one.
#pragma once
#include <string>
#include <vector>

namespace playkit::sdl {

enum class Compositor {
    unknown,
    gnome,    // mutter: GNOME Shell, or plain mutter
    kwin,     // KDE Plasma
    wlroots,  // sway and the like
    kiosk,    // a wlroots kiosk (cage): one program full-screen, no shortcuts, no panel
};

// `globals` are the interface names the registry listed;
// `current_desktop` is XDG_CURRENT_DESKTOP (nullptr when unset).
Compositor compositor_from(const std::vector<std::string>& globals, const char* current_desktop);

// Whether the desktop lets an X11 window grab the keyboard through its
// Xwayland, so that its shortcuts come to the toy as keys.
bool xwayland_keeps_keyboard(Compositor compositor);

}  // namespace playkit::sdl
