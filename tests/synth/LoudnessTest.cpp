#include "Loudness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> sine(double hz, double amplitude, double seconds, bool left, bool right,
                              double sampleRate = rate)
{
    juce::AudioBuffer<float> b(2, static_cast<int>(seconds * sampleRate));
    b.clear();
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto s = static_cast<float>(
            amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate));
        if (left)
            b.setSample(0, i, s);
        if (right)
            b.setSample(1, i, s);
    }
    return b;
}
} // namespace

// The standard's reference points: a 0 dBFS 1 kHz sine in one channel reads
// -3.01 LUFS, in both channels 0 LUFS; 20 dB less reads 20 LU less, at any rate.
TEST(Loudness, readsTheReferenceSines)
{
    struct Case
    {
        double amplitude;
        bool right;
        double sampleRate;
        double expected;
    };
    for (const auto& c :
         {Case{1.0, false, 48000.0, -3.01}, Case{1.0, true, 48000.0, 0.0}, Case{0.1, true, 48000.0, -20.0},
          Case{1.0, false, 44100.0, -3.01}, Case{1.0, false, 96000.0, -3.01}})
    {
        SCOPED_TRACE(c.sampleRate);
        EXPECT_NEAR(render::integratedLoudness(sine(1000.0, c.amplitude, 5.0, true, c.right, c.sampleRate),
                                               c.sampleRate),
                    c.expected, 0.05);
    }
}

TEST(Loudness, kWeightingCutsLowsAndLiftsHighs)
{
    const double at1k = render::integratedLoudness(sine(1000.0, 0.5, 3.0, true, true), rate);
    EXPECT_LT(render::integratedLoudness(sine(30.0, 0.5, 3.0, true, true), rate), at1k - 3.0);
    EXPECT_NEAR(render::integratedLoudness(sine(8000.0, 0.5, 3.0, true, true), rate), at1k + 4.0, 1.0);
}

// Silence and a far quieter tail are gated out, so a tone followed by them
// reads as the tone alone (within 0.3 LU: the blocks that straddle the tone's
// end still count); nothing audible reads as the absolute gate.
TEST(Loudness, gatesSilenceAndQuietParts)
{
    auto tone = sine(1000.0, 0.5, 3.0, true, true);
    const double alone = render::integratedLoudness(tone, rate);
    juce::AudioBuffer<float> withTail(2, tone.getNumSamples() * 3);
    withTail.clear();
    const auto whisper = sine(1000.0, 0.5e-2, 3.0, true, true); // -40 dB: below the relative gate
    for (int ch = 0; ch < 2; ++ch)
    {
        withTail.copyFrom(ch, 0, tone, ch, 0, tone.getNumSamples());
        withTail.copyFrom(ch, 2 * tone.getNumSamples(), whisper, ch, 0, whisper.getNumSamples());
    }
    EXPECT_NEAR(render::integratedLoudness(withTail, rate), alone, 0.3);
    EXPECT_LT(render::integratedLoudness(withTail, rate), alone);

    juce::AudioBuffer<float> silence(2, 48000);
    silence.clear();
    EXPECT_EQ(render::integratedLoudness(silence, rate), -70.0);
    EXPECT_EQ(render::integratedLoudness(sine(1000.0, 1.0e-4, 2.0, true, true), rate), -70.0);
}
