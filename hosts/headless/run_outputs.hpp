// What a headless run leaves behind besides its picture: the log of the sound
// queue's entries and the speaker's output as a WAV file.
#pragma once
#include <string>

#include "hosts/headless/headless_host.hpp"

namespace playkit {

// A tab-separated log: "start	hz	periods	kind", one line per entry as it
// began to sound.
bool write_sound_log(const std::string& path, const HeadlessHost& host, std::string& error);
// The speaker's output, band-limited, as 16-bit mono at 48000 Hz.
bool write_speaker_wav(const std::string& path, const HeadlessHost& host, std::string& error);

}  // namespace playkit
