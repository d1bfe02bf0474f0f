// The SDL host's choice of audio driver and the device's life on each.
#include <gtest/gtest.h>

#include "sdl/audio_driver.hpp"

namespace playkit::sdl {
namespace {

TEST(SdlAudioDriver, TriesPipeWireOnlyWhenTheUserNamedNoDriver)
{
    EXPECT_TRUE(wants_preferred_audio_driver(nullptr));
    EXPECT_TRUE(wants_preferred_audio_driver(""));  // SDL reads an empty one as unset too
    EXPECT_FALSE(wants_preferred_audio_driver("pulseaudio"));
    EXPECT_FALSE(wants_preferred_audio_driver("disk"));
}

TEST(SdlAudioDriver, OnPipeWireTheDeviceOutlastsAChildsPause)
{
    // Reopening costs a key 10-15 ms there: keys 2.5 s apart find it open.
    const AudioDeviceLife pipewire = audio_device_life(PREFERRED_AUDIO_DRIVER);
    EXPECT_GT(pipewire.idle_before_closing, Ticks{TICKS_PER_SECOND * 5 / 2});
    EXPECT_EQ(pipewire.buffer_frames, 128);
    for (const char* other : {"pulseaudio", "alsa", "disk", ""}) {
        const AudioDeviceLife life = audio_device_life(other);
        EXPECT_EQ(life.buffer_frames, 384) << other;
        EXPECT_EQ(life.idle_before_closing, Ticks{TICKS_PER_SECOND / 4}) << other;
    }
}

TEST(SdlAudioDriver, TheOwnPipeWireStreamIsPausedSoonAndGoesOnFromItsFirstSample)
{
    // Pausing costs nothing and playing again under a millisecond: it is
    // paused sooner than a PulseAudio device is closed, and only it pauses.
    const AudioDeviceLife own = audio_device_life(OWN_PIPEWIRE_OUTPUT);
    EXPECT_EQ(own.buffer_frames, 128);
    EXPECT_EQ(own.idle_before_closing, Ticks{TICKS_PER_SECOND / 20});
    EXPECT_TRUE(own.pauses);
    for (const char* other : {PREFERRED_AUDIO_DRIVER, "pulseaudio", "disk", ""})
        EXPECT_FALSE(audio_device_life(other).pauses) << other;
}

}  // namespace
}  // namespace playkit::sdl
