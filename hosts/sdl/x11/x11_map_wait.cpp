// See x11_map_wait.hpp.
#include "sdl/x11/x11_map_wait.hpp"

#include <thread>

namespace playkit::sdl {

// Polls the window's map state instead of waiting for an event, so nothing is taken out of the
// connection's event queue.
bool map_window(const X11Window& window, std::chrono::milliseconds patience)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto ASK_AGAIN = std::chrono::milliseconds(500);
    constexpr auto LOOK_EVERY = std::chrono::milliseconds(5);
    const Clock::time_point start = Clock::now();
    // Set back by one interval so that the first pass asks at once; even with no patience the
    // window is asked for and looked at once.
    Clock::time_point asked = start - ASK_AGAIN;
    while (true) {
        const Clock::time_point now = Clock::now();
        if (now - asked >= ASK_AGAIN) {
            XMapRaised(window.display, window.window);
            XFlush(window.display);
            asked = now;
        }
        XWindowAttributes attributes{};
        // IsUnviewable, mapped beneath an unmapped ancestor, counts as mapped too.
        if (XGetWindowAttributes(window.display, window.window, &attributes) && attributes.map_state != IsUnmapped)
            return true;
        if (now - start >= patience)
            return false;
        std::this_thread::sleep_for(LOOK_EVERY);
    }
}

}  // namespace playkit::sdl
