// What the X11 window system says about its holds (the
// keyboard, the mouse pointer, the focus): one line when a hold cannot be had
// as the toy starts, naming what is missing and what the parent can do; one
// line the first time something takes them away while the toy runs, and,
// where that attempt did not take them back, one when they are back or, after
// a moment, why not; nothing while everything is held. Pure bookkeeping, so that the X11 code only
// reports what the X server answered.
#pragma once
#include <string>
#include <string_view>

#include "playkit/time.hpp"

namespace playkit::sdl {

// The X server's answer to a grab.
enum class GrabAnswer { granted, held_by_other, not_viewable, refused };

struct HoldAttempt {
    GrabAnswer keyboard = GrabAnswer::granted;
    GrabAnswer pointer = GrabAnswer::granted;
    // What took the holds away since the last attempt, in plain words (see
    // the *_took helpers below); empty when nothing is known to have.
    std::string taken_by;
};

class X11HoldReport {
public:
    // `takes_back`: whether the toy can take the keyboard and the focus back
    // once something took them; not on a desktop that lets no X11 window
    // keep the keyboard (sway's Xwayland), where that is said once already.
    explicit X11HoldReport(bool takes_back = true) : m_takes_back(takes_back) {}
    // The line to write after an attempt at `now` (empty for none).
    std::string after_attempt(const HoldAttempt& attempt, Ticks now);
    // Whether everything has been held at some point.
    bool held_once() const { return m_held_once; }

private:
    // The line after a taking that the attempt telling it did not undo.
    std::string after_taking(GrabAnswer missing_answer, Ticks now);

    bool m_takes_back = true;
    bool m_started = false;
    Ticks m_first_attempt{0};
    bool m_held_once = false;
    bool m_told_missing = false;
    bool m_told_taken = false;
    bool m_back_due = false;  // a taking told, the holds not yet back
    Ticks m_taken_at{0};
    bool m_told_not_back = false;
};

// How long a window the window manager has not yet shown may stay without the
// grabs before that is reported: it is usually shown within a moment.
inline constexpr Ticks NOT_SHOWN_GRACE{TICKS_PER_SECOND};

// How long the holds may stay away after a taking before why is said: a
// program's grab, a window manager's keyboard move, usually ends at once.
inline constexpr Ticks TAKE_BACK_GRACE{TICKS_PER_SECOND};

// What follows a taking once everything is held again.
std::string held_again_line();

// Causes for HoldAttempt::taken_by.
std::string window_took(std::string_view title);
std::string window_manager_took();
std::string program_took();

}  // namespace playkit::sdl
