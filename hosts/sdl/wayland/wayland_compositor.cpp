// The desktop told from its globals; see wayland_compositor.hpp.
#include "sdl/wayland/wayland_compositor.hpp"

#include <algorithm>
#include <string_view>

namespace playkit::sdl {

namespace {

bool lists(const std::vector<std::string>& globals, std::string_view name)
{
    return std::find(globals.begin(), globals.end(), name) != globals.end();
}

// Whether the colon-separated XDG_CURRENT_DESKTOP names `name`.
bool names(const char* current_desktop, std::string_view name)
{
    std::string_view rest = current_desktop ? current_desktop : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == name)
            return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

}  // namespace

Compositor compositor_from(const std::vector<std::string>& globals, const char* current_desktop)
{
    // KWin lists wlroots' layer shell too: its own globals are asked first.
    if (lists(globals, "org_kde_plasma_shell") || lists(globals, "kde_output_device_v2"))
        return Compositor::kwin;
    if (lists(globals, "gtk_shell1"))
        return Compositor::gnome;
    // A wlroots desktop has panels and launchers on its layer shell; a kiosk has none.
    if (lists(globals, "zwlr_screencopy_manager_v1") || lists(globals, "zwlr_export_dmabuf_manager_v1"))
        return lists(globals, "zwlr_layer_shell_v1") ? Compositor::wlroots : Compositor::kiosk;
    if (names(current_desktop, "GNOME"))
        return Compositor::gnome;
    if (names(current_desktop, "KDE"))
        return Compositor::kwin;
    return Compositor::unknown;
}

bool xwayland_keeps_keyboard(Compositor compositor)
{
    return compositor == Compositor::gnome || compositor == Compositor::kwin;
}

}  // namespace playkit::sdl
