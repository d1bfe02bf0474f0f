// WAV output through libsndfile, which owns the details of the file format.
#include "headless/wav_file.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

namespace playkit::headless {

namespace {

// The RIFF chunk's size field counts everything after its first 8 bytes.
constexpr std::int64_t PLAIN_WAV_HEADER_BYTES = 44;
constexpr std::int64_t RIFF_SIZE_LIMIT = 0xFFFFFFFFLL;

}  // namespace

bool WavWriter::fits_plain_wav(std::int64_t frames)
{
    return frames >= 0 && frames <= (RIFF_SIZE_LIMIT - PLAIN_WAV_HEADER_BYTES) / 2;
}

std::unique_ptr<WavWriter> WavWriter::open(SafeOutput& output, int sample_rate, Size size, std::string& error)
{
    std::FILE* spool = nullptr;
    if (!output.seekable()) {
        spool = std::tmpfile();
        if (!spool) {
            error = "cannot write " + output.path() + ": no temporary file: " + std::strerror(errno);
            return nullptr;
        }
    }
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = (size == Size::fits_plain_wav ? SF_FORMAT_WAV : SF_FORMAT_RF64) | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_fd(spool ? ::fileno(spool) : output.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (file == nullptr) {
        error = "cannot write " + output.path() + ": " + sf_strerror(nullptr);
        if (spool)
            std::fclose(spool);
        return nullptr;
    }
    if (size == Size::may_exceed_plain_wav)
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    return std::unique_ptr<WavWriter>(new WavWriter(output, file, spool));
}

WavWriter::~WavWriter()
{
    if (m_file)
        sf_close(m_file);
    if (m_spool)
        std::fclose(m_spool);
}

void WavWriter::write(std::span<const std::int16_t> samples)
{
    if (!m_error.empty() || samples.empty())
        return;
    const sf_count_t wanted = sf_count_t(samples.size());
    if (sf_write_short(m_file, samples.data(), wanted) != wanted)
        m_error = "cannot write " + m_output.path() + ": " + sf_strerror(m_file);
}

bool WavWriter::finish(std::string& error)
{
    const int close_status = sf_close(m_file);
    m_file = nullptr;
    if (m_error.empty() && close_status != 0)
        m_error = "cannot finish " + m_output.path() + ": " + sf_error_number(close_status);
    if (m_error.empty() && m_spool) {
        // Copied to the pipe or device now that the header is complete.
        std::rewind(m_spool);
        std::vector<char> buffer(1 << 16);
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), m_spool)) > 0)
            if (std::fwrite(buffer.data(), 1, got, m_output.file()) != got)
                break;
        if (std::ferror(m_spool))
            m_error = "cannot write " + m_output.path() + ": temporary file: " + std::strerror(errno);
    }
    if (!m_error.empty()) {
        error = m_error;
        return false;
    }
    return m_output.finish(error);
}

bool write_wav_mono16(const std::string& path, std::span<const std::int16_t> samples, int sample_rate,
                      std::string& error)
{
    auto output = SafeOutput::open(path, error);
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

}  // namespace playkit::headless
