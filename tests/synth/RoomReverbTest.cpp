// The reverb's own implementation against the framework's juce::Reverb: the
// same input must give the same output, sample for sample within 1e-6, for
// every room size, at the damping, levels and width the engine sets, across
// sample rates, block sizes, parameter glides and resets.
#include "synth/RoomReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
juce::Reverb::Parameters engineParameters(float size)
{
    juce::Reverb::Parameters p;
    p.roomSize = size * 0.65f + 0.3f;
    p.damping = 0.45f;
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    return p;
}

TEST(RoomReverb, matchesTheFrameworkReverbSampleForSample)
{
    struct Case
    {
        double rate;
        int block;
        float fromSize, toSize; // the size glides from one to the other mid-way
    };
    const Case cases[] = {
        {48000.0, 512, 0.0f, 0.0f},  {48000.0, 512, 1.0f, 1.0f},   {48000.0, 32, 0.5f, 0.5f},
        {44100.0, 480, 0.25f, 0.9f}, {96000.0, 1024, 0.75f, 0.1f}, {22050.0, 17, 0.6f, 0.6f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz, block " << c.block << ", size " << c.fromSize << " to " << c.toSize);
        juce::Reverb expected;
        synth::RoomReverb actual;
        expected.setSampleRate(c.rate);
        actual.setSampleRate(c.rate);
        juce::Random rnd(42);
        const int total = static_cast<int>(c.rate * 1.5);
        std::vector<float> el(static_cast<size_t>(c.block)), er(el.size()), al(el.size()), ar(el.size());
        float worst = 0.0f;
        for (int done = 0; done < total; done += c.block)
        {
            const float size = done < total / 2 ? c.fromSize : c.toSize;
            expected.setParameters(engineParameters(size));
            actual.setParameters(engineParameters(size));
            if (done == total * 3 / 4 / c.block * c.block) // both forget their tails together
            {
                expected.reset();
                actual.reset();
            }
            for (size_t i = 0; i < el.size(); ++i)
            {
                // Bursts of noise with silence between, so tails ring out.
                const bool burst = (done / 4096) % 3 == 0;
                el[i] = al[i] = burst ? rnd.nextFloat() * 2.0f - 1.0f : 0.0f;
                er[i] = ar[i] = burst ? rnd.nextFloat() * 2.0f - 1.0f : 0.0f;
            }
            expected.processStereo(el.data(), er.data(), c.block);
            actual.processStereo(al.data(), ar.data(), c.block);
            for (size_t i = 0; i < el.size(); ++i)
                worst = std::max({worst, std::abs(el[i] - al[i]), std::abs(er[i] - ar[i])});
        }
        EXPECT_LE(worst, 1e-6f);
    }
}
} // namespace
