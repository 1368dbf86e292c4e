/*
 * Computes the wave picture's samples from a mix record and finds their peak, with no drawing and
 * no state kept between calls.
 */
#include "WaveSamples.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace displays
{
float waveShape(int index, float phi, float pw) noexcept
{
    // Wraps any phase into one cycle, negative ones too: -0.25 becomes 0.75.
    const float p = phi - std::floor(phi);
    switch (index)
    {
    case saw:
        return 2.0f * p - 1.0f;
    case square:
        // With pw 0.25 the levels are 1.5 for a quarter cycle and -0.5 for the rest, which average
        // to zero.
        return p < pw ? 2.0f - 2.0f * pw : -2.0f * pw;
    case triangle:
        return 1.0f - 4.0f * std::abs(p - 0.5f);
    default:
        return std::sin(juce::MathConstants<float>::twoPi * p);
    }
}

WaveSamples waveSamples(const WaveMix& mix)
{
    juce::Random random(7);
    WaveSamples s{};
    for (int i = 0; i < waveSampleCount; ++i)
    {
        const float t = 2.0f * float(i) / float(waveSampleCount - 1);
        const float r = random.nextFloat();
        s[size_t(i)] = waveShape(mix.wave2, t * mix.ratio, mix.pulseWidth) * mix.level2 +
                       waveShape(mix.wave1, t, mix.pulseWidth) * mix.level1 +
                       std::sin(juce::MathConstants<float>::pi * t) * mix.sub +
                       (2.0f * r - 1.0f) * mix.noise * 0.8f;
    }
    return s;
}

float peakOf(const WaveSamples& s) noexcept
{
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::abs(v));
    return peak;
}
} // namespace displays
