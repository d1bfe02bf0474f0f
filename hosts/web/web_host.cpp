// The web host's pump, its player clock and its frames. Main thread only: the
// page calls key_arrived and pull_audio while the toy is suspended in a yield.
#include "web/web_host.hpp"

#include <algorithm>

#include "common/milliseconds_until.hpp"
#include "common/sound_sample_rate.hpp"
#include "common/tap_keys.hpp"
#include "playkit/errors.hpp"
#include "web/web_page.hpp"

namespace playkit::web {

namespace {

// Without audio pulled for this long, the wall clock takes over the player.
constexpr Ticks AUDIO_SILENCE_LIMIT{TICKS_PER_SECOND / 4};
// A toy that computes without polling still gives the browser a turn this often.
constexpr Ticks LONGEST_RUN{TICKS_PER_SECOND / 50};
// How long one rest of a wait lasts before its condition is checked again.
constexpr int WAIT_SLICE_MS = 4;

}  // namespace

WebHost::WebHost(int sample_rate)
    : m_sample_rate(sample_rate),
      m_origin_ms(page_now_ms()),
      m_player(sample_rate > 0 ? sample_rate : SOUND_SAMPLE_RATE),
      m_samples(MAX_PULL_FRAMES),
      m_output(MAX_PULL_FRAMES)
{
}

Ticks WebHost::now() const
{
    // Microseconds first: the page's clock is a double of milliseconds.
    const auto microseconds = std::int64_t((page_now_ms() - m_origin_ms) * 1000.0);
    // Whole seconds and the remainder are scaled apart, which keeps the products small: 2,500,000
    // µs gives 2 × TICKS_PER_SECOND plus half of it.
    return Ticks{microseconds / 1'000'000 * TICKS_PER_SECOND + microseconds % 1'000'000 * TICKS_PER_SECOND / 1'000'000};
}

// --- the pump ---------------------------------------------------------------

void WebHost::present(const Screen& screen)
{
    if (m_shown_mode == screen.mode && m_shown_generation == screen.generation)
        return;
    m_shown_mode = screen.mode;
    m_shown_generation = screen.generation;
    const std::optional<ChangedBox> changed = m_frame.update(screen);
    m_shown_width = m_frame.width();
    m_shown_height = m_frame.height();
    if (changed)
        page_show_frame(m_frame.rgba(), m_frame.width(), m_frame.height(), *changed);
}

SquareWave& WebHost::wave()
{
    if (!m_wave)
        m_wave.emplace(m_sample_rate > 0 ? m_sample_rate : SOUND_SAMPLE_RATE);
    return *m_wave;
}

void WebHost::yield_to_browser(const Screen& screen, KeyboardBuffer& keys, int milliseconds)
{
    present(screen);
    // The wave's tables take a good part of a frame to build: built once the
    // first frame is out, before the first sound is pulled.
    wave();
    m_keys = &keys;
    page_rest(milliseconds);
    m_keys = nullptr;
    if (m_end_requested) {
        stop_sound();
        throw ProgramEnded{0};
    }
    m_last_yield = now();
    keep_player_clock_without_audio();
}

void WebHost::rest_until(const Screen& screen, KeyboardBuffer& keys, Ticks when)
{
    do
        yield_to_browser(screen, keys, milliseconds_until(now(), when));
    while (now() < when);
}

void WebHost::rest_until_key(const Screen& screen, KeyboardBuffer& keys, Ticks when)
{
    do
        yield_to_browser(screen, keys, milliseconds_until(now(), when));
    while (now() < when && !m_intake.holds_keys());
}

void WebHost::poll(const Screen& screen, KeyboardBuffer& keys)
{
    const Ticks at = now();
    if (const std::optional<Ticks> rest = m_pacer.charge_poll(at))
        rest_until_key(screen, keys, *rest);
    else if (at - m_last_yield >= LONGEST_RUN)
        yield_to_browser(screen, keys, 0);
    // Runs after any rest, so a key that ended the rest is already in the intake for this poll.
    m_intake.at_poll(keys);
}

void WebHost::wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done)
{
    // Shows the screen even if the condition already holds and the loop never yields.
    present(screen);
    while (!done()) {
        yield_to_browser(screen, keys, WAIT_SLICE_MS);
        m_intake.hand_over(keys);
    }
}

void WebHost::pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration)
{
    rest_until(screen, keys, now() + duration);
    // Keys that come during the pause stay in the intake until it is over.
    m_intake.hand_over(keys);
}

void WebHost::key_arrived(Key key)
{
    m_pacer.key_arrived(now());
    if (!m_keys)
        return;
    // The key is stored before the wake, so rest_until_key finds it when it checks.
    m_intake.arrive(key);
    page_wake();
}

void WebHost::tap_arrived(int x, int y)
{
    m_pacer.key_arrived(now());
    if (!m_keys)
        return;
    m_intake.arrive(key_for_tap(m_keys->tap_origin(), Pixel{x, y}, m_shown_width, m_shown_height));
    page_wake();
}

void WebHost::request_end()
{
    // Sets a flag and does not throw, since this runs in the page's call; yield_to_browser throws
    // once the toy resumes.
    m_end_requested = true;
    page_wake();
}

// --- the player's clock -----------------------------------------------------

void WebHost::keep_player_clock_without_audio()
{
    const Ticks at = now();
    // m_last_pull starts at 0, so the page's audio has the first quarter of a second to begin
    // before the wall clock takes over.
    if (m_sample_rate > 0 && at - m_last_pull < AUDIO_SILENCE_LIMIT)
        return;
    if (m_player.source() != PlayerClock::Source::clock)
        m_player.follow_clock(at + Ticks{TICKS_PER_PERIOD});
    m_player.catch_up(at);
}

const float* WebHost::pull_audio(int frames)
{
    frames = std::clamp(frames, 0, MAX_PULL_FRAMES);
    if (m_sample_rate <= 0) {
        std::fill_n(m_output.begin(), frames, 0.0f);
        return m_output.data();
    }
    m_last_pull = now();
    if (m_player.source() != PlayerClock::Source::samples)
        m_player.follow_samples(m_player.samples_rendered() + period_start_sample(1, m_sample_rate));
    m_player.render(wave(), m_samples.data(), frames);
    for (int i = 0; i < frames; ++i)
        m_output[std::size_t(i)] = float(m_samples[std::size_t(i)]) / 32768.0f;
    return m_output.data();
}

// --- the rest of the contract -----------------------------------------------

TimeOfDay WebHost::time_of_day()
{
    return page_time_of_day();
}

void WebHost::report_fatal(std::string_view text)
{
    page_report_fatal(text);
}

}  // namespace playkit::web
