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

#include "files/safe_output.hpp"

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
    // when libsndfile refuses. A pipe, a socket or a terminal gets the WAV as
    // it is made, after a streaming header (size fields of 0xFFFFFFFF: not
    // known yet). Another output that is not a new file (standard output
    // sent to a file, a device) gets it at the end, with exact sizes: the
    // samples go to an unnamed temporary file first.
    static std::unique_ptr<WavWriter> open(files::SafeOutput& output, int sample_rate, Size size, std::string& error);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // After a failure further samples are dropped; finish() reports it.
    void write(std::span<const std::int16_t> samples);
    // Why a write failed; empty while none has.
    const std::string& error() const { return m_error; }
    // Completes the file (and the output). On failure returns false with
    // `error` set; the output's path keeps what it had.
    bool finish(std::string& error);

private:
    WavWriter(files::SafeOutput& output, SNDFILE* file, std::FILE* spool)
        : m_output(output), m_file(file), m_spool(spool)
    {
    }
    void write_stream(std::span<const std::int16_t> samples);

    files::SafeOutput& m_output;
    SNDFILE* m_file;     // null when streamed
    std::FILE* m_spool;  // the temporary file, for an output that cannot be sought in
    std::string m_error;
};

// The header of a WAV of 16-bit mono at `sample_rate` whose length is not
// known when it is written, as programs write one to a pipe.
std::string streaming_wav_header(int sample_rate);

}  // namespace playkit::headless
