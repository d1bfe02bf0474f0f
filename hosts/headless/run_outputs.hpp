// What a headless run leaves behind: the last picture as a PNG, the log of the
// sound queue's entries and the speaker's output as a WAV file. Every output
// is opened before the run starts, so that a path that cannot be written is
// found at once, and the sound is written as the run goes, in blocks, so that
// memory does not grow with the length of the run. Program thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/sound_sample_rate.hpp"
#include "files/safe_output.hpp"
#include "headless/headless_host.hpp"
#include "headless/speaker_timeline.hpp"
#include "headless/wav_file.hpp"

namespace playkit::headless {

// The speaker's WAV: 16-bit mono at this rate.
inline constexpr int WAV_SAMPLE_RATE = SOUND_SAMPLE_RATE;

struct RunOutputPaths {
    std::string png;    // empty: not written
    std::string sound;  // a tab-separated log: "start	hz	periods	kind", one line per entry as it began
    std::string wav;    // the speaker's output, band-limited
};

class RunOutputs final : public SoundRecorder {
public:
    // `longest_period`: the run ends by then, which settles whether its WAV
    // fits in a plain WAV file. Nothing, and the reason, when an output
    // cannot be written at all.
    static std::unique_ptr<RunOutputs> open(const RunOutputPaths& paths, std::int64_t longest_period,
                                            std::string& error);
    ~RunOutputs() override;

    void entry_began(const SoundLogEntry& entry) override;
    void speaker_changed(const SpeakerEvent& change) override;
    // A write to the sound log or the recording failed (to the system: a
    // buffered line counts once it is sent).
    bool failed() const override;

    // Writes the picture and completes every output. Returns the reasons of
    // those that failed; each of those paths keeps what it had. After a write
    // that failed during the run, no output is completed and every path keeps
    // what it had.
    std::vector<std::string> finish(const Screen& last_frame, std::int64_t end_period);

private:
    RunOutputs() = default;

    std::unique_ptr<files::SafeOutput> m_png;
    std::unique_ptr<files::SafeOutput> m_sound;
    std::unique_ptr<files::SafeOutput> m_wav;
    std::unique_ptr<WavWriter> m_wav_writer;
    std::unique_ptr<SpeakerRenderer> m_renderer;
    std::string m_sound_error;  // why a line of the sound log could not be written
};

}  // namespace playkit::headless
