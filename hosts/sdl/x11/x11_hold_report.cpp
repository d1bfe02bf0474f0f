// The wording of the holds' warnings.
#include "sdl/x11/x11_hold_report.hpp"

#include "common/printable.hpp"

namespace playkit::sdl {

namespace {

// Decides which line, if any, follows an attempt to grab the keyboard and the pointer, and words
// it. after_attempt() has two phases parted by m_held_once: until both have been held, one line
// may say what is missing; afterwards, one may name what took the holds. The *_took helpers word
// that cause for taken_by.
constexpr std::size_t LONGEST_TITLE = 60;

bool missing(GrabAnswer answer)
{
    return answer != GrabAnswer::granted;
}

// Why a grab was refused, in plain words.
const char* reason(GrabAnswer answer)
{
    switch (answer) {
    case GrabAnswer::held_by_other:
        return "another program holds it (a launcher's key still held down, or another toy)";
    case GrabAnswer::not_viewable: return "the window manager has not shown the toy's window";
    default: return "the desktop refused it";
    }
}

}  // namespace

std::string X11HoldReport::after_attempt(const HoldAttempt& attempt, Ticks now)
{
    if (!m_started) {
        m_started = true;
        m_first_attempt = now;
    }
    const bool keyboard_missing = missing(attempt.keyboard);
    const bool pointer_missing = missing(attempt.pointer);
    // Both must be granted in the same attempt; from then on a refused grab alone says nothing.
    if (!keyboard_missing && !pointer_missing)
        m_held_once = true;

    if (m_held_once) {
        // An attempt with no known cause leaves m_told_taken unset, so the first cause named later
        // is still told.
        if (attempt.taken_by.empty() || m_told_taken || !m_takes_back)
            return {};
        m_told_taken = true;
        return attempt.taken_by + ": taking the keyboard and the focus back";
    }
    if (m_told_missing || (!keyboard_missing && !pointer_missing))
        return {};
    // A window not shown yet is normal for a moment; anything else is told at once.
    const bool only_not_shown = (!keyboard_missing || attempt.keyboard == GrabAnswer::not_viewable) &&
                                (!pointer_missing || attempt.pointer == GrabAnswer::not_viewable);
    // With both not viewable, an attempt half a second after the first says nothing and one a full
    // second after it speaks; a pointer held by another program is told without waiting.
    if (only_not_shown && now - m_first_attempt < NOT_SHOWN_GRACE)
        return {};
    m_told_missing = true;
    std::string line;
    if (keyboard_missing) {
        line = std::string("could not hold the keyboard: ") + reason(attempt.keyboard) +
               ", so the desktop's shortcuts still work";
    }
    if (pointer_missing) {
        // The line is empty here only when the keyboard is held, so the pointer's part either
        // opens the sentence or continues it.
        line += line.empty() ? "could not hold the mouse pointer: " : "; nor the mouse pointer: ";
        line += std::string(reason(attempt.pointer)) + ", so the pointer can leave the toy";
    }
    return line + "; still trying (close the other program or let go of its keys)";
}

std::string window_took(std::string_view title)
{
    if (title.empty())
        return "another window took the focus";
    return "the window \"" + printable(title, LONGEST_TITLE) + "\" took the focus";
}

std::string window_manager_took()
{
    return "the window manager let go of the toy's window (restarted?)";
}

std::string program_took()
{
    return "another program took the keyboard";
}

}  // namespace playkit::sdl
