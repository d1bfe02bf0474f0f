// WAV output through libsndfile, which owns the details of the file format.
#include "hosts/headless/wav_file.hpp"

#include <sndfile.h>

namespace playkit {

bool write_wav_mono16(const std::string& path, std::span<const std::int16_t> samples, int sample_rate,
                      std::string& error)
{
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t wanted = sf_count_t(samples.size());
    const sf_count_t written = sf_write_short(file, samples.data(), wanted);
    std::string write_error = written == wanted ? "" : sf_strerror(file);
    const int close_status = sf_close(file);
    if (written != wanted) {
        error = "cannot write " + path + ": " + write_error;
        return false;
    }
    if (close_status != 0) {
        error = "cannot finish " + path + ": " + sf_error_number(close_status);
        return false;
    }
    return true;
}

}  // namespace playkit
