#include "plugin/StandaloneDeviceNotice.h"

#include <gtest/gtest.h>

// The strip names the audio systems of the platform it runs on.
TEST(StandaloneDeviceNotice, namesThePlatformsOwnAudioSystems)
{
    const auto text = velmor::audioDeviceProblem(nullptr, false, false);
    EXPECT_TRUE(text.startsWith("No audio device: "));
#if JUCE_WINDOWS
    EXPECT_TRUE(text.contains("Windows audio device"));
    EXPECT_FALSE(text.contains("JACK") || text.contains("ALSA"));
#else
    EXPECT_TRUE(text.contains("JACK") && text.contains("ALSA"));
#endif
}
