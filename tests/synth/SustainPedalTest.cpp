#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

using testing_support::EngineRig;
using testing_support::flatPatch;

// After all notes are off the framework holds no pedal down. A voice still
// sounding must agree, or the framework's own check fails (and, in a debug
// build, logs from the audio thread) when its key comes up.
TEST(SustainPedal, voicesForgetThePedalWithAllNotesOff)
{
    struct Case
    {
        const char* what;
        std::function<void(EngineRig&)> allOff;
    };
    const Case cases[] = {
        {"all-notes-off controller", [](EngineRig& r) { r.controller(123, 0); }},
        {"all-sound-off controller", [](EngineRig& r) { r.controller(120, 0); }},
        {"play mode change", [](EngineRig& r) { r.params().playMode = synth::playModeMono; }},
    };
    for (const auto& c : cases)
    {
        EngineRig rig(48000.0, 256, 2, flatPatch());
        rig.controller(64, 127);
        rig.noteOn(60);
        rig.noteOn(64);
        rig.render(256);
        c.allOff(rig);
        rig.render(256);

        for (int v = 0; v < SynthEngine::numVoices; ++v)
            if (rig.voice(v).isKeyDown())
                EXPECT_FALSE(rig.voice(v).isSustainPedalDown()) << c.what << ", voice " << v;

        // A new pedal cycle then works as usual: down holds, up releases.
        rig.params().playMode = synth::playModePoly;
        rig.render(0);
        rig.controller(64, 127);
        rig.noteOn(67);
        rig.render(256);
        rig.noteOff(67);
        rig.render(256);
        bool held = false;
        for (int v = 0; v < SynthEngine::numVoices; ++v)
            held = held ||
                   (rig.voice(v).getCurrentlyPlayingNote() == 67 && !rig.voice(v).isPlayingButReleased());
        EXPECT_TRUE(held) << c.what;
    }
}
