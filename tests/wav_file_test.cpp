// The WAV writer: what libsndfile reads back, where a plain WAV gives way to
// RF64 (and RF64 back to a plain WAV for a short run), and the streaming form
// a pipe gets.
#include "headless/wav_file.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file_bytes.hpp"
#include "wav_output.hpp"

namespace playkit::headless {
namespace {

constexpr int RATE = 48000;

std::vector<std::int16_t> some_samples()
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 10000; ++i)
        samples.push_back(std::int16_t(i * 37 % 65536 - 32768));
    samples.push_back(32767);
    samples.push_back(-32768);
    return samples;
}

// What libsndfile reads from the file at `path`.
struct ReadBack {
    SF_INFO info{};
    std::vector<std::int16_t> samples;
};

ReadBack read_back(const std::string& path)
{
    ReadBack back;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &back.info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return back;
    back.samples.resize(std::size_t(back.info.frames));
    EXPECT_EQ(sf_read_short(file, back.samples.data(), back.info.frames), back.info.frames);
    sf_close(file);
    return back;
}

TEST(WavFile, RoundTripsThroughLibsndfile)
{
    const std::vector<std::int16_t> samples = some_samples();
    const std::string path = ::testing::TempDir() + "playkit_wav_file_test.wav";
    std::string error;
    ASSERT_TRUE(testing::write_wav_mono16(path, samples, RATE, error)) << error;
    const ReadBack back = read_back(path);
    std::remove(path.c_str());
    EXPECT_EQ(back.info.samplerate, RATE);
    EXPECT_EQ(back.info.channels, 1);
    EXPECT_EQ(back.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(back.samples, samples);
}

TEST(WavFile, ReportsAPathItCannotWrite)
{
    const std::string path = ::testing::TempDir() + "no-such-directory/out.wav";
    const std::int16_t samples[] = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(testing::write_wav_mono16(path, samples, RATE, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

// A plain WAV file, its 44-byte header and its data, stays within the 32-bit
// sizes of its header: at most 0xFFFFFFFF bytes.
TEST(WavFile, APlainWavHoldsUpTo4GiBLessItsHeader)
{
    const std::int64_t most = (0xFFFFFFFFLL - 44) / 2;
    EXPECT_EQ(most, 2147483625);
    EXPECT_TRUE(WavWriter::fits_plain_wav(0));
    EXPECT_TRUE(WavWriter::fits_plain_wav(most));
    EXPECT_FALSE(WavWriter::fits_plain_wav(most + 1));
    EXPECT_FALSE(WavWriter::fits_plain_wav(-1));
}

// A run written as RF64 because it might grow past 4 GiB, and which turned
// out short, is a plain RIFF file that reads back the same.
TEST(WavFile, AShortRunBegunAsRf64EndsAsAPlainWav)
{
    const std::vector<std::int16_t> samples = some_samples();
    const std::string path = ::testing::TempDir() + "playkit_wav_file_rf64.wav";
    std::string error;
    auto output = files::SafeOutput::open(path, error);
    ASSERT_TRUE(output) << error;
    auto writer = WavWriter::open(*output, RATE, WavWriter::Size::may_exceed_plain_wav, error);
    ASSERT_TRUE(writer) << error;
    writer->write(samples);
    ASSERT_TRUE(writer->finish(error)) << error;
    const std::string bytes = testing::file_bytes(path);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    const ReadBack back = read_back(path);
    std::remove(path.c_str());
    EXPECT_NE(back.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
    EXPECT_EQ(back.samples, samples);
}

// Into a pipe the header goes out at once, with its sizes unknown, and each
// block of samples as it is written.
TEST(WavFile, APipeGetsAStreamingWavAsItIsMade)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string error;
    auto output = files::SafeOutput::open("/dev/fd/" + std::to_string(ends[1]), error);
    ASSERT_TRUE(output) << error;
    auto writer = WavWriter::open(*output, RATE, WavWriter::Size::fits_plain_wav, error);
    ASSERT_TRUE(writer) << error;

    auto take = [&](std::size_t count) {
        std::string got(count, '\0');
        std::size_t have = 0;
        while (have < count) {
            const ssize_t n = ::read(ends[0], got.data() + have, count - have);
            if (n <= 0)
                break;
            have += std::size_t(n);
        }
        got.resize(have);
        return got;
    };
    const std::string header = take(44);
    EXPECT_EQ(header, std::string("RIFF\xff\xff\xff\xff"
                                  "WAVEfmt \x10\0\0\0\1\0\1\0\x80\xbb\0\0\0\x77\1\0\2\0\x10\0"
                                  "data\xff\xff\xff\xff",
                                  44));
    EXPECT_EQ(header, streaming_wav_header(RATE));
    const std::int16_t block[] = {1, -2, 0x1234, -32768};
    writer->write(block);
    EXPECT_EQ(take(8), std::string("\1\0\xfe\xff\x34\x12\0\x80", 8));
    ASSERT_TRUE(writer->finish(error)) << error;
    ::close(ends[1]);
    EXPECT_EQ(take(1), "");
    ::close(ends[0]);
}

}  // namespace
}  // namespace playkit::headless
