/*
 * Judges a hosted plug-in instance from outside, by the parameter values it reports and the
 * samples it renders. Tests share no instance: each loads its own and, when it renders, calls
 * prepareToPlay, then processBlock in a loop, then releaseResources. The audio and MIDI buffers
 * are reused from block to block, so the moment they are cleared decides what a block receives.
 */
#include "HostedPlugin.h"

#include <thread>

using namespace host_testing;

namespace
{
// Gives -1 for an unknown ID. Host values run from 0 to 1, so a removed ID fails a comparison with
// an expected setting instead of passing as zero.
float normalised(juce::AudioPluginInstance& plugin, const juce::String& id)
{
    auto* p = findParameter(plugin, id);
    return p == nullptr ? -1.0f : p->getValue();
}

bool allFinite(const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (!std::isfinite(b.getSample(c, i)))
                return false;
    return true;
}
} // namespace

TEST(HostedPlugin, stateRoundTripsIntoAnotherInstance)
{
    auto first = loadPlugin();
    ASSERT_NE(first, nullptr);
    setNormalised(*first, "cutoff", 0.25f);
    setNormalised(*first, "filter_type", 1.0f);
    setNormalised(*first, "volume", 0.8f);

    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 8u);

    auto second = loadPlugin();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_NEAR(normalised(*second, "cutoff"), 0.25f, 1e-4f);
    EXPECT_NEAR(normalised(*second, "filter_type"), 1.0f, 1e-6f);
    // Compared with what the first instance reports, not with 0.8, so the check concerns the state
    // alone and not how the parameter stores a value.
    EXPECT_NEAR(normalised(*second, "volume"), normalised(*first, "volume"), 1e-4f);
}

TEST(HostedPlugin, processedBlocksAreFinite)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 100; ++block)
    {
        midi.clear();
        if (block == 0)
            for (int note : {60, 64, 67})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
        if (block == 60)
            for (int note : {60, 64, 67})
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 10);
        buffer.clear();
        plugin->processBlock(buffer, midi);
        ASSERT_TRUE(allFinite(buffer)) << "block " << block;
    }
    plugin->releaseResources();
}

// A chord played through the bundle sounds on both channels while held, is
// louder than a single note of it, and dies away after the release.
TEST(HostedPlugin, chordThroughTheBundleMeasuresSignal)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 480);
    juce::AudioBuffer<float> buffer(2, 480);
    juce::MidiBuffer midi;
    // Returns the RMS of the left and right channels while the notes are held. It captures buffer
    // by reference, so after a call buffer still holds the last block of the release tail.
    auto play = [&](std::initializer_list<int> notes)
    {
        double heldEnergy[2] = {0.0, 0.0};
        for (int block = 0; block < 200; ++block) // 2 s: 1 s held, 1 s of release tail
        {
            midi.clear();
            for (const int note : notes)
            {
                if (block == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
                if (block == 100)
                    midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            }
            buffer.clear();
            plugin->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
            {
                // Blocks 0 to 9, the first 100 ms, are left out so that the attack does not affect
                // the average.
                if (block >= 10 && block < 100)
                    for (int i = 0; i < 480; ++i)
                        heldEnergy[c] += buffer.getSample(c, i) * buffer.getSample(c, i);
            }
        }
        return std::make_pair(std::sqrt(heldEnergy[0] / (90 * 480)), std::sqrt(heldEnergy[1] / (90 * 480)));
    };
    const auto chord = play({48, 60, 64, 67});
    const auto single = play({60});
    for (const double rms : {chord.first, chord.second})
    {
        EXPECT_GT(rms, 0.03); // about -30 dBFS or louder
        EXPECT_LT(rms, 0.97);
    }
    // Four equal, unrelated notes would have about sqrt(4) = 2 times the RMS of one; 1.3 asks for
    // a clear rise and leaves room for notes that differ in level.
    EXPECT_GT(chord.first, single.first * 1.3);
    // The last call to play was the single note, so this measures the end of its tail, on the left
    // channel.
    EXPECT_LE(buffer.getMagnitude(0, 0, 480), 1e-4f); // released and silent after a second
    plugin->releaseResources();
}

// Some hosts send more samples than they announced in prepareToPlay.
TEST(HostedPlugin, blocksLongerThanAnnouncedPlayCleanly)
{
    auto plugin = loadPlugin(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    setNormalised(*plugin, "reverb_mix", 0.5f);
    setNormalised(*plugin, "delay_mix", 0.4f);
    plugin->prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 4096);
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        midi.clear();
        // The notes start at samples 1060, 1064 and 1067, well past the 256 announced, so events
        // late in a long block have to be honoured too.
        if (block == 0)
            for (int note : {60, 64, 67})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 1000 + note);
        buffer.clear();
        plugin->processBlock(buffer, midi);
        ASSERT_TRUE(allFinite(buffer)) << "block " << block;
        loudest = juce::jmax(loudest, buffer.getMagnitude(0, 4096));
    }
    EXPECT_GT(loudest, 0.05f);
    EXPECT_LT(loudest, 1.0f);
    plugin->releaseResources();
}

// Automation that the host sets from another thread between two short blocks
// reaches the sound in the blocks that follow, each time it changes.
TEST(HostedPlugin, automationBetweenShortBlocksReachesTheSound)
{
    auto plugin = loadPlugin(48000.0, 32);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 32);
    juce::AudioBuffer<float> buffer(2, 32);
    juce::MidiBuffer midi;
    // Sent once: render clears the MIDI after its first block, and with no note-off the same note
    // is held through the later calls.
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    // The peak of the last 20 of 100 blocks: the volume's 20 ms glide is over.
    const auto render = [&]
    {
        float peak = 0.0f;
        // 100 blocks of 32 samples last 66.7 ms, and the measurement starts at block 80, 53.3 ms
        // in.
        for (int block = 0; block < 100; ++block)
        {
            buffer.clear();
            plugin->processBlock(buffer, midi);
            midi.clear();
            if (block >= 80)
                peak = std::max(peak, buffer.getMagnitude(0, 0, 32));
        }
        return peak;
    };
    const auto automateFromAnotherThread = [&](float value)
    {
        // Joining at once means the change is finished before the next block is rendered, so the
        // result does not depend on thread timing.
        std::thread host([&] { setNormalised(*plugin, "volume", value); });
        host.join();
    };

    automateFromAnotherThread(0.8f);
    const float loud = render();
    ASSERT_GT(loud, 0.01f);
    for (int round = 0; round < 3; ++round)
    {
        automateFromAnotherThread(0.0f); // -36 dB, about 34 dB down
        // 34 dB down is a factor of about 0.02, so the limit of 0.03 leaves some 3.5 dB of margin.
        EXPECT_LT(render(), loud * 0.03f) << "round " << round;
        automateFromAnotherThread(0.8f);
        EXPECT_NEAR(render(), loud, loud * 0.12f) << "round " << round;
    }
    plugin->releaseResources();
}
