// Writing samples as a WAV file (16-bit PCM, one channel) as they come, for
// the headless runner's sound output, through libsndfile. Whoever writes owns
// the writer; it runs on that thread only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include <sndfile.h>

#include "headless/safe_output.hpp"

namespace playkit::headless {

class WavWriter {
public:
    // What the run may grow to. A plain WAV holds under 4 GiB; a larger run is
    // written as RF64, which libsndfile turns back into a plain WAV (with a
    // different header) when the run turns out small.
    enum class Size { fits_plain_wav, may_exceed_plain_wav };
    // Whether `frames` samples of 16-bit mono fit in a plain WAV file.
    static bool fits_plain_wav(std::int64_t frames);

    // Writes onto `output` (which it does not own); nothing, and `error` set,
    // when libsndfile refuses. A pipe or a device cannot be sought in: the
    // samples then go to an unnamed temporary file and are copied at the end.
    static std::unique_ptr<WavWriter> open(SafeOutput& output, int sample_rate, Size size, std::string& error);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // After a failure further samples are dropped; finish() reports it.
    void write(std::span<const std::int16_t> samples);
    // Completes the file (and the output). On failure returns false with
    // `error` set; the output's path keeps what it had.
    bool finish(std::string& error);

private:
    WavWriter(SafeOutput& output, SNDFILE* file, std::FILE* spool) : m_output(output), m_file(file), m_spool(spool) {}

    SafeOutput& m_output;
    SNDFILE* m_file;
    std::FILE* m_spool;  // the temporary file, for an output that cannot be sought in
    std::string m_error;
};

// Writes a whole recording at once.
bool write_wav_mono16(const std::string& path, std::span<const std::int16_t> samples, int sample_rate,
                      std::string& error);

}  // namespace playkit::headless
