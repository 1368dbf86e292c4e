#include "AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The counter must see every way the audio path could reach the heap, or an
// allocation test proves nothing.
TEST(AllocationCounter, seesOperatorNewAndJuceContainers)
{
    // The containers outlive the counted scopes so the compiler cannot drop the
    // allocations as unused.
    std::vector<int> vector;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> audio;
    juce::HeapBlock<char> block(16);
    struct Case
    {
        const char* name;
        std::function<void()> allocate;
    };
    const std::vector<Case> cases{
        {"std::vector", [&] { vector.resize(100); }},
        {"juce::MidiBuffer", [&] { midi.ensureSize(1000); }},
        {"juce::AudioBuffer", [&] { audio.setSize(2, 256); }},
        {"juce::HeapBlock realloc", [&] { block.realloc(4096); }},
    };
    for (const auto& c : cases)
    {
        const testing_support::ScopedAllocationCount count;
        c.allocate();
        EXPECT_GE(count.count(), 1u) << c.name;
    }
    EXPECT_EQ(vector.size() + static_cast<size_t>(audio.getNumSamples()), 356u);
}
