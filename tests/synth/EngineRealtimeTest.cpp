// The audio thread allocates nothing once prepared, with every part of the
// engine busy.
#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using testing_support::PreparedProcessor;
using testing_support::ScopedAllocationCount;
using testing_support::setParameter;

namespace
{
// One warm-up block runs uncounted, then 200 blocks are counted one at a time. Each play mode gets
// a fresh processor, so nothing allocated for one mode can hide an allocation in the next.
TEST(EngineRealtime, busyEngineAllocatesNothing)
{
    for (const int mode : {0, 1, 2})
    {
        PreparedProcessor rig(48000.0, 512);
        auto& p = *rig.processor;
        for (const auto& [id, value] :
             std::initializer_list<std::pair<const char*, float>>{{"unison", 7.0f},
                                                                  {"osc2_level", 80.0f},
                                                                  {"sub_level", 50.0f},
                                                                  {"noise_level", 20.0f},
                                                                  {"chorus_mix", 60.0f},
                                                                  {"delay_mix", 50.0f},
                                                                  {"reverb_mix", 50.0f},
                                                                  {"glide", 100.0f},
                                                                  {"lfo_wave", 4.0f},
                                                                  {"play_mode", static_cast<float>(mode)}})
            setParameter(p, id, value);

        juce::MidiBuffer pattern;
        for (int n = 0; n < 12; ++n)
        {
            // Note-offs lag by design: step 0 names note 58, which starts only at step 5, sample
            // 200. From step 7 on they name notes already started in this pass. The last event
            // falls at 11 * 40 + 20 = 460, inside the 512-sample block.
            pattern.addEvent(juce::MidiMessage::noteOn(1 + n % 3, 48 + n * 2, 0.7f), n * 40);
            pattern.addEvent(juce::MidiMessage::noteOff(1 + n % 3, 48 + ((n + 5) % 12) * 2), n * 40 + 20);
        }
        pattern.addEvent(juce::MidiMessage::pitchWheel(1, 16383), 100);
        pattern.addEvent(juce::MidiMessage::controllerEvent(1, 1, 127), 110);
        pattern.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 120);
        pattern.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), 400);

        rig.midi = pattern;
        rig.process(512);
        std::size_t allocations = 0;
        for (int block = 0; block < 200; ++block)
        {
            // Copying the pattern allocates, so the copy is made before the counter starts. The
            // three blocks between patterns run without new events.
            juce::MidiBuffer midi = block % 4 == 0 ? pattern : juce::MidiBuffer{};
            rig.buffer.setSize(2, 512, false, false, true);
            // Constructed last, so the count covers processBlock alone.
            const ScopedAllocationCount count;
            p.processBlock(rig.buffer, midi);
            allocations += count.count();
        }
        EXPECT_EQ(allocations, 0u) << "play mode " << mode;
        // A silent engine would also allocate nothing. Block 199 carries no events, so this sound
        // comes from earlier ones.
        EXPECT_GT(rig.buffer.getMagnitude(0, 512), 0.0f);
    }
}

// The counter itself must see an allocation, or the test above proves nothing.
TEST(EngineRealtime, counterSeesAllocations)
{
    const ScopedAllocationCount count;
    auto* block = new std::vector<int>(100);
    delete block;
    // One allocation is the vector object, the other its 100 ints; the delete does not lower the
    // count.
    EXPECT_GE(count.count(), 2u);
}
} // namespace
