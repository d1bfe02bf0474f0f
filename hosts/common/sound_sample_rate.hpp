// The rate every host makes the speaker's sound at: the SDL host's audio
// device, the web page's audio (where the browser does not give its own),
// and toyrun's recordings. 48 kHz: what sound servers and browsers run at,
// so nothing resamples it on the way.
#pragma once

namespace playkit {

inline constexpr int SOUND_SAMPLE_RATE = 48000;

}  // namespace playkit
