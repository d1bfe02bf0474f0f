// WAV output through libsndfile, which owns the details of the file format.
#include "headless/wav_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace playkit::headless {

namespace {

// The RIFF chunk's size field counts everything after its first 8 bytes.
constexpr std::int64_t PLAIN_WAV_HEADER_BYTES = 44;
constexpr std::int64_t RIFF_SIZE_LIMIT = 0xFFFFFFFFLL;

// A pipe, a socket or a terminal: no seeking back to a header, ever.
bool streams(files::SafeOutput& output)
{
    // Asking for the current position moves nothing, and errno is read only once the call has
    // failed, so a stale ESPIPE cannot count.
    return ::lseek(output.descriptor(), 0, SEEK_CUR) < 0 && errno == ESPIPE;
}

// Appends the lowest byte first, whatever the host's byte order: 16 in 4 bytes becomes 10 00 00 00
// in hex. `size` is at most 4, since a 32-bit value cannot be shifted by 32.
void put_le(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += char(value >> (8 * i) & 0xff);
}

}  // namespace

std::string streaming_wav_header(int sample_rate)
{
    const std::uint32_t unknown = 0xFFFFFFFF;
    std::string header = "RIFF";
    put_le(header, unknown, 4);
    header += "WAVEfmt ";
    put_le(header, 16, 4);                              // the format chunk's size
    put_le(header, 1, 2);                               // integer PCM
    put_le(header, 1, 2);                               // one channel
    put_le(header, std::uint32_t(sample_rate), 4);      // frames per second
    // Two bytes for each frame: a rate of 48000 gives 96000.
    put_le(header, std::uint32_t(sample_rate) * 2, 4);  // bytes per second
    put_le(header, 2, 2);                               // bytes per frame
    put_le(header, 16, 2);                              // bits per sample
    header += "data";
    put_le(header, unknown, 4);
    return header;
}

bool WavWriter::fits_plain_wav(std::int64_t frames)
{
    // The whole header is taken off, including the 8 bytes the size field leaves out, so the limit
    // errs on the low side: (4294967295 - 44) / 2 rounds down to 2147483625 frames.
    return frames >= 0 && frames <= (RIFF_SIZE_LIMIT - PLAIN_WAV_HEADER_BYTES) / 2;
}

std::unique_ptr<WavWriter> WavWriter::open(files::SafeOutput& output, int sample_rate, Size size, std::string& error)
{
    // Both tests are needed: standard output sent to a file is not seekable() here, yet lseek
    // works on it, so it takes the spool below.
    if (!output.seekable() && streams(output)) {
        const std::string header = streaming_wav_header(sample_rate);
        // The null file is what later makes write() stream and finish() skip the closing and
        // copying.
        auto writer = std::unique_ptr<WavWriter>(new WavWriter(output, nullptr, nullptr));
        // A failure here still returns a writer: m_error makes write() drop every sample, and
        // finish() reports it.
        if (std::fwrite(header.data(), 1, header.size(), output.file()) != header.size() ||
            std::fflush(output.file()) != 0)
            writer->m_error = output.failure(errno);
        return writer;
    }
    std::FILE* spool = nullptr;
    if (!output.seekable()) {
        spool = std::tmpfile();
        if (!spool) {
            error = output.failure(std::string("no temporary file: ") + std::strerror(errno));
            return nullptr;
        }
    }
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = (size == Size::fits_plain_wav ? SF_FORMAT_WAV : SF_FORMAT_RF64) | SF_FORMAT_PCM_16;
    // SF_FALSE leaves the descriptor open after sf_close: finish() still has to read the spool or
    // complete the output through it.
    SNDFILE* file = sf_open_fd(spool ? ::fileno(spool) : output.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (file == nullptr) {
        // No handle exists after a failed opening, so the reason is asked for with null.
        error = output.failure(sf_strerror(nullptr));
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
    // Still set only when finish() was never called, since that clears it. The spool is closed
    // after it, because sf_close may still write there.
    if (m_file)
        sf_close(m_file);
    if (m_spool)
        std::fclose(m_spool);
}

void WavWriter::write(std::span<const std::int16_t> samples)
{
    if (!m_error.empty() || samples.empty())
        return;
    if (!m_file) {
        write_stream(samples);
        return;
    }
    const sf_count_t wanted = sf_count_t(samples.size());
    // Cleared so that a value found after a short write comes from this call; if it is still 0,
    // libsndfile's own text is used.
    errno = 0;
    if (sf_write_short(m_file, samples.data(), wanted) != wanted)
        m_error = errno ? m_output.failure(errno) : m_output.failure(sf_strerror(m_file));
}

// Each block goes out at once, so that whoever reads hears the run as it goes.
void WavWriter::write_stream(std::span<const std::int16_t> samples)
{
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, written as FE FF.
    for (const std::int16_t sample : samples)
        put_le(bytes, std::uint16_t(sample), 2);
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_output.file()) != bytes.size() ||
        std::fflush(m_output.file()) != 0)
        m_error = m_output.failure(errno);
}

bool WavWriter::finish(std::string& error)
{
    // Closed even after an earlier error, and before the copy below, because closing is what
    // writes the final sizes. Clearing m_file keeps the destructor from closing it twice.
    const int close_status = m_file ? sf_close(m_file) : 0;
    m_file = nullptr;
    if (m_error.empty() && close_status != 0)
        m_error = m_output.failure(sf_error_number(close_status));
    if (m_error.empty() && m_spool) {
        // Copied to the pipe or device now that the header is complete.
        std::rewind(m_spool);
        std::vector<char> buffer(1 << 16);
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), m_spool)) > 0)
            if (std::fwrite(buffer.data(), 1, got, m_output.file()) != got)
                break;
        // fread returns 0 both at the end and on a failure; ferror tells the two apart.
        if (std::ferror(m_spool))
            m_error = m_output.failure(std::string("temporary file: ") + std::strerror(errno));
    }
    // Returning before m_output.finish() is what keeps a failed run from replacing the file at the
    // output's path.
    if (!m_error.empty()) {
        error = m_error;
        return false;
    }
    return m_output.finish(error);
}

}  // namespace playkit::headless
