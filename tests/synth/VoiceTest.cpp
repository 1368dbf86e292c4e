// One voice rendered through the engine and measured: unison layout, pulse
// width, the hard-stop fade, glide, pitch envelope, bend and vibrato.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using testing_support::EngineRig;
using testing_support::flatPatch;
using testing_support::pitchOfIncrement;

namespace
{
double osc1Pitch(const EngineRig& rig, int voice = 0, int unison = 0)
{
    return pitchOfIncrement(rig.voice(voice).getOsc1Increment(unison), rig.sampleRate);
}

TEST(Voice, unisonGainsAndDetuneSpread)
{
    struct Case
    {
        int voices;
        float width, detune;
        int index;
        float left, right, cents;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {1, 0.7f, 20.0f, 0, h, h, 0.0f},         // one voice: centred, no detune
        {8, 1.0f, 20.0f, 0, 1.0f, 0.0f, -20.0f}, // outer voices hard left ...
        {8, 1.0f, 20.0f, 7, 0.0f, 1.0f, 20.0f},  // ... and hard right
        {3, 0.0f, 30.0f, 0, h, h, -30.0f},       // width 0: centred, still detuned
        {3, 0.0f, 30.0f, 1, h, h, 0.0f},
        {5, 0.5f, 10.0f, 0, std::sqrt(0.75f), std::sqrt(0.25f), -10.0f}, // pan -0.5, constant power
        {5, 1.0f, 10.0f, 3, std::sqrt(0.25f), std::sqrt(0.75f), 5.0f},
    };
    for (const auto& c : cases)
    {
        auto p = flatPatch();
        p.unisonVoices = c.voices;
        p.unisonWidth = c.width;
        p.unisonDetune = c.detune;
        EngineRig rig(48000.0, 512, 2, p);
        rig.noteOn(69);
        rig.render(64);
        const auto& v = rig.voice(0);
        EXPECT_NEAR(v.getUnisonGain(c.index, 0), c.left, 1e-6f) << c.voices << "/" << c.index;
        EXPECT_NEAR(v.getUnisonGain(c.index, 1), c.right, 1e-6f) << c.voices << "/" << c.index;
        EXPECT_FLOAT_EQ(v.getUnisonDetune(c.index), c.cents);
        EXPECT_NEAR(osc1Pitch(rig, 0, c.index), 69.0 + c.cents * 0.01, 1e-9);
        // Lanes beyond the unison count are silent and frozen.
        if (c.voices < synth::Voice::maxUnison)
        {
            EXPECT_EQ(v.getUnisonGain(synth::Voice::maxUnison - 1, 0), 0.0f);
            EXPECT_EQ(v.getOsc1Increment(synth::Voice::maxUnison - 1), 0.0);
        }
    }
}

// A centred single voice reaches each channel at sqrt(0.5) x 0.5 of the
// oscillator: the square's plateaus (at +-1 for width 0.5) read that level.
TEST(Voice, singleVoiceLevel)
{
    auto p = flatPatch();
    p.osc1Wave = 1;
    EngineRig rig(48000.0, 4800, 2, p);
    rig.noteOn(33); // 55 Hz: long plateaus
    for (int ch = 0; ch < 2; ++ch)
    {
        auto out = rig.renderSeconds(0.1, ch);
        for (auto& x : out)
            x = std::abs(x);
        const auto middle = out.begin() + static_cast<std::ptrdiff_t>(out.size() / 2);
        std::nth_element(out.begin(), middle, out.end());
        EXPECT_NEAR(out[out.size() / 2], std::sqrt(0.5f) * 0.5f, 1e-3f) << ch;
    }
}

// The duty cycle follows the pulse width inside 5..95 % and stops at those
// limits; the square carries no DC at any width.
TEST(Voice, pulseWidthClampsAndSquareHasNoDc)
{
    struct Case
    {
        float width, duty;
    };
    for (const auto c : {Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0.01f, 0.05f}, Case{0.05f, 0.05f},
                         Case{0.99f, 0.95f}, Case{-3.0f, 0.05f}})
    {
        auto p = flatPatch();
        p.osc1Wave = 1;
        p.pulseWidth = c.width;
        EngineRig rig(48000.0, 4800, 2, p);
        rig.noteOn(45); // 110 Hz
        rig.render(4800);
        const auto out = rig.renderSeconds(1.0);
        float lo = 1e9f, hi = -1e9f;
        double sum = 0.0;
        for (const float x : out)
        {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            sum += x;
        }
        const float middle = 0.5f * (lo + hi);
        int above = 0;
        for (const float x : out)
            above += x > middle ? 1 : 0;
        EXPECT_NEAR(static_cast<double>(above) / out.size(), c.duty, 0.01) << c.width;
        EXPECT_NEAR(sum / out.size(), 0.0, 0.002 * (hi - lo)) << c.width;
    }
}

// A hard stop frees the voice at once and fades its output linearly over 3 ms.
// The sub oscillator starts at phase 0, so two engines play identical audio
// and the ratio between them is the fade itself.
TEST(Voice, hardStopFadesOverThreeMilliseconds)
{
    for (const double rate : {22050.0, 48000.0, 96000.0})
    {
        auto p = flatPatch();
        p.osc1Level = 0.0f;
        p.subLevel = 1.0f;
        EngineRig held(rate, 256, 2, p), stopped(rate, 256, 2, p);
        for (auto* rig : {&held, &stopped})
        {
            rig->noteOn(72);
            rig->renderSeconds(0.05);
        }
        stopped.engine->allocator().allNotesOff(0, false);
        EXPECT_FALSE(stopped.voice(0).isVoiceActive());
        const int fade = static_cast<int>(std::lround(rate * 0.003));
        EXPECT_EQ(stopped.voice(0).getFadeSamples(), fade);

        const auto a = held.renderSeconds(0.01);
        const auto b = stopped.renderSeconds(0.01);
        const float top = testing_support::peak(a);
        for (int i = 0; i < fade; ++i)
        {
            const auto k = static_cast<size_t>(i);
            if (std::abs(a[k]) > 0.1f * top)
            {
                ASSERT_NEAR(b[k] / a[k], static_cast<double>(fade - i) / fade, 1e-4)
                    << "rate " << rate << " sample " << i;
            }
        }
        EXPECT_EQ(testing_support::peak(b, static_cast<size_t>(fade)), 0.0f) << rate;
    }
}

// Glide covers about 95 % of the interval in the glide time (three time
// constants); the pitch envelope likewise decays to 5 % in its time.
TEST(Voice, glideAndPitchEnvelopeTimeConstants)
{
    auto p = flatPatch();
    p.playMode = synth::playModeMono;
    p.glideTime = 0.3f;
    EngineRig glide(48000.0, 480, 2, p);
    glide.noteOn(60);
    glide.render(480);
    glide.noteOn(64);
    glide.render(0);
    glide.renderSeconds(0.3);
    const double covered = (glide.voice(0).getCurrentPitch() - 60.0) / 4.0;
    EXPECT_NEAR(covered, 1.0 - std::exp(-3.0), 0.01);

    p.playMode = synth::playModePoly;
    p.glideTime = 0.0f;
    p.pitchEnvAmount = 12.0f;
    p.pitchEnvTime = 0.3f;
    EngineRig env(48000.0, 480, 2, p);
    env.noteOn(60);
    env.render(16);
    EXPECT_NEAR(osc1Pitch(env), 72.0, 0.01); // starts an octave up
    env.renderSeconds(0.3);
    const double above = osc1Pitch(env) - 60.0;
    EXPECT_GT(above, 0.0);
    EXPECT_LE(above, 0.6 + 1e-3); // within 5 % of an octave
}

TEST(Voice, pitchBendFollowsTheRange)
{
    struct Case
    {
        float range;
        int wheel;
        double semitones;
    };
    for (const auto c : {Case{2.0f, 16383, 2.0 * 8191.0 / 8192.0}, Case{2.0f, 0, -2.0},
                         Case{12.0f, 12288, 6.0}, Case{0.0f, 16383, 0.0}, Case{0.0f, 0, 0.0}})
    {
        auto p = flatPatch();
        p.bendRange = c.range;
        EngineRig rig(48000.0, 64, 2, p);
        rig.noteOn(60);
        rig.render(64);
        rig.pitchWheel(c.wheel);
        rig.render(64);
        EXPECT_NEAR(osc1Pitch(rig) - 60.0, c.semitones, 1e-6) << c.range << " " << c.wheel;
    }
}

// Full wheel with 25 cents of wheel vibrato swings the pitch +-25 cents at the
// LFO's rate; with the wheel down the pitch stays put.
TEST(Voice, modWheelVibrato)
{
    for (const int wheel : {127, 0})
    {
        auto p = flatPatch();
        p.wheelVibrato = 25.0f;
        p.lfoToPitch = 0.0f;
        p.lfoRate = 5.0f;
        EngineRig rig(48000.0, 16, 2, p);
        rig.controller(1, wheel);
        rig.noteOn(69);
        double lo = 1e9, hi = -1e9;
        int crossings = 0;
        double previous = 0.0;
        for (int i = 0; i < 3000; ++i) // one second, one control tick per block
        {
            rig.render(16);
            const double cents = (osc1Pitch(rig) - 69.0) * 100.0;
            lo = std::min(lo, cents);
            hi = std::max(hi, cents);
            if (i > 0 && previous < 0.0 && cents >= 0.0)
                ++crossings;
            previous = cents;
        }
        const double depth = wheel == 127 ? 25.0 : 0.0;
        EXPECT_NEAR(hi, depth, 0.05);
        EXPECT_NEAR(lo, -depth, 0.05);
        if (wheel == 127)
        {
            EXPECT_NEAR(crossings, 5, 1);
        }
    }
}

// At the top of the legal range (octave +2, +24 semitones, note 127) the
// frequency is far above Nyquist. The increment is held below 0.5 so one
// subtraction always wraps the phase and every wave stays bounded.
TEST(Voice, topOfRangeKeepsPhasesBounded)
{
    for (const int wave : {0, 1, 2, 3})
    {
        auto p = flatPatch();
        p.osc1Wave = wave;
        p.osc2Wave = wave;
        p.osc2Level = 1.0f;
        p.osc1Semi = 24.0f;
        p.osc2Semi = 24.0f;
        p.octave = 2;
        p.unisonVoices = 8;
        p.subLevel = 1.0f;
        EngineRig rig(22050.0, 512, 2, p);
        rig.noteOn(127);
        rig.render(16);
        auto& voice = rig.mutableVoice(0);
        juce::AudioBuffer<float> raw(2, 4096);
        raw.clear();
        voice.renderNextBlock(raw, 0, 4096);
        for (int j = 0; j < synth::Voice::maxUnison; ++j)
        {
            EXPECT_LE(voice.getOsc1Increment(j), synth::Voice::maxIncrement);
            EXPECT_GE(voice.getOsc1Phase(j), 0.0);
            EXPECT_LT(voice.getOsc1Phase(j), 1.0);
        }
        EXPECT_LT(raw.getMagnitude(0, 4096), 2.0f) << "wave " << wave;
    }
}

// A voice taken over while it still sounds keeps its phases; one started
// from silence draws new ones.
TEST(Voice, stolenVoiceKeepsPhasesFreshVoiceDrawsNew)
{
    EngineRig rig(48000.0, 512, 2, flatPatch());
    for (int n = 0; n < 8; ++n)
        rig.noteOn(60 + n);
    rig.render(256);
    double before[8];
    for (int v = 0; v < 8; ++v)
        before[v] = rig.voice(v).getOsc1Phase(0);
    rig.noteOn(80); // ninth note: one sounding voice is stolen
    rig.render(0);
    int kept = 0;
    for (int v = 0; v < 8; ++v)
        kept += rig.voice(v).getOsc1Phase(0) == before[v] ? 1 : 0;
    EXPECT_EQ(kept, 8);

    rig.engine->allocator().allNotesOff(0, false);
    rig.renderSeconds(0.05); // fades finish: every voice is silent
    rig.noteOn(60);
    rig.render(0);
    int redrawn = 0;
    for (int v = 0; v < 8; ++v)
        redrawn += rig.voice(v).isVoiceActive() && rig.voice(v).getOsc1Phase(0) != before[v] ? 1 : 0;
    EXPECT_EQ(redrawn, 1);
}
} // namespace

namespace
{
// A non-finite value that reaches a sounding voice silences it only while it
// lasts: the filter memory is reset instead of staying poisoned.
TEST(Voice, recoversAfterNonFiniteParameters)
{
    for (const int field : {0, 1, 2})
    {
        EngineRig rig(48000.0, 512, 2, flatPatch());
        rig.noteOn(57);
        rig.render(512);
        const float nan = std::nanf("");
        auto& p = rig.params();
        const auto saved = p;
        (field == 0 ? p.osc1Level : field == 1 ? p.cutoff : p.resonance) = nan;
        const auto& poisoned = rig.render(512);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(std::isfinite(poisoned.getSample(0, i))) << field;
        p = saved;
        rig.render(512);
        const auto& after = rig.render(512);
        EXPECT_GT(after.getMagnitude(0, 0, 512), 0.1f) << field;
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(std::isfinite(after.getSample(0, i))) << field;
    }
}
} // namespace

// A held note takes up a change of the snapshot or of the wheel in the block
// that follows it, although the voice keeps what it derived from them while
// nothing changes.
TEST(Voice, aHeldNoteFollowsChangesOfTheSnapshotAndTheWheel)
{
    struct Case
    {
        const char* name;
        std::function<void(EngineRig&)> change;
        std::function<void(EngineRig&, double levelBefore)> check;
    };
    const auto level = [](EngineRig& rig)
    {
        double sum = 0.0;
        for (int block = 0; block < 30; ++block)
            sum += testing_support::rms(rig.render(32).getReadPointer(0), 32);
        return sum / 30.0;
    };
    const Case cases[] = {
        {"semitones", [](EngineRig& rig) { rig.params().osc1Semi = 7.0f; },
         [](EngineRig& rig, double) { EXPECT_NEAR(osc1Pitch(rig), 76.0, 1e-9); }},
        {"unison",
         [](EngineRig& rig)
         {
             rig.params().unisonVoices = 3;
             rig.params().unisonDetune = 30.0f;
         },
         [](EngineRig& rig, double)
         {
             EXPECT_FLOAT_EQ(rig.voice(0).getUnisonDetune(0), -30.0f);
             EXPECT_NEAR(osc1Pitch(rig, 0, 2), 69.3, 1e-9);
         }},
        {"amp gain", [](EngineRig& rig) { rig.params().ampGain = -12.0f; },
         [&level](EngineRig& rig, double before) { EXPECT_NEAR(level(rig) / before, 0.2512, 0.01); }},
        {"wheel", [](EngineRig& rig) { rig.controller(1, 127); },
         [](EngineRig& rig, double)
         {
             double hi = -1e9;
             for (int block = 0; block < 1500; ++block) // one second
             {
                 rig.render(32);
                 hi = std::max(hi, (osc1Pitch(rig) - 69.0) * 100.0);
             }
             EXPECT_NEAR(hi, 25.0, 0.1);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = flatPatch();
        p.wheelVibrato = 25.0f;
        p.lfoRate = 5.0f;
        EngineRig rig(48000.0, 32, 2, p);
        rig.noteOn(69);
        const double before = level(rig);
        ASSERT_GT(before, 0.01);
        c.change(rig);
        rig.render(32);
        c.check(rig, before);
    }
}

namespace
{
// A voice whose pitch and cutoff stood still while the settings held takes
// up whatever moves them next: a note started on it from silence, a stolen
// voice's new note, a bend inside a block, a mono retrigger.
TEST(Voice, aSteadyVoiceFollowsItsNextNoteAndBend)
{
    struct Case
    {
        const char* name;
        int playMode;
        std::function<void(EngineRig&)> event;
        int note;
        double pitch;
    };
    const Case cases[] = {
        {"new note on the silent voice", synth::playModePoly,
         [](EngineRig& rig)
         {
             rig.noteOff(69);
             rig.renderSeconds(1.0);
             rig.noteOn(76);
         },
         76, 76.0},
        {"stolen voice", synth::playModePoly,
         [](EngineRig& rig)
         {
             for (int n = 1; n < 8; ++n)
                 rig.noteOn(69 + n);
             rig.renderSeconds(0.2);
             rig.noteOn(50);
         },
         50, 50.0},
        {"bend inside a block", synth::playModePoly, [](EngineRig& rig) { rig.pitchWheel(16383, 300); }, 69,
         69.0 + 2.0 * 8191.0 / 8192.0},
        {"mono retrigger", synth::playModeMono, [](EngineRig& rig) { rig.noteOn(64); }, 64, 64.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = flatPatch();
        p.playMode = c.playMode;
        p.keyTrack = 1.0f;
        p.cutoff = 1000.0f;
        EngineRig rig(48000.0, 512, 2, p);
        rig.noteOn(69);
        rig.renderSeconds(0.5); // long enough for the pitch envelope to come to rest
        c.event(rig);
        rig.render(512);
        rig.render(512);
        int found = c.playMode == synth::playModeMono ? 0 : -1; // mono plays on the first voice
        for (int v = 0; v < 8 && found < 0; ++v)
            if (rig.voice(v).getCurrentlyPlayingNote() == c.note)
                found = v;
        ASSERT_GE(found, 0);
        EXPECT_NEAR(osc1Pitch(rig, found), c.pitch, 1e-6);
        // A cutoff that follows the key (not the bend) fully: an octave per 12 semitones from C4.
        EXPECT_NEAR(rig.voice(found).getCurrentCutoff(), 1000.0 * std::exp2((c.note - 60) / 12.0), 0.05);
    }
}
} // namespace
