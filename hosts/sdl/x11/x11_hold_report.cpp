// The wording of the holds' warnings.
#include "sdl/x11/x11_hold_report.hpp"

#include "common/printable.hpp"

namespace playkit::sdl {

namespace {

constexpr std::size_t LONGEST_TITLE = 60;

bool missing(GrabAnswer answer)
{
    return answer != GrabAnswer::granted;
}

// Why a grab was refused, in plain words.
const char* reason(GrabAnswer answer)
{
    // The callers ask only about a missing hold, so the default stands for `refused`, not for
    // `granted`.
    switch (answer) {
    case GrabAnswer::held_by_other:
        return "another program holds it (a launcher's key still held down, or another toy)";
    case GrabAnswer::not_viewable: return "the window manager has not shown the toy's window";
    default: return "the desktop refused it";
    }
}

}  // namespace

// Works in two phases, split by m_held_once: before everything was held, at most one line about
// what is missing; afterwards, one line about a taking and its follow-up. The told flags are never
// reset, so each kind of line comes once per object.
std::string X11HoldReport::after_attempt(const HoldAttempt& attempt, Ticks now)
{
    if (!m_started) {
        m_started = true;
        m_first_attempt = now;
    }
    const bool keyboard_missing = missing(attempt.keyboard);
    const bool pointer_missing = missing(attempt.pointer);
    // Never cleared again: a hold lost later is treated as a taking and not as a failed start.
    if (!keyboard_missing && !pointer_missing)
        m_held_once = true;

    if (m_held_once) {
        // Passes the keyboard's answer if that is missing, otherwise the pointer's, which is
        // `granted` when both are back.
        if (m_back_due)
            return after_taking(keyboard_missing ? attempt.keyboard : attempt.pointer, now);
        if (attempt.taken_by.empty() || m_told_taken || !m_takes_back)
            return {};
        m_told_taken = true;
        // Not taken back by this very attempt: whether it is, or why not, is
        // said next.
        if (keyboard_missing || pointer_missing) {
            // Left unset when both grabs were granted in this attempt, as when only the focus had
            // gone; no follow-up line comes then.
            m_back_due = true;
            m_taken_at = now;
        }
        return attempt.taken_by + ": taking the keyboard and the focus back";
    }
    if (m_told_missing || (!keyboard_missing && !pointer_missing))
        return {};
    // A window not shown yet is normal for a moment; anything else is told at once.
    const bool only_not_shown = (!keyboard_missing || attempt.keyboard == GrabAnswer::not_viewable) &&
                                (!pointer_missing || attempt.pointer == GrabAnswer::not_viewable);
    // A keyboard `not_viewable` with the pointer granted waits out the grace; a keyboard
    // `held_by_other` with the pointer `not_viewable` is told on the first attempt.
    if (only_not_shown && now - m_first_attempt < NOT_SHOWN_GRACE)
        return {};
    m_told_missing = true;
    std::string line;
    if (keyboard_missing) {
        line = std::string("could not hold the keyboard: ") + reason(attempt.keyboard) +
               ", so the desktop's shortcuts still work";
    }
    if (pointer_missing) {
        // An empty line means the keyboard is held, so the pointer's part has to open the sentence
        // instead of continuing it.
        line += line.empty() ? "could not hold the mouse pointer: " : "; nor the mouse pointer: ";
        line += std::string(reason(attempt.pointer)) + ", so the pointer can leave the toy";
    }
    return line + "; still trying (close the other program or let go of its keys)";
}

std::string X11HoldReport::after_taking(GrabAnswer missing_answer, Ticks now)
{
    if (!missing(missing_answer)) {
        m_back_due = false;
        return held_again_line();
    }
    // m_back_due stays set here, so the holds coming back later are still announced, even after
    // the failure was told.
    if (m_told_not_back || now - m_taken_at < TAKE_BACK_GRACE)
        return {};
    m_told_not_back = true;
    return std::string("could not take the keyboard back: ") + reason(missing_answer) +
           ", so the desktop's shortcuts still work; still trying";
}

std::string held_again_line()
{
    return "the keyboard and the mouse pointer are held again";
}

// This and the two causes below carry no closing punctuation, because after_attempt appends a
// colon and the rest of the sentence.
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

// Names no program, since the server's answer to a grab does not say who holds it.
std::string program_took()
{
    return "another program took the keyboard";
}

}  // namespace playkit::sdl
