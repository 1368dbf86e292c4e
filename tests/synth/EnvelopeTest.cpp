// Stages and timing of the linear ADSR generator.
#include "synth/VoiceEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sr = 48000.0;

VoiceEnvelope make(float a, float d, float s, float r)
{
    VoiceEnvelope e;
    e.setSampleRate(sr);
    e.load(a, d, s, r);
    return e;
}

// Samples until the envelope leaves `stage`, or -1 after `limit` samples.
int samplesInStage(VoiceEnvelope& e, int stage, int limit = 10 * 48000)
{
    for (int i = 0; i < limit; ++i)
    {
        if (e.getStage() != stage)
            return i;
        e.next();
    }
    return -1;
}

TEST(VoiceEnvelope, noteOnEntersTheFirstStageWithTime)
{
    struct Case
    {
        float attack, decay, sustain;
        int stage;
        float level;
    };
    const Case cases[] = {
        {0.01f, 0.2f, 0.5f, VoiceEnvelope::attackStage, 0.0f},
        {0.0f, 0.2f, 0.5f, VoiceEnvelope::decayStage, 1.0f},
        {0.0f, 0.0f, 0.4f, VoiceEnvelope::sustainStage, 0.4f},
    };
    for (const auto& c : cases)
    {
        auto e = make(c.attack, c.decay, c.sustain, 0.3f);
        e.noteOn();
        EXPECT_EQ(e.getStage(), c.stage) << c.attack << " " << c.decay;
        EXPECT_FLOAT_EQ(e.getLevel(), c.level);
    }
}

TEST(VoiceEnvelope, attackAndDecayTakeTheirTimes)
{
    auto e = make(0.01f, 0.1f, 0.25f, 0.3f);
    e.noteOn();
    EXPECT_NEAR(samplesInStage(e, VoiceEnvelope::attackStage), 480, 1);
    EXPECT_FLOAT_EQ(e.getLevel(), 1.0f);
    EXPECT_NEAR(samplesInStage(e, VoiceEnvelope::decayStage), 4800, 2);
    EXPECT_FLOAT_EQ(e.getLevel(), 0.25f);
    EXPECT_EQ(e.getStage(), VoiceEnvelope::sustainStage);
}

// Decay 0 goes from the attack peak straight to sustain, easing with the 5 ms
// smoothing rather than jumping.
TEST(VoiceEnvelope, decayZeroEasesIntoSustain)
{
    auto e = make(0.001f, 0.0f, 0.4f, 0.3f);
    e.noteOn();
    samplesInStage(e, VoiceEnvelope::attackStage);
    EXPECT_EQ(e.getStage(), VoiceEnvelope::sustainStage);
    EXPECT_FLOAT_EQ(e.getLevel(), 1.0f);
    for (int i = 0; i < 240; ++i) // 5 ms: one time constant
        e.next();
    EXPECT_NEAR(e.getLevel(), 0.4f + 0.6f * std::exp(-1.0f), 0.01f);
    for (int i = 0; i < 4800; ++i)
        e.next();
    EXPECT_NEAR(e.getLevel(), 0.4f, 1e-4f);
}

TEST(VoiceEnvelope, sustainChangeWhileHeldGlides)
{
    auto e = make(0.0f, 0.0f, 0.2f, 0.3f);
    e.noteOn();
    e.load(0.0f, 0.0f, 0.8f, 0.3f);
    for (int i = 0; i < 240; ++i)
        e.next();
    const float fraction = (e.getLevel() - 0.2f) / 0.6f;
    EXPECT_NEAR(fraction, 1.0f - std::exp(-1.0f), 0.01f); // about 63 % after 5 ms
}

// The release rate derives from the level it starts at, so any level takes
// exactly the release time.
TEST(VoiceEnvelope, releaseFromAnyLevelTakesTheReleaseTime)
{
    for (const float sustain : {0.5f, 1.0f, 0.05f})
    {
        auto e = make(0.0f, 0.0f, sustain, 1.0f);
        e.noteOn();
        e.release();
        EXPECT_EQ(e.getStage(), VoiceEnvelope::releaseStage);
        EXPECT_FLOAT_EQ(e.getReleaseStartLevel(), sustain);
        EXPECT_NEAR(samplesInStage(e, VoiceEnvelope::releaseStage), 48000, 2) << sustain;
        EXPECT_TRUE(e.isIdle());
        EXPECT_EQ(e.getLevel(), 0.0f);
    }
}

TEST(VoiceEnvelope, releaseMidAttackStartsFromCurrentLevel)
{
    auto e = make(0.1f, 0.1f, 1.0f, 0.5f);
    e.noteOn();
    for (int i = 0; i < 2400; ++i)
        e.next();
    e.release();
    EXPECT_NEAR(e.getReleaseStartLevel(), 0.5f, 1e-3f);
    EXPECT_NEAR(samplesInStage(e, VoiceEnvelope::releaseStage), 24000, 2);
}

TEST(VoiceEnvelope, zeroReleaseOrIdleEndsAtOnce)
{
    auto e = make(0.0f, 0.0f, 1.0f, 0.0f);
    e.noteOn();
    e.release();
    EXPECT_TRUE(e.isIdle());
    e.release(); // releasing an idle envelope changes nothing
    EXPECT_TRUE(e.isIdle());
    EXPECT_EQ(e.next(), 0.0f);
}

// A retrigger rises from the current level instead of restarting at zero.
TEST(VoiceEnvelope, retriggerRisesFromCurrentLevel)
{
    auto e = make(0.01f, 0.1f, 0.5f, 0.3f);
    e.noteOn();
    for (int i = 0; i < 48000; ++i)
        e.next();
    e.noteOn();
    EXPECT_EQ(e.getStage(), VoiceEnvelope::attackStage);
    EXPECT_NEAR(e.next(), 0.5f + 1.0f / 480.0f, 1e-4f);
}

// Shortening a running stage's time to zero moves it on at the next reload.
TEST(VoiceEnvelope, reloadCorrectsTheRunningStage)
{
    auto e = make(1.0f, 1.0f, 0.3f, 1.0f);
    e.noteOn();
    e.next();
    e.load(0.0f, 1.0f, 0.3f, 1.0f);
    EXPECT_EQ(e.getStage(), VoiceEnvelope::decayStage);
    e.load(0.0f, 0.0f, 0.3f, 1.0f);
    EXPECT_EQ(e.getStage(), VoiceEnvelope::sustainStage);
    e.release();
    e.load(0.0f, 0.0f, 0.3f, 0.0f);
    EXPECT_TRUE(e.isIdle());
}

TEST(VoiceEnvelope, nonFiniteSettingsGiveDefinedLevels)
{
    const float nan = std::nanf("");
    auto e = make(nan, nan, nan, nan);
    e.noteOn();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(std::isfinite(e.next()));
    e.release();
    EXPECT_TRUE(e.isIdle());
}
} // namespace
