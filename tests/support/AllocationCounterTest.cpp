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
    std::vector<Case> cases{{"std::vector", [&] { vector.resize(100); }}};
    // The framework's containers allocate with malloc, which only glibc lets
    // the counter replace; on Windows the C runtime DLL keeps its own.
#if !JUCE_WINDOWS
    cases.push_back({"juce::MidiBuffer", [&] { midi.ensureSize(1000); }});
    cases.push_back({"juce::AudioBuffer", [&] { audio.setSize(2, 256); }});
    cases.push_back({"juce::HeapBlock realloc", [&] { block.realloc(4096); }});
#endif
    for (const auto& c : cases)
    {
        const testing_support::ScopedAllocationCount count;
        c.allocate();
        EXPECT_GE(count.count(), 1u) << c.name;
    }
#if JUCE_WINDOWS
    EXPECT_EQ(vector.size(), 100u);
#else
    EXPECT_EQ(vector.size() + static_cast<size_t>(audio.getNumSamples()), 356u);
#endif
}
