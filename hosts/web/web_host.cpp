// The web host's pump, its player clock and its frames. Main thread only: the
// page calls key_arrived and pull_audio while the toy is suspended in a yield.
#include "hosts/web/web_host.hpp"

#include <algorithm>

#include "hosts/web/web_page.hpp"
#include "playkit/speaker_timeline.hpp"

namespace playkit::web {

namespace {

// Without audio pulled for this long, the wall clock takes over the player.
constexpr Ticks AUDIO_SILENCE_LIMIT{TICKS_PER_SECOND / 4};
// A toy that computes without polling still gives the browser a turn this often.
constexpr Ticks LONGEST_RUN{TICKS_PER_SECOND / 50};
// How long one rest of a wait lasts before its condition is checked again.
constexpr int WAIT_SLICE_MS = 4;

int milliseconds_between(Ticks from, Ticks to)
{
    if (to <= from)
        return 0;
    return int(std::min<std::int64_t>((to - from).count * 1000 / TICKS_PER_SECOND, 1'000'000));
}

}  // namespace

WebHost::WebHost(int sample_rate)
    : m_sample_rate(sample_rate),
      m_origin_ms(page_now_ms()),
      m_wave(sample_rate > 0 ? sample_rate : 48000),
      m_samples(MAX_PULL_FRAMES),
      m_output(MAX_PULL_FRAMES)
{
}

Ticks WebHost::now() const
{
    // Microseconds first: the page's clock is a double of milliseconds.
    const auto microseconds = std::int64_t((page_now_ms() - m_origin_ms) * 1000.0);
    return Ticks{microseconds / 1'000'000 * TICKS_PER_SECOND + microseconds % 1'000'000 * TICKS_PER_SECOND / 1'000'000};
}

// --- the pump ---------------------------------------------------------------

void WebHost::present(const Screen& screen)
{
    if (m_shown_mode == screen.mode && m_shown_generation == screen.generation)
        return;
    m_shown_mode = screen.mode;
    m_shown_generation = screen.generation;
    const RgbImage image = render_rgb(screen);
    const std::size_t pixels = std::size_t(image.width) * image.height;
    m_rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        m_rgba[i * 4 + 0] = image.rgb[i * 3 + 0];
        m_rgba[i * 4 + 1] = image.rgb[i * 3 + 1];
        m_rgba[i * 4 + 2] = image.rgb[i * 3 + 2];
        m_rgba[i * 4 + 3] = 255;
    }
    page_show_frame(m_rgba.data(), image.width, image.height);
}

void WebHost::yield_to_browser(const Screen& screen, KeyboardBuffer& keys, int milliseconds)
{
    present(screen);
    m_keys = &keys;
    page_sleep(milliseconds);
    m_keys = nullptr;
    m_last_yield = now();
    keep_player_clock_without_audio();
}

void WebHost::rest_until(const Screen& screen, KeyboardBuffer& keys, Ticks when)
{
    do
        yield_to_browser(screen, keys, milliseconds_between(now(), when));
    while (now() < when);
}

void WebHost::poll(const Screen& screen, KeyboardBuffer& keys)
{
    const Ticks at = now();
    if (const std::optional<Ticks> rest = m_pacer.charge_poll(at))
        rest_until(screen, keys, *rest);
    else if (at - m_last_yield >= LONGEST_RUN)
        yield_to_browser(screen, keys, 0);
}

void WebHost::wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done)
{
    present(screen);
    while (!done())
        yield_to_browser(screen, keys, WAIT_SLICE_MS);
}

void WebHost::pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration)
{
    rest_until(screen, keys, now() + duration);
}

void WebHost::key_arrived(Key key)
{
    if (m_keys)
        m_keys->push(key);
}

// --- the player's clock -----------------------------------------------------

void WebHost::attach_player(SoundQueue& queue)
{
    m_queue = &queue;
}

void WebHost::detach_player()
{
    m_queue = nullptr;
    m_wave.set_frequency(0);
}

void WebHost::release_player()
{
    if (--m_holds > 0)
        return;
    for (; m_steps_held_off > 0; --m_steps_held_off)
        step_player();
}

void WebHost::stop_sound()
{
    if (m_queue)
        m_queue->stop_and_clear(m_period, *this);
}

void WebHost::step_player()
{
    if (m_holds > 0) {
        ++m_steps_held_off;
        return;
    }
    ++m_period;
    if (m_queue)
        m_queue->step_period(m_period, *this);
}

void WebHost::keep_player_clock_without_audio()
{
    const Ticks at = now();
    if (m_sample_rate > 0 && at - m_last_pull < AUDIO_SILENCE_LIMIT)
        return;
    if (m_audio_in_charge || !m_wall_anchor_time) {
        m_audio_in_charge = false;
        m_wall_anchor_time = at;
        m_wall_anchor_period = m_period + m_steps_held_off;
    }
    const std::int64_t due = m_wall_anchor_period + (at - *m_wall_anchor_time).count / TICKS_PER_PERIOD;
    while (m_period + m_steps_held_off < due)
        step_player();
}

// Renders up to each period's first sample, steps the player there, and so on.
const float* WebHost::pull_audio(int frames)
{
    frames = std::clamp(frames, 0, MAX_PULL_FRAMES);
    if (m_sample_rate <= 0) {
        std::fill_n(m_output.begin(), frames, 0.0f);
        return m_output.data();
    }
    m_last_pull = now();
    if (!m_audio_in_charge) {
        m_audio_in_charge = true;
        m_audio_anchor_frame = m_frames_pulled;
        m_audio_anchor_period = m_period + m_steps_held_off;
    }
    int done = 0;
    while (done < frames) {
        const std::int64_t next = m_period + m_steps_held_off + 1;
        const std::int64_t boundary =
            m_audio_anchor_frame + period_start_sample(next - m_audio_anchor_period, m_sample_rate);
        if (boundary <= m_frames_pulled) {
            step_player();
            continue;
        }
        const int run = int(std::min<std::int64_t>(frames - done, boundary - m_frames_pulled));
        m_wave.render(m_samples.data() + done, std::size_t(run));
        done += run;
        m_frames_pulled += run;
    }
    for (int i = 0; i < frames; ++i)
        m_output[std::size_t(i)] = float(m_samples[std::size_t(i)]) / 32768.0f;
    return m_output.data();
}

void WebHost::begin_entry(const SoundEntry& entry, std::int64_t)
{
    const bool sounding = entry.kind == EntryKind::note || entry.kind == EntryKind::tone;
    m_wave.set_frequency(sounding ? speaker_frequency(entry.hz) : 0.0);
}

void WebHost::fall_silent(std::int64_t)
{
    m_wave.set_frequency(0.0);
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
