// The web host: a toy running in a browser tab, on the page's main thread.
//
// The toy keeps its blocking loop. Whenever the host lets time pass (a poll
// that is due for a rest, a wait, a pause) it yields to the browser through
// Asyncify (a rest on the page's timer): the toy's stack is put aside, the
// browser paints, delivers key events and runs the audio callback, and the toy
// goes on when the rest ends, or as soon as a key, a tap or the page's end
// arrives, so that a key's frame does not wait out the rest. Everything here
// therefore runs on one thread: the page's calls into the host (key_arrived,
// pull_audio) only ever come while the toy is suspended in a yield, so nothing
// is shared across threads and the player's hold only has to defer steps that
// would fall inside it.
//
// Sound: the page's audio callback pulls samples from the band-limited square
// wave, and the player's clock counts its periods from the samples pulled.
// When no samples are pulled (no audio, or the audio stops), the wall clock
// steps the player instead, so the toys keep their timing in silence.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/key_intake.hpp"
#include "common/player_clock.hpp"
#include "common/poll_pacer.hpp"
#include "common/square_wave.hpp"
#include "playkit/host.hpp"
#include "playkit/time.hpp"
#include "web/rgba_frame.hpp"

namespace playkit::web {

class WebHost final : public Host {
public:
    // The samples the page pulls in one go at most.
    static constexpr int MAX_PULL_FRAMES = 16384;

    // `sample_rate` is that of the page's audio output, 0 when it has none.
    explicit WebHost(int sample_rate);

    // Host contract.
    void attach_player(SoundQueue& queue) override { m_player.attach(queue); }
    void detach_player() override { m_player.detach(); }
    void hold_player() override { m_player.hold(); }
    void release_player() override { m_player.release(); }
    void stop_sound() override { m_player.stop(); }
    void poll(const Screen& screen, KeyboardBuffer& keys) override;
    void wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done) override;
    void pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration) override;
    TimeOfDay time_of_day() override;
    void set_print_screen_status(std::uint8_t value) override { m_print_screen_status = value; }
    void report_fatal(std::string_view text) override;
    void show_final(const Screen& screen) override { present(screen); }

    // The page's side, called only while the toy is suspended in a yield.
    // A key from the page, handed to the program by KeyIntake's rule.
    void key_arrived(Key key);
    // A touch or click at (x, y) on the picture shown last, in its pixels:
    // one key, the one the program aims taps at (hosts/common/tap_keys.hpp).
    void tap_arrived(int x, int y);
    // The page's own grown-up exit: the toy ends with status 0 as soon as it
    // is back from the yield, as when a desktop closes a window.
    void request_end();
    // Renders `frames` samples (at most MAX_PULL_FRAMES) as floats in [-1, 1],
    // stepping the player at every period boundary they cross.
    const float* pull_audio(int frames);

private:
    Ticks now() const;
    // Shows the screen if it changed, lets the browser run for `milliseconds`,
    // then steps the player from the wall clock if no audio is being pulled.
    void yield_to_browser(const Screen& screen, KeyboardBuffer& keys, int milliseconds);
    // Yields until the clock reaches `when`.
    void rest_until(const Screen& screen, KeyboardBuffer& keys, Ticks when);
    // The same for a poll's rest, which a key or a tap ends at once: the page
    // wakes the yield, and the program answers the key without waiting.
    void rest_until_key(const Screen& screen, KeyboardBuffer& keys, Ticks when);
    void present(const Screen& screen);
    void keep_player_clock_without_audio();
    SquareWave& wave();

    int m_sample_rate;
    double m_origin_ms;  // the page's clock when the host was made
    // 16 ms chunks: the browser gets control back at least once a frame.
    PollPacer m_pacer{Ticks{32 * TICKS_PER_POLL}, Ticks{32 * TICKS_PER_POLL}};
    Ticks m_last_yield{0};
    KeyboardBuffer* m_keys = nullptr;  // the program's buffer, while it is suspended
    KeyIntake m_intake;

    // Counted in samples while audio is pulled and on the wall clock
    // otherwise; each change of source re-anchors it a period on.
    PlayerClock m_player;
    Ticks m_last_pull{0};
    // Made at the first yield (wave()), so that the toy's first frame does not wait for it.
    std::optional<SquareWave> m_wave;
    std::vector<std::int16_t> m_samples;
    std::vector<float> m_output;

    std::uint64_t m_shown_generation = 0;
    std::optional<ScreenMode> m_shown_mode;
    RgbaFrame m_frame;  // what the canvas shows, kept for the next frame's changes
    int m_shown_width = 0;
    int m_shown_height = 0;
    bool m_end_requested = false;
    std::uint8_t m_print_screen_status = 0;
};

}  // namespace playkit::web
