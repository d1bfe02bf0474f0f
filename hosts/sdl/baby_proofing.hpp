// Baby-proofing: while the toy's window has focus it holds the keyboard grab
// (so Alt+Tab, the logo key and the desktop's shortcuts come to the toy as
// keys) and confines and hides the mouse; the screensaver and display sleep
// are held off for the whole run. Everything is given back when the guard
// goes, and the desktop also drops it by itself if the process dies, so
// nothing can stay stuck. Program thread only.
#pragma once
#include <SDL_video.h>

namespace playkit::sdl {

// The hints the guard relies on; set before the video subsystem starts.
void set_guard_hints();

class BabyProofing {
public:
    explicit BabyProofing(SDL_Window* window);
    ~BabyProofing();
    BabyProofing(const BabyProofing&) = delete;
    BabyProofing& operator=(const BabyProofing&) = delete;

    // The window has (again) got the focus: take the grab, and say once on
    // standard error when it cannot be had.
    void focus_gained();

private:
    SDL_Window* m_window;
    bool m_grab_reported = false;
};

}  // namespace playkit::sdl
