// Poly, Mono and Legato play through the allocator, observed on the voices.
#include "EngineFixture.h"

#include <gtest/gtest.h>

using testing_support::EngineRig;
using testing_support::flatPatch;

namespace
{
// A patch with a slow attack, so a retrigger is visible as a return to the
// attack stage, and a 300 ms glide.
synth::VoiceParams monoPatch(int mode)
{
    auto p = flatPatch();
    p.playMode = mode;
    p.ampAttack = 0.01f;
    p.ampDecay = 0.1f;
    p.ampSustain = 0.8f;
    p.glideTime = 0.3f;
    return p;
}

struct MonoRig : EngineRig
{
    explicit MonoRig(int mode) : EngineRig(48000.0, 4800, 2, monoPatch(mode)) {}

    void press(int note, float velocity = 1.0f)
    {
        noteOn(note, velocity);
        render(0);
    }
    void lift(int note)
    {
        noteOff(note);
        render(0);
    }
    void settle() // 200 ms: attack and decay are over
    {
        render(4800);
        render(4800);
    }
    const synth::Voice& mono() const { return voice(0); }
    bool retriggered() const { return mono().ampEnvelope().getStage() == VoiceEnvelope::attackStage; }
    bool gliding() const { return mono().getCurrentPitch() != mono().getCurrentlyPlayingNote(); }
};

TEST(VoiceAllocator, monoGlidesAndRetriggersBothWays)
{
    MonoRig rig(synth::playModeMono);
    rig.press(60);
    rig.settle();
    rig.press(64, 0.5f);
    EXPECT_EQ(rig.mono().getCurrentlyPlayingNote(), 60); // the framework's note stays; the pitch moves
    EXPECT_TRUE(rig.retriggered());
    rig.render(480);
    EXPECT_GT(rig.mono().getCurrentPitch(), 60.0);
    EXPECT_LT(rig.mono().getCurrentPitch(), 64.0);
    rig.settle();
    rig.lift(64);
    EXPECT_TRUE(rig.retriggered());
    EXPECT_EQ(rig.engine->allocator().getMonoNote(), 60);
    rig.render(480);
    EXPECT_LT(rig.mono().getCurrentPitch(), 64.0);
    EXPECT_GT(rig.mono().getCurrentPitch(), 60.0);
    for (int v = 1; v < SynthEngine::numVoices; ++v)
        EXPECT_FALSE(rig.voice(v).isVoiceActive());
}

TEST(VoiceAllocator, legatoGlidesWithoutRetriggerWhileKeysOverlap)
{
    MonoRig rig(synth::playModeLegato);
    rig.press(60);
    rig.settle();
    rig.press(64);
    EXPECT_FALSE(rig.retriggered());
    rig.render(480);
    EXPECT_GT(rig.mono().getCurrentPitch(), 60.0);
    rig.settle();
    rig.lift(64);
    EXPECT_FALSE(rig.retriggered());
    EXPECT_EQ(rig.engine->allocator().getMonoNote(), 60);
    rig.lift(60);
    EXPECT_EQ(rig.mono().ampEnvelope().getStage(), VoiceEnvelope::releaseStage);
}

// A key pressed during the release of the last one restarts the envelopes and
// jumps without glide.
TEST(VoiceAllocator, legatoAfterReleaseRetriggersAndJumps)
{
    MonoRig rig(synth::playModeLegato);
    rig.press(60);
    rig.settle();
    rig.lift(60);
    rig.render(480);
    ASSERT_EQ(rig.mono().ampEnvelope().getStage(), VoiceEnvelope::releaseStage);
    rig.press(64);
    EXPECT_TRUE(rig.retriggered());
    rig.render(16);
    EXPECT_EQ(rig.mono().getCurrentPitch(), 64.0);
}

TEST(VoiceAllocator, monoStackListsAKeyOnce)
{
    MonoRig rig(synth::playModeMono);
    rig.press(60);
    rig.press(60);
    EXPECT_EQ(rig.engine->allocator().getHeldNotes().size(), 1u);
    rig.settle();
    rig.lift(60);
    EXPECT_TRUE(rig.engine->allocator().getHeldNotes().empty());
    EXPECT_EQ(rig.mono().ampEnvelope().getStage(), VoiceEnvelope::releaseStage);
}

// Releasing a key that only waits in the stack changes nothing audible.
TEST(VoiceAllocator, releasingAWaitingKeyChangesNothing)
{
    MonoRig rig(synth::playModeMono);
    rig.press(60);
    rig.press(64);
    rig.settle();
    const auto serial = rig.mono().getNoteSerial();
    rig.lift(60);
    EXPECT_EQ(rig.mono().getNoteSerial(), serial);
    EXPECT_EQ(rig.engine->allocator().getMonoNote(), 64);
    EXPECT_EQ(rig.mono().ampEnvelope().getStage(), VoiceEnvelope::sustainStage);
}

TEST(VoiceAllocator, monoSustainPedalHoldsTheLastNote)
{
    for (const int mode : {synth::playModeMono, synth::playModeLegato})
    {
        MonoRig rig(mode);
        rig.controller(64, 127);
        rig.press(60);
        rig.settle();
        rig.lift(60);
        EXPECT_EQ(rig.mono().ampEnvelope().getStage(), VoiceEnvelope::sustainStage) << mode;
        rig.controller(64, 0);
        rig.render(0);
        EXPECT_EQ(rig.mono().ampEnvelope().getStage(), VoiceEnvelope::releaseStage) << mode;
        EXPECT_EQ(rig.engine->allocator().getMonoNote(), -1);
    }
}

TEST(VoiceAllocator, polyNinthNoteStealsOneVoice)
{
    EngineRig rig(48000.0, 512, 2, flatPatch());
    for (int n = 0; n < 8; ++n)
    {
        rig.noteOn(60 + n);
        rig.render(32);
    }
    rig.noteOn(80);
    rig.render(32);
    int active = 0, playing80 = 0, playing60 = 0, playing61 = 0;
    for (int v = 0; v < SynthEngine::numVoices; ++v)
    {
        active += rig.voice(v).isVoiceActive() ? 1 : 0;
        playing80 += rig.voice(v).getCurrentlyPlayingNote() == 80 ? 1 : 0;
        playing60 += rig.voice(v).getCurrentlyPlayingNote() == 60 ? 1 : 0;
        playing61 += rig.voice(v).getCurrentlyPlayingNote() == 61 ? 1 : 0;
    }
    EXPECT_EQ(active, 8);
    EXPECT_EQ(playing80, 1);
    // The framework protects the lowest note and steals the oldest of the others.
    EXPECT_EQ(playing60, 1);
    EXPECT_EQ(playing61, 0);
    EXPECT_EQ(rig.engine->displayState().activeVoices.load(), 8);
}

// Switching the play mode releases every sounding voice before the next block
// renders, and the mono stack starts empty.
TEST(VoiceAllocator, playModeSwitchReleasesAllVoices)
{
    EngineRig rig(48000.0, 512, 2, monoPatch(synth::playModePoly));
    for (const int n : {60, 64, 67})
        rig.noteOn(n);
    rig.render(512);
    rig.params().playMode = synth::playModeMono;
    rig.render(1);
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(rig.voice(v).ampEnvelope().getStage(), VoiceEnvelope::releaseStage) << v;
    EXPECT_TRUE(rig.engine->allocator().getHeldNotes().empty());

    rig.noteOn(50);
    rig.render(0);
    EXPECT_EQ(rig.engine->allocator().getHeldNotes().size(), 1u);
    rig.engine->releaseAllVoices();
    EXPECT_TRUE(rig.engine->allocator().getHeldNotes().empty());
    EXPECT_EQ(rig.voice(0).ampEnvelope().getStage(), VoiceEnvelope::releaseStage);
}

// The display follows the newest voice.
TEST(VoiceAllocator, displayShowsTheNewestVoice)
{
    auto p = flatPatch();
    p.keyTrack = 1.0f;
    p.cutoff = 1000.0f;
    EngineRig rig(48000.0, 512, 2, p);
    rig.noteOn(60);
    rig.render(64);
    rig.noteOn(72);
    rig.render(64);
    const auto& d = rig.engine->displayState();
    EXPECT_EQ(d.activeVoices.load(), 2);
    EXPECT_NEAR(d.cutoff.load(), 2000.0f, 0.5f); // one octave of key tracking
    EXPECT_EQ(d.ampStage.load(), VoiceEnvelope::sustainStage);
    rig.engine->allocator().allNotesOff(0, false);
    rig.render(512);
    EXPECT_EQ(d.activeVoices.load(), 0);
    EXPECT_EQ(d.cutoff.load(), 0.0f);
}

// Short blocks publish the display at once when they bring MIDI, and
// otherwise at least every 128 samples.
TEST(VoiceAllocator, shortBlocksKeepTheDisplayUpToDate)
{
    EngineRig rig(48000.0, 32, 2, flatPatch());
    const auto& d = rig.engine->displayState();
    rig.render(32);
    rig.noteOn(60);
    rig.render(32);
    EXPECT_EQ(d.activeVoices.load(), 1);
    rig.engine->allocator().allNotesOff(0, false);
    for (int i = 0; i < 4; ++i)
        rig.render(32);
    EXPECT_EQ(d.activeVoices.load(), 0);
}
} // namespace
