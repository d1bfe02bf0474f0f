// The headless host: virtual time in ticks of the 1193180 Hz clock, keys from
// a script, the tune player stepped as virtual time passes, and a record of
// what was shown and sounded. It never sleeps and never reads the wall clock:
// a wait jumps straight to the moment its condition holds.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/player_clock.hpp"
#include "common/poll_gate.hpp"
#include "common/sound_sample_rate.hpp"
#include "headless/key_script.hpp"
#include "headless/speaker_timeline.hpp"
#include "playkit/host.hpp"
#include "playkit/sound_queue.hpp"

namespace playkit::headless {

// Thrown out of the program when the run is cut short: at the time limit, at
// a "stop" in the key script, or when a write to an output failed.
struct RunStopped {
    enum class Reason { limit, stop, output_failed } reason;
};

// One queue entry as it began to sound.
struct SoundLogEntry {
    std::int64_t start_period = 0;
    SoundEntry entry;
    friend bool operator==(const SoundLogEntry&, const SoundLogEntry&) = default;
};

// Told of the sound as the run goes, for outputs that are written while it
// runs (their memory does not grow with the run).
class SoundRecorder {
public:
    virtual ~SoundRecorder() = default;
    // A queue entry began to sound.
    virtual void entry_began(const SoundLogEntry& entry) = 0;
    // The speaker changed frequency (0: silence).
    virtual void speaker_changed(const SpeakerEvent& change) = 0;
    // A write failed: the run stops at once, with nothing more to gain.
    virtual bool failed() const = 0;
};

struct HeadlessOptions {
    TimeOfDay start_time{2000, 1, 1, 9, 0, 0, 0};
    Ticks limit{600 * TICKS_PER_SECOND};
    // Also stop the run at the poll after this many polls (negative: never).
    long long poll_limit = -1;
    bool fatal_reports_to_stderr = false;
    // Keep sound_log() and speaker_changes(); they grow with every entry.
    bool record_sound = true;
    // Told of every entry and change whether or not they are kept.
    SoundRecorder* recorder = nullptr;
};

class HeadlessHost final : public Host, private Speaker {
public:
    explicit HeadlessHost(KeyScript script = {}, HeadlessOptions options = {});

    // Host contract.
    void attach_player(SoundQueue& queue) override { m_player.attach(queue); }
    void detach_player() override { m_player.detach(); }
    void hold_player() override {}
    void release_player() override {}
    void stop_sound() override;
    void poll(const Screen& screen, KeyboardBuffer& keys) override;
    void wait_until(const Screen& screen, KeyboardBuffer& keys, const std::function<bool()>& done) override;
    void pause(const Screen& screen, KeyboardBuffer& keys, Ticks duration) override;
    TimeOfDay time_of_day() override;
    void set_print_screen_status(std::uint8_t value) override { m_print_screen_status = value; }
    void report_fatal(std::string_view text) override;
    void show_final(const Screen& screen) override { show(screen); }

    // What tests and toyrun read afterwards.
    Ticks now() const { return m_now; }
    std::int64_t period() const { return m_now.count / TICKS_PER_PERIOD; }
    std::uint8_t print_screen_status() const { return m_print_screen_status; }
    long long polls() const { return m_polls; }
    // The last frame shown: the screen as it stood at the latest poll or wait.
    const Screen& last_frame() const { return m_last_frame; }
    const std::vector<SoundLogEntry>& sound_log() const { return m_sound_log; }
    const std::vector<SpeakerEvent>& speaker_changes() const { return m_speaker_changes; }
    const std::vector<std::string>& fatal_reports() const { return m_fatal_reports; }
    // Called at every poll after keys have been delivered, for tests.
    std::function<void(const Screen&, const KeyboardBuffer&)> on_poll;
    // Called whenever the program lets the host show the screen (at every
    // poll, before its keys, and at every wait), for tests.
    std::function<void(const Screen&)> on_show;

private:
    void begin_entry(const SoundEntry& entry, std::int64_t period) override;
    void fall_silent(std::int64_t period) override;

    void show(const Screen& screen);
    void advance_to(Ticks when);
    // Stops the run (RunStopped) at the time limit, or once a recording has failed.
    void stop_if_due() const;
    void deliver_keys(KeyboardBuffer& keys);

    KeyScript m_script;
    std::size_t m_script_position = 0;  // where the step after m_step begins
    std::optional<ScriptStep> m_step;   // the step being delivered, once read
    HeadlessOptions m_options;
    Ticks m_now{0};
    Ticks m_last_delivery{0};
    PollGate m_gate;
    long long m_polls = 0;
    bool m_recording_failed = false;  // the recorder said so after its latest news
    // Period k begins at tick k * 2048 of virtual time.
    PlayerClock m_player{SOUND_SAMPLE_RATE, this};
    std::uint8_t m_print_screen_status = 0;
    Screen m_last_frame;
    std::uint64_t m_last_generation = ~std::uint64_t(0);
    std::vector<SoundLogEntry> m_sound_log;
    std::vector<SpeakerEvent> m_speaker_changes;
    std::vector<std::string> m_fatal_reports;
};

}  // namespace playkit::headless
