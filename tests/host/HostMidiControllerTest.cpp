#include "../support/AllocationCounter.h"
#include "HostedPlugin.h"

#include <cmath>
#include <vector>

using namespace host_testing;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The wrapper's hidden parameters that stand for MIDI controllers: 16 channels
// of 128 controllers, aftertouch and pitch bend.
std::vector<juce::AudioProcessorParameter*> midiControllerParameters(juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> found;
    for (auto* p : plugin.getParameters())
        if (p->getName(64).startsWith("MIDI CC "))
            found.push_back(p);
    return found;
}

juce::MidiBuffer notes(int count)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        const int note = 36 + i % 48;
        const int sample = i * blockSize / juce::jmax(1, count);
        midi.addEvent(i % 2 == 0 ? juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(90))
                                 : juce::MidiMessage::noteOff(1, note),
                      sample);
    }
    return midi;
}
} // namespace

// A host that moves every hidden controller parameter in one block (pluginval's
// editor automation does) hands the wrapper 2,080 controller points, each of
// which becomes a MIDI message in the block's buffer; with the host's own notes
// on top, even past the room the wrapper keeps, nothing may be allocated on the
// audio thread.
TEST(HostedPluginMidi, movingEveryControllerParameterInOneBlockAllocatesNothing)
{
    struct Case
    {
        const char* name;
        int notesPerBlock;
        bool arpeggiator;
    };
    const Case cases[] = {{"controllers only", 0, false},
                          {"controllers and a chord's worth of notes", 64, false},
                          {"controllers and notes through the arpeggiator", 64, true},
                          {"controllers and more notes than the buffer keeps room for", 6000, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto plugin = loadPlugin(sampleRate, blockSize);
        ASSERT_NE(plugin, nullptr);
        const auto controllers = midiControllerParameters(*plugin);
        ASSERT_EQ(controllers.size(), 16u * 130u);
        plugin->prepareToPlay(sampleRate, blockSize);
        setNormalised(*plugin, "arp_on", c.arpeggiator ? 1.0f : 0.0f);

        juce::AudioBuffer<float> buffer(2, blockSize);
        // The first block lets the host size its own event list for this many notes.
        auto warmUp = notes(c.notesPerBlock);
        plugin->processBlock(buffer, warmUp);

        for (size_t i = 0; i < controllers.size(); ++i)
            controllers[i]->setValueNotifyingHost(static_cast<float>(1 + i % 126) / 127.0f);

        auto midi = notes(c.notesPerBlock);
        std::size_t allocations = 0;
        {
            const testing_support::ScopedAllocationCount count;
            plugin->processBlock(buffer, midi);
            allocations = count.count();
        }
        EXPECT_EQ(allocations, 0u);

        // A second such block is as quiet: the room is not used up for good.
        for (size_t i = 0; i < controllers.size(); ++i)
            controllers[i]->setValueNotifyingHost(static_cast<float>(126 - i % 126) / 127.0f);
        midi = notes(c.notesPerBlock);
        {
            const testing_support::ScopedAllocationCount count;
            plugin->processBlock(buffer, midi);
            allocations = count.count();
        }
        EXPECT_EQ(allocations, 0u);
        plugin->releaseResources();
    }
}

namespace
{
// Upward zero crossings of the left channel over the blocks rendered.
int upwardCrossings(juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer none;
    int crossings = 0;
    float previous = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        plugin.processBlock(buffer, none);
        for (int i = 0; i < blockSize; ++i)
        {
            const float s = buffer.getSample(0, i);
            crossings += previous < 0.0f && s >= 0.0f ? 1 : 0;
            previous = s;
        }
    }
    return crossings;
}
} // namespace

// The room is a bound, not a gate: a controller point the host sends still
// reaches the synth as MIDI. The pitch-bend parameter of channel 1 at its top
// raises a held A by the bend range, two semitones.
TEST(HostedPluginMidi, aControllerParameterReachesTheSynthAsMidi)
{
    auto plugin = loadPlugin(sampleRate, blockSize);
    ASSERT_NE(plugin, nullptr);
    juce::AudioProcessorParameter* bend = nullptr;
    for (auto* p : midiControllerParameters(*plugin))
        if (p->getName(64) == "MIDI CC 0|129")
            bend = p;
    ASSERT_NE(bend, nullptr);
    plugin->prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer noteOn;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 69, static_cast<juce::uint8>(100)), 0);
    plugin->processBlock(buffer, noteOn);
    upwardCrossings(*plugin, 20);
    const int level = upwardCrossings(*plugin, 40);

    bend->setValueNotifyingHost(1.0f);
    upwardCrossings(*plugin, 20);
    const int bent = upwardCrossings(*plugin, 40);

    ASSERT_GT(level, 100);
    EXPECT_NEAR(static_cast<double>(bent) / level, std::pow(2.0, 2.0 / 12.0), 0.02) << level << " " << bent;
}
