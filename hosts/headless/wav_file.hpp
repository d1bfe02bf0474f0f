// Writing samples to a WAV file (16-bit PCM, one channel), for the headless
// runner's sound output. Runs on whichever thread calls it.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace playkit {

// Writes the samples to path, replacing any file there. On failure returns
// false and sets error to a message naming the path and the cause.
bool write_wav_mono16(const std::string& path, std::span<const std::int16_t> samples, int sample_rate,
                      std::string& error);

}  // namespace playkit
