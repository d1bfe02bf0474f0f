// Writing a whole recording at once, through the same writer toyrun uses as
// it goes, for tests that read a WAV back.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "files/safe_output.hpp"
#include "headless/wav_file.hpp"

namespace playkit::testing {

inline bool write_wav_mono16(const std::string& path, std::span<const std::int16_t> samples, int sample_rate,
                             std::string& error)
{
    using namespace playkit::headless;
    auto output = files::SafeOutput::open(path, error);
    if (!output)
        return false;
    const WavWriter::Size size = WavWriter::fits_plain_wav(std::int64_t(samples.size()))
                                     ? WavWriter::Size::fits_plain_wav
                                     : WavWriter::Size::may_exceed_plain_wav;
    auto writer = WavWriter::open(*output, sample_rate, size, error);
    if (!writer)
        return false;
    writer->write(samples);
    return writer->finish(error);
}

}  // namespace playkit::testing
