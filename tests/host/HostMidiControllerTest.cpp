#include "../support/AllocationCounter.h"
#include "HostedPlugin.h"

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
