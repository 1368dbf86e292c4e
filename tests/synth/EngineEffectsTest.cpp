// The engine's shared LFO, effects and output stage.
#include "EngineFixture.h"
#include "synth/SoftClip.h"
#include "synth/StereoChorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using testing_support::EngineRig;
using testing_support::flatPatch;

namespace
{
// A short click from the sub oscillator, identical in every engine instance.
synth::VoiceParams clickPatch()
{
    auto p = flatPatch();
    p.osc1Level = 0.0f;
    p.subLevel = 1.0f;
    p.ampDecay = 0.005f;
    p.ampSustain = 0.0f;
    p.ampRelease = 0.001f;
    return p;
}

// Index of the first sample at or after `from` whose magnitude exceeds `threshold`.
int firstAbove(const std::vector<float>& v, size_t from, float threshold)
{
    for (size_t i = from; i < v.size(); ++i)
        if (std::abs(v[i]) > threshold)
            return static_cast<int>(i);
    return -1;
}

TEST(SoftClip, transparentBelowTheKneeAndBoundedAbove)
{
    struct Case
    {
        float in, out;
    };
    const float full = 0.7f + 0.27f * std::tanh(0.3f / 0.27f);
    for (const auto c :
         {Case{0.0f, 0.0f}, Case{0.5f, 0.5f}, Case{-0.7f, -0.7f}, Case{1.0f, full}, Case{-1.0f, -full},
          Case{1000.0f, 0.97f}, Case{INFINITY, 0.97f}, Case{-INFINITY, -0.97f}, Case{NAN, 0.0f}})
        EXPECT_NEAR(synth::softClip(c.in), c.out, 1e-6f) << c.in;
    EXPECT_NEAR(full, 0.917f, 5e-4f);
}

// The volume ramps over 20 ms; a new instance starts at the stored volume.
TEST(Engine, volumeRampsOverTwentyMilliseconds)
{
    auto p = flatPatch();
    p.volume = 0.0f;
    EngineRig rig(48000.0, 480, 2, p);
    EXPECT_FLOAT_EQ(rig.engine->currentOutputGain(), 1.0f);
    rig.params().volume = -36.0f;
    const float target = std::pow(10.0f, -36.0f / 20.0f);
    rig.render(480);
    EXPECT_NEAR(rig.engine->currentOutputGain(), 0.5f * (1.0f + target), 1e-4f);
    rig.render(480);
    EXPECT_NEAR(rig.engine->currentOutputGain(), target, 1e-6f);

    p.volume = -36.0f;
    EngineRig fresh(48000.0, 480, 2, p);
    EXPECT_NEAR(fresh.engine->currentOutputGain(), target, 1e-7f);
    p.volume = -100.0f;
    EngineRig silent(48000.0, 480, 2, p);
    EXPECT_EQ(silent.engine->currentOutputGain(), 0.0f);
}

TEST(Engine, loudPatchStaysUnderTheCeiling)
{
    auto p = flatPatch();
    p.ampGain = 24.0f;
    p.volume = 6.0f;
    p.unisonVoices = 8;
    p.osc2Level = 1.0f;
    EngineRig rig(48000.0, 512, 2, p);
    for (int n = 0; n < 8; ++n)
        rig.noteOn(40 + 3 * n);
    const auto out = rig.renderSeconds(0.2);
    EXPECT_GT(testing_support::peak(out), 0.9f);
    EXPECT_LE(testing_support::peak(out), 0.97f);
}

// The delay time follows the tempo, clamped to 20..400 bpm and to the line.
TEST(Engine, delayTimeClampsTempoAndLine)
{
    struct Case
    {
        double tempo;
        float beats;
        double seconds;
    };
    for (const auto c :
         {Case{120.0, 0.5f, 0.25}, Case{10.0, 0.5f, 1.5}, Case{500.0, 0.5f, 0.075}, Case{20.0, 2.0f, 4.0}})
    {
        auto p = clickPatch();
        p.delayMix = 1.0f;
        p.delayFeedback = 0.0f;
        p.delayTime = c.beats;
        p.tempo = c.tempo;
        EngineRig rig(48000.0, 4800, 2, p);
        rig.noteOn(72);
        const auto out = rig.renderSeconds(c.seconds + 0.2);
        const int echo = firstAbove(out, 2400, 0.01f);
        // The line holds 4 s + 4 samples; the longest delay is its length - 4.
        const double expected = std::min(c.seconds * 48000.0, 4.0 * 48000.0);
        EXPECT_NEAR(echo, expected, 24) << c.tempo << " bpm, " << c.beats << " beats";
    }
}

// After a whole block at mix 0 the lines restart silent: old echoes never return.
TEST(PingPongDelay, restartsSilentAfterMixZero)
{
    PingPongDelay delay;
    delay.prepare(48000.0);
    juce::AudioBuffer<float> buffer(2, 4800);
    buffer.clear();
    buffer.setSample(0, 0, 1.0f);
    delay.process(buffer, 1.0f, 0.5, 0.9f);
    for (int block = 0; block < 3; ++block) // fade out, then one block fully off
    {
        buffer.clear();
        delay.process(buffer, 0.0f, 0.5, 0.9f);
    }
    EXPECT_FALSE(delay.isActive());
    float late = 0.0f;
    for (int block = 0; block < 10; ++block)
    {
        buffer.clear();
        delay.process(buffer, 1.0f, 0.5, 0.9f);
        late = std::max(late, buffer.getMagnitude(0, 0, 4800));
        late = std::max(late, buffer.getMagnitude(1, 0, 4800));
    }
    EXPECT_EQ(late, 0.0f);
}

// Steady stereo runs go eight samples at a time, everything else sample by
// sample; blocks of 1 to 512 samples (all seeding the sweep at the same
// points) must hear the same chorus, through a mix change and a rate change.
TEST(StereoChorus, anyBlockSizeGivesTheSameSweep)
{
    constexpr int total = 48000;
    const auto render = [](int block)
    {
        StereoChorus chorus;
        chorus.prepare(48000.0);
        juce::Random random(7);
        std::vector<float> left(total), right(total);
        for (int i = 0; i < total; ++i)
        {
            left[static_cast<size_t>(i)] = random.nextFloat() * 2.0f - 1.0f;
            right[static_cast<size_t>(i)] = std::sin(0.01f * static_cast<float>(i));
        }
        for (int start = 0; start < total; start += block)
        {
            const int n = std::min(block, total - start);
            float* channels[] = {left.data() + start, right.data() + start};
            juce::AudioBuffer<float> buffer(channels, 2, n);
            const bool later = start >= 48 * 512; // a block start at every size
            chorus.process(buffer, later ? 0.4f : 1.0f, later ? 2.5f : 0.6f, 0.8f);
        }
        return std::make_pair(left, right);
    };
    const auto reference = render(1);
    for (const int block : {8, 16, 64, 512})
    {
        const auto other = render(block);
        float worst = 0.0f;
        for (size_t i = 0; i < static_cast<size_t>(total); ++i)
            worst = std::max({worst, std::abs(other.first[i] - reference.first[i]),
                              std::abs(other.second[i] - reference.second[i])});
        EXPECT_LT(worst, 1e-6f) << "blocks of " << block;
    }
}

// Echoes alternate: the first lands on the left, the next on the right.
TEST(PingPongDelay, echoesAlternateSides)
{
    PingPongDelay delay;
    delay.prepare(48000.0);
    juce::AudioBuffer<float> buffer(2, 48000);
    buffer.clear();
    buffer.setSample(0, 0, 1.0f);
    buffer.setSample(1, 0, 1.0f);
    delay.process(buffer, 1.0f, 0.1, 0.8f);
    auto energy = [&](int ch, int from, int to)
    {
        double e = 0.0;
        for (int i = from; i < to; ++i)
            e += buffer.getSample(ch, i) * buffer.getSample(ch, i);
        return e;
    };
    EXPECT_GT(energy(0, 4700, 5300), 100.0 * energy(1, 4700, 5300));
    EXPECT_GT(energy(1, 9500, 10100), 100.0 * energy(0, 9500, 10100));
}

// On a mono bus the chorus and delay work on channel 0 alone (the left path
// of the stereo effect), and the reverb adds the average of its two wet
// sides. The click is identical on both sides, so the mono output is the
// stereo left channel for chorus and delay, and the stereo average for reverb.
TEST(Engine, monoBusFollowsTheStereoPaths)
{
    enum Effect
    {
        reverb,
        chorus,
        delay
    };
    for (const Effect effect : {reverb, chorus, delay})
    {
        const bool reverbOnly = effect == reverb;
        auto p = clickPatch();
        p.ampDecay = 0.2f;
        p.reverbMix = effect == reverb ? 0.8f : 0.0f;
        p.chorusMix = effect == chorus ? 0.6f : 0.0f;
        p.delayMix = effect == delay ? 0.5f : 0.0f;
        p.delayTime = 0.25f;
        EngineRig stereo(48000.0, 512, 2, p), mono(48000.0, 512, 1, p);
        stereo.noteOn(60);
        mono.noteOn(60);
        double worst = 0.0;
        float loudest = 0.0f;
        for (int block = 0; block < 60; ++block)
        {
            const auto& s2 = stereo.render(512);
            const auto& s1 = mono.render(512);
            for (int i = 0; i < 512; ++i)
            {
                const float l = s2.getSample(0, i), r = s2.getSample(1, i);
                const float expected = reverbOnly ? 0.5f * (l + r) : l;
                worst = std::max(worst, static_cast<double>(std::abs(s1.getSample(0, i) - expected)));
                loudest = std::max(loudest, std::abs(s1.getSample(0, i)));
            }
        }
        EXPECT_LT(worst, 1e-5) << "effect " << effect;
        EXPECT_GT(loudest, 0.05f);
    }
}

TEST(Engine, modWheelReadsControllerOneOnAnyChannel)
{
    EngineRig rig;
    rig.controller(1, 100, 0, 3);
    rig.controller(1, 64, 10, 16);
    rig.controller(2, 127, 20);
    rig.render(64);
    EXPECT_FLOAT_EQ(rig.engine->getModWheel(), 64.0f / 127.0f);
}

TEST(Lfo, wavesStartWhereTheirShapesBegin)
{
    struct Case
    {
        int wave;
        float first;
    };
    for (const auto c :
         {Case{synth::Lfo::sine, 0.0f}, Case{synth::Lfo::triangle, -1.0f}, Case{synth::Lfo::saw, -1.0f},
          Case{synth::Lfo::square, 1.0f}, Case{synth::Lfo::sampleAndHold, 0.0f}})
    {
        synth::Lfo lfo;
        lfo.prepare(48000.0, 512);
        lfo.render(12000, c.wave, 1.0f);
        EXPECT_FLOAT_EQ(lfo.valueAt(0), c.first) << c.wave;
        const float quarter = lfo.valueAt(12000 - 1);
        if (c.wave == synth::Lfo::sine)
        {
            EXPECT_NEAR(quarter, 1.0f, 1e-6f);
        }
        if (c.wave == synth::Lfo::triangle)
        {
            EXPECT_NEAR(quarter, 0.0f, 1e-3f);
        }
        EXPECT_FLOAT_EQ(lfo.valueAt(1 << 20), quarter); // clamped to the block
    }
}

// The S&H sequence is fixed: every new engine repeats it, starting at 0.
TEST(Lfo, sampleAndHoldRepeatsAfterRecreation)
{
    auto sequence = []
    {
        auto p = flatPatch();
        p.lfoWave = synth::Lfo::sampleAndHold;
        p.lfoRate = 50.0f;
        EngineRig rig(48000.0, 480, 2, p);
        std::vector<float> held;
        for (int i = 0; i < 100; ++i)
        {
            rig.render(480);
            held.push_back(rig.engine->getLfo().valueAt(479));
        }
        return held;
    };
    const auto a = sequence();
    EXPECT_EQ(a, sequence());
    EXPECT_EQ(a.front(), 0.0f); // no wrap in the first 10 ms at 50 Hz
    int distinct = 0;
    for (size_t i = 1; i < a.size(); ++i)
        distinct += a[i] != a[i - 1] ? 1 : 0;
    EXPECT_GE(distinct, 45); // a new value every 20 ms
}
} // namespace
