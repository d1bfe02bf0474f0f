// The touch screen's grown-up exit: the hold, the lift, the three taps.
#include "touch_exit.hpp"

#include "chooser_picture.hpp"

namespace playkit::session {
namespace {

// The targets' centres keep this far from the button's centre, where the
// finger that held it rests, and from each other; and this far inside the
// picture's edges.
constexpr int CLEAR_OF_BUTTON = 100;
constexpr int CLEAR_OF_EACH_OTHER = 64;
constexpr int MARGIN = 8;

bool far_apart(int ax, int ay, int bx, int by, int distance)
{
    const std::int64_t dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy >= std::int64_t(distance) * distance;
}

}  // namespace

std::uint32_t TouchExit::random_below(std::uint32_t bound)
{
    // splitmix64: plenty for places on a screen.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return bound == 0 ? 0 : std::uint32_t(z % bound);
}

void TouchExit::make_offer(std::int64_t now_ms)
{
    m_hold.reset();
    const int half = EXIT_TARGET_SIZE / 2 + MARGIN;
    const int button_x = EXIT_BUTTON.x + EXIT_BUTTON.width / 2, button_y = EXIT_BUTTON.y + EXIT_BUTTON.height / 2;
    std::size_t placed = 0;
    for (int tries = 0; placed < EXIT_TARGETS; ++tries) {
        const int x = half + int(random_below(std::uint32_t(PICTURE_WIDTH - 2 * half)));
        const int y = half + int(random_below(std::uint32_t(PICTURE_HEIGHT - 2 * half)));
        bool fits = far_apart(x, y, button_x, button_y, CLEAR_OF_BUTTON);
        for (std::size_t other = 0; other < placed; ++other) {
            const Rect& o = m_targets[other];
            fits = fits && far_apart(x, y, o.x + o.width / 2, o.y + o.height / 2, CLEAR_OF_EACH_OTHER);
        }
        // The picture has room for every rule; the bound only keeps the loop finite.
        if (fits || tries > 1000)
            m_targets[placed++] = {x - EXIT_TARGET_SIZE / 2, y - EXIT_TARGET_SIZE / 2, EXIT_TARGET_SIZE,
                                   EXIT_TARGET_SIZE};
    }
    m_offer = Offer{m_contacts.empty(), std::nullopt, now_ms + CONFIRM_MS};
    m_look.next = 0;
    ++m_look.offers;
}

void TouchExit::withdraw()
{
    m_hold.reset();
    m_offer.reset();
}

void TouchExit::forget_fingers()
{
    m_contacts.clear();
    withdraw();
    m_look.seconds_left = 0;
    m_look.offered = false;
}

void TouchExit::tick(std::int64_t now_ms, bool open)
{
    if (!open)
        withdraw();
    if (m_hold && now_ms - m_hold->started >= EXIT_HOLD_MS)
        make_offer(now_ms);
    if (m_offer && now_ms >= m_offer->until)
        withdraw();
    update_look(now_ms);
}

void TouchExit::update_look(std::int64_t now_ms)
{
    m_look.seconds_left = m_hold ? int((EXIT_HOLD_MS - (now_ms - m_hold->started) + 999) / 1000) : 0;
    m_look.offered = m_offer.has_value();
    m_look.next = m_offer ? m_look.next : 0;
}

TouchExit::Take TouchExit::finger_down(Finger finger, PicturePoint at, std::int64_t now_ms, bool open)
{
    m_look.touched = true;
    tick(now_ms, open);
    m_contacts[finger] = at;
    Take take = Take::not_mine;
    if (!open) {
        // Only followed.
    } else if (m_offer) {
        // While the targets are up every landing is the exit's: the next
        // target's lone tap begins, anything else takes them back.
        take = Take::taken;
        const Rect& target = m_targets[m_look.next];
        if (m_offer->armed && !m_offer->pressing && m_contacts.size() == 1 && target.contains(at.x, at.y))
            m_offer->pressing = finger;
        else
            withdraw();
    } else if (m_hold) {
        // A second finger: no hold, and the finger is a tap as any other.
        m_hold.reset();
    } else if (m_contacts.size() == 1 && EXIT_BUTTON.contains(at.x, at.y)) {
        m_hold = Hold{finger, now_ms};
        take = Take::taken;
    }
    update_look(now_ms);
    return take;
}

TouchExit::Take TouchExit::finger_moved(Finger finger, PicturePoint at, std::int64_t now_ms, bool open)
{
    tick(now_ms, open);
    // A finger first seen moving (it landed while the window did not follow
    // the fingers) is on the screen all the same.
    m_contacts[finger] = at;
    const bool busy = m_hold || m_offer;
    if (m_hold && (m_contacts.size() != 1 || !(m_hold->finger == finger) || !EXIT_BUTTON.contains(at.x, at.y)))
        m_hold.reset();
    if (m_offer && m_offer->pressing &&
        (!(*m_offer->pressing == finger) || !m_targets[m_look.next].contains(at.x, at.y)))
        withdraw();
    update_look(now_ms);
    return busy ? Take::taken : Take::not_mine;
}

TouchExit::Take TouchExit::finger_up(Finger finger, PicturePoint at, std::int64_t now_ms, bool open)
{
    tick(now_ms, open);
    m_contacts.erase(finger);
    Take take = Take::not_mine;
    if (m_hold) {
        // Lifted (or another finger's lift) before the hold had lasted: nothing.
        m_hold.reset();
        take = Take::taken;
    } else if (m_offer) {
        take = Take::taken;
        if (!m_offer->armed) {
            m_offer->armed = m_contacts.empty();
        } else if (m_offer->pressing && *m_offer->pressing == finger && m_targets[m_look.next].contains(at.x, at.y)) {
            m_offer->pressing.reset();
            if (++m_look.next == EXIT_TARGETS) {
                withdraw();
                take = Take::leave;
            }
        } else {
            withdraw();
        }
    }
    update_look(now_ms);
    return take;
}

}  // namespace playkit::session
