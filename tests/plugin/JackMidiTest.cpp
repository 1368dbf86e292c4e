#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include "plugin/JackCycleMidi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testing_support;

namespace
{
constexpr int cycleFrames = 1024;

// The first frame of the left channel that is not silent, or -1.
int firstSoundingFrame(const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return static_cast<int>(i);
    return -1;
}

// Plays one JACK cycle that carries `cycleEvents`, as the Standalone's player
// does: in blocks of the given lengths, with `playerEvents` in the first.
std::vector<float> playCycle(const juce::MidiBuffer& cycleEvents, const std::vector<int>& blocks,
                             const juce::MidiBuffer& playerEvents = {}, bool inCycle = true)
{
    PreparedProcessor p(48000.0, cycleFrames);
    p.processor->setRandomSeed(11);
    std::vector<float> left;
    auto& jack = velmor::standaloneJackMidi();
    if (inCycle)
        jack.beginCycle(cycleEvents);
    bool first = true;
    for (const int length : blocks)
    {
        if (first)
            p.midi = playerEvents;
        first = false;
        p.process(length);
        const auto* data = p.buffer.getReadPointer(0);
        left.insert(left.end(), data, data + length);
    }
    jack.endCycle();
    return left;
}

juce::MidiBuffer noteAt(int frame, int note = 60)
{
    juce::MidiBuffer events;
    events.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), frame);
    return events;
}
} // namespace

// A note from the JACK input starts at its frame within the cycle, exactly
// where the same note from the player would, whether the cycle is played as
// one block or several; outside a cycle nothing from the input is played.
TEST(JackCycleMidi, aNoteFromTheJackInputSoundsFromItsFrameInTheCycleHoweverTheCycleIsSplit)
{
    const int frame = 700;
    const auto reference = firstSoundingFrame(playCycle({}, {cycleFrames}, noteAt(frame)));
    ASSERT_GE(reference, frame);
    ASSERT_LT(reference, frame + 16) << "the attack starts from its frame";

    struct Case
    {
        const char* what;
        std::vector<int> blocks;
    };
    const Case cases[] = {
        {"one block", {cycleFrames}},
        {"two halves", {512, 512}},
        {"the note in the second of uneven blocks", {300, 724}},
        {"the note at the first frame of a block", {700, 324}},
        {"many small blocks", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 24}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstSoundingFrame(playCycle(noteAt(frame), c.blocks)), reference);
    }
    EXPECT_EQ(firstSoundingFrame(playCycle(noteAt(frame), {cycleFrames}, {}, false)), -1);
}

// The player's own events (the on-screen keyboard, an ALSA port) still play
// beside the JACK input's.
TEST(JackCycleMidi, thePlayersEventsAndTheJackInputsBothPlay)
{
    const auto player = playCycle({}, {cycleFrames}, noteAt(100, 48));
    const auto both = playCycle(noteAt(600, 72), {cycleFrames}, noteAt(100, 48));
    EXPECT_EQ(firstSoundingFrame(both), firstSoundingFrame(player));
    // Where the two first part by more than a trace, the second note begins.
    int parting = -1;
    for (size_t i = 0; i < both.size() && parting < 0; ++i)
        if (std::abs(both[i] - player[i]) > 1.0e-3f)
            parting = static_cast<int>(i);
    EXPECT_GE(parting, 600);
    EXPECT_LT(parting, 616);
}

// A cycle full of MIDI, as much as the input keeps, is played without a
// single allocation on the audio thread.
TEST(JackCycleMidi, aFullCycleIsPlayedWithoutAllocating)
{
    PreparedProcessor p(48000.0, cycleFrames);
    juce::MidiBuffer events;
    events.ensureSize(velmor::JackCycleMidi::cycleBytes);
    for (int i = 0; events.data.size() + 9 <= velmor::JackCycleMidi::cycleBytes; ++i)
        events.addEvent(i % 2 == 0 ? juce::MidiMessage::noteOn(1, 36 + (i / 2) % 48, 0.5f)
                                   : juce::MidiMessage::noteOff(1, 36 + (i / 2) % 48),
                        (i * 7) % cycleFrames);
    p.midi.ensureSize(4096);
    p.midi.addEvent(juce::MidiMessage::noteOn(1, 30, 0.5f), 10);
    auto& jack = velmor::standaloneJackMidi();
    // Once, so that the voices and buffers the engine grows lazily exist.
    jack.beginCycle(events);
    p.process(cycleFrames);
    jack.endCycle();

    p.midi.addEvent(juce::MidiMessage::noteOn(1, 30, 0.5f), 10);
    jack.beginCycle(events);
    const ScopedAllocationCount allocations;
    p.processor->processBlock(p.buffer, p.midi);
    const auto counted = allocations.count();
    jack.endCycle();
    EXPECT_EQ(counted, 0u);
}

// A controller from the JACK input counts as one the player played: once
// mapped, it moves its parameter within the cycle's block.
TEST(JackCycleMidi, aMappedControllerFromTheJackInputMovesItsParameter)
{
    PreparedProcessor p(48000.0, cycleFrames);
    p.processor->getMidiMapping().assign(velmor::param::Index::cutoff, 74);
    auto* cutoff = p.processor->getParameterState().getParameter("cutoff");
    ASSERT_NE(cutoff, nullptr);

    juce::MidiBuffer events;
    events.addEvent(juce::MidiMessage::controllerEvent(1, 74, 0), 10);
    auto& jack = velmor::standaloneJackMidi();
    jack.beginCycle(events);
    p.process(cycleFrames);
    jack.endCycle();

    EXPECT_EQ(cutoff->getValue(), 0.0f);
}
