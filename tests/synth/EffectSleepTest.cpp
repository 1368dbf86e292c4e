// Chorus, delay and reverb fall asleep on silence and wake up where they left
// off: an instance that sleeps must give the same output, within -120 dBFS,
// as one that is kept running, through a burst, a long silence with settings
// moved meanwhile, and a second burst.
#include "synth/EffectSleep.h"
#include "synth/CpuFeatures.h"
#include "synth/PingPongDelay.h"
#include "synth/ReverbStage.h"
#include "synth/StereoChorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct Effect
{
    std::function<void(bool allowSleep)> prepare;
    std::function<void(juce::AudioBuffer<float>&, bool later)> process; // `later` moves the settings
    std::function<bool()> sleeping;
};

template <class E> Effect makeEffect(E& e, std::function<void(E&, juce::AudioBuffer<float>&, bool)> run)
{
    return {[&e](bool allow)
            {
                if constexpr (std::is_same_v<E, ReverbStage>)
                    e.prepare(rate, block);
                else
                    e.prepare(rate);
                e.allowSleep(allow);
            },
            [&e, run](juce::AudioBuffer<float>& b, bool later) { run(e, b, later); },
            [&e] { return e.isSleeping(); }};
}

TEST(EffectSleep, sleepingEffectsMatchRunningOnesAndWakeOnInput)
{
    StereoChorus chorusA, chorusB;
    PingPongDelay delayA, delayB;
    ReverbStage reverbA, reverbB;
    const auto chorus = [](StereoChorus& c, juce::AudioBuffer<float>& b, bool later)
    { c.process(b, later ? 0.8f : 0.5f, later ? 2.0f : 0.7f, 0.5f); };
    const auto delay = [](PingPongDelay& d, juce::AudioBuffer<float>& b, bool later)
    { d.process(b, later ? 0.7f : 0.4f, later ? 0.5 : 0.25, 0.35f); };
    // The reverb's send only falls meanwhile: a louder one wakes it.
    const auto reverb = [](ReverbStage& r, juce::AudioBuffer<float>& b, bool later)
    { r.process(b, later ? 0.3f : 0.4f, later ? 0.4f : 0.3f); };
    struct Case
    {
        const char* name;
        Effect sleeper, runner;
        double silenceSeconds;
    };
    Case cases[] = {
        {"chorus", makeEffect<StereoChorus>(chorusA, chorus), makeEffect<StereoChorus>(chorusB, chorus), 1.0},
        {"delay", makeEffect<PingPongDelay>(delayA, delay), makeEffect<PingPongDelay>(delayB, delay), 12.0},
        {"reverb", makeEffect<ReverbStage>(reverbA, reverb), makeEffect<ReverbStage>(reverbB, reverb), 8.0},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.sleeper.prepare(true);
        c.runner.prepare(false);
        juce::Random rnd(5);
        juce::AudioBuffer<float> a(2, block), b(2, block);
        const int burst = static_cast<int>(0.1 * rate) / block;
        const int silence = static_cast<int>(c.silenceSeconds * rate) / block;
        bool slept = false;
        float worst = 0.0f;
        for (int n = 0; n < 2 * burst + silence + burst; ++n)
        {
            const bool loud = n < burst || n >= burst + silence;
            const bool later = n >= burst + silence / 2; // settings move while asleep
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const float x = loud ? 0.5f * (2.0f * rnd.nextFloat() - 1.0f) : 0.0f;
                    a.setSample(ch, i, x);
                    b.setSample(ch, i, x);
                }
            c.sleeper.process(a, later);
            c.runner.process(b, later);
            slept = slept || c.sleeper.sleeping();
            EXPECT_FALSE(c.runner.sleeping());
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    worst = std::max(worst, std::abs(a.getSample(ch, i) - b.getSample(ch, i)));
            if (n == burst + silence)
            {
                EXPECT_FALSE(c.sleeper.sleeping()) << "input returned";
            }
        }
        EXPECT_TRUE(slept);
        EXPECT_LE(worst, 1.0e-6f);
    }
}
// The peak that decides sleep and the meter (alone, or with the output gain
// applied in the same pass): the largest magnitude at every
// length and position the vector loops and their remainders can leave it,
// and NaN wherever a NaN hides, even beside an infinity.
// Both kernel sets; a pair of channels as one, in either order; and a stereo
// buffer's input peak, with the special sample in either channel.
TEST(EffectSleep, peakFindsTheLargestMagnitudeAndAnyNaN)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct RestoreKernels
    {
        ~RestoreKernels() { synth::forceGenericKernels(!wasAvx2); }
        const bool wasAvx2 = synth::useAvx2Kernels();
    } const restore;
    juce::Random rnd(11);
    for (const bool generic : {false, true})
    {
        synth::forceGenericKernels(generic);
        for (const int n : {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 63, 512, 517})
            for (int at = 0; at < n; at += std::max(1, n / 9))
            {
                SCOPED_TRACE(testing::Message() << n << " samples, special one at " << at
                                                << (generic ? ", generic kernels" : ""));
                std::vector<float> x(static_cast<size_t>(n)), other(static_cast<size_t>(n));
                for (auto& v : x)
                    v = 0.5f * (2.0f * rnd.nextFloat() - 1.0f);
                for (auto& v : other)
                    v = 0.5f * (2.0f * rnd.nextFloat() - 1.0f);
                x[static_cast<size_t>(at)] = -0.75f;
                EXPECT_EQ(synth::peakOf(x.data(), n), 0.75f);
                for (const float special : {-0.75f, -inf, nan})
                {
                    x[static_cast<size_t>(at)] = special;
                    const float expected = std::abs(special);
                    juce::AudioBuffer<float> buffer(2, n);
                    for (const int channel : {0, 1})
                    {
                        buffer.copyFrom(channel, 0, x.data(), n);
                        buffer.copyFrom(1 - channel, 0, other.data(), n);
                        const float pair = channel == 0 ? synth::peakOfPair(x.data(), other.data(), n)
                                                        : synth::peakOfPair(other.data(), x.data(), n);
                        const float input = synth::inputPeak(buffer);
                        if (std::isnan(special))
                        {
                            EXPECT_TRUE(std::isnan(pair)) << "channel " << channel;
                            EXPECT_TRUE(std::isnan(input)) << "channel " << channel;
                        }
                        else
                        {
                            EXPECT_EQ(pair, expected) << "channel " << channel;
                            EXPECT_EQ(input, expected) << "channel " << channel;
                        }
                    }
                }
                x[static_cast<size_t>(at)] = -0.75f;
                // Scaled in the same pass: every sample, and the peak of the result.
                auto scaled = x;
                EXPECT_EQ(synth::scaleAndPeak(scaled.data(), -2.0f, n), 1.5f);
                for (size_t i = 0; i < x.size(); ++i)
                    ASSERT_EQ(scaled[i], x[i] * -2.0f) << i;
                x[static_cast<size_t>(at)] = -inf;
                EXPECT_EQ(synth::peakOf(x.data(), n), inf);
                x[static_cast<size_t>(at)] = nan;
                EXPECT_TRUE(std::isnan(synth::peakOf(x.data(), n)));
                if (n - 1 - at != at)
                {
                    x[static_cast<size_t>(at)] = -nan;
                    x[static_cast<size_t>(n - 1 - at)] = inf;
                    EXPECT_TRUE(std::isnan(synth::peakOf(x.data(), n)));
                }
            }
    }
    const float tiny[] = {-1.0e-40f, 1.0e-41f, -0.0f};
    EXPECT_EQ(synth::peakOf(tiny, 3), 1.0e-40f);
    EXPECT_EQ(synth::peakOf(tiny, 0), 0.0f);
}

// Whether an effect's input counts as sound: one sample at the silence level,
// or a NaN, anywhere in any channel, for any number of channels.
TEST(EffectSleep, inputPeakSeesOneSampleAtTheSilenceLevelOrANaNInAnyChannel)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int channels : {1, 2, 3})
        for (const int n : {1, 4, 5, 32, 517})
            for (const int at : {0, 3, 4, n - 1})
                for (const float special : {synth::silenceLevel, -0.9f * synth::silenceLevel, nan, -1.0f})
                {
                    if (at >= n)
                        continue;
                    const int channel = channels - 1;
                    SCOPED_TRACE(testing::Message() << channels << " channels, " << n << " samples, "
                                                    << special << " at " << at);
                    juce::AudioBuffer<float> buffer(channels, n);
                    for (int c = 0; c < channels; ++c)
                        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), 1.0e-7f, n);
                    EXPECT_LT(synth::inputPeak(buffer), synth::silenceLevel);
                    buffer.setSample(channel, at, special);
                    const bool expected = !(std::abs(special) < synth::silenceLevel);
                    EXPECT_EQ(!(synth::inputPeak(buffer) < synth::silenceLevel), expected);
                }
}
} // namespace
