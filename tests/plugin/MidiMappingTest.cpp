#include "../support/AllocationCounter.h"
#include "../support/StateTestSupport.h"
#include "presets/MidiMappingState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace testing_support;
using velmor::MidiMapping;
namespace param = velmor::param;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Mapped : ::testing::Test
{
    ScopedSettingsFolder settings;
    PreparedProcessor f{sampleRate, blockSize};
    VelmorSynthAudioProcessor& processor() { return *f.processor; }
    MidiMapping& mapping() { return f.processor->getMidiMapping(); }

    void controller(int number, int value, int channel = 1, int sample = 0)
    {
        f.midi.addEvent(juce::MidiMessage::controllerEvent(channel, number, value), sample);
    }
    // One block on a thread of its own, as a host's audio thread runs it.
    void processOnAudioThread()
    {
        std::thread audio([this] { f.process(blockSize); });
        audio.join();
    }
    float plain(const char* id) { return plainValue(processor(), id); }
};

// Mean absolute sample of the left channel over the next blocks.
float level(PreparedProcessor& f, int blocks)
{
    double sum = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        f.process(blockSize);
        for (int i = 0; i < blockSize; ++i)
            sum += std::abs(f.buffer.getSample(0, i));
    }
    return static_cast<float>(sum / (blocks * blockSize));
}
} // namespace

// 0..127 covers the whole range: a continuous parameter in its steps, a skewed
// one along its skew, a choice by rounding to the nearest index, the on/off
// switch from the middle up.
TEST_F(Mapped, controllerValuesGiveParameterValuesOverTheWholeRange)
{
    const double cutoffSkew = std::log(0.5) / std::log(980.0 / 19980.0);
    const auto cutoffAt = [cutoffSkew](int cc)
    { return static_cast<float>(20.0 + 19980.0 * std::pow(cc / 127.0, 1.0 / cutoffSkew)); };
    struct Case
    {
        const char* id;
        param::Index index;
        int cc;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {"resonance", param::resonance, 0, 0.0f, 0.0f},
        {"resonance", param::resonance, 64, 50.4f, 1e-4f}, // 50.39 in steps of 0.1
        {"resonance", param::resonance, 127, 100.0f, 0.0f},
        {"cutoff", param::cutoff, 0, 20.0f, 0.0f},
        {"cutoff", param::cutoff, 64, cutoffAt(64), 0.5f}, // just above the centre, 1 kHz
        {"cutoff", param::cutoff, 100, cutoffAt(100), 2.0f},
        {"cutoff", param::cutoff, 127, 20000.0f, 0.0f},
        {"filter_type", param::filterType, 0, 0.0f, 0.0f},
        {"filter_type", param::filterType, 21, 0.0f, 0.0f}, // 0.50 of an index
        {"filter_type", param::filterType, 22, 1.0f, 0.0f},
        {"filter_type", param::filterType, 64, 2.0f, 0.0f},
        {"filter_type", param::filterType, 106, 3.0f, 0.0f},
        {"filter_type", param::filterType, 127, 3.0f, 0.0f},
        {"arp_on", param::arpOn, 63, 0.0f, 0.0f},
        {"arp_on", param::arpOn, 64, 1.0f, 0.0f},
        {"arp_on", param::arpOn, 127, 1.0f, 0.0f},
        {"arp_on", param::arpOn, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " CC value " + std::to_string(c.cc));
        mapping().assign(c.index, 21);
        controller(21, c.cc, 9);
        f.process(blockSize);
        EXPECT_NEAR(plain(c.id), c.expected, c.tolerance);
        // What the host reads back is exactly what the parameter holds.
        auto& p = parameter(processor(), c.id);
        EXPECT_EQ(p.getValue(), p.convertTo0to1(plain(c.id)));
    }
    EXPECT_NEAR(cutoffAt(64), 1000.0f, 60.0f);
}

TEST_F(Mapped, oneControllerMovesSeveralParametersAndAParameterHasOneController)
{
    mapping().assign(param::reverbMix, 12);
    mapping().assign(param::delayMix, 12);
    mapping().assign(param::chorusMix, 13);
    mapping().assign(param::chorusMix, 12); // moves from 13 to 12
    EXPECT_EQ(mapping().parametersFor(13), 0u);

    controller(12, 127);
    controller(13, 0);
    f.process(blockSize);
    EXPECT_EQ(plain("reverb_mix"), 100.0f);
    EXPECT_EQ(plain("delay_mix"), 100.0f);
    EXPECT_EQ(plain("chorus_mix"), 100.0f);
    // The last of several moves in a block is the value the block ends on.
    controller(12, 127, 1, 0);
    controller(12, 0, 2, 100);
    f.process(blockSize);
    EXPECT_EQ(plain("reverb_mix"), 0.0f);

    mapping().forget(param::delayMix);
    controller(12, 127);
    f.process(blockSize);
    EXPECT_EQ(plain("reverb_mix"), 100.0f);
    EXPECT_EQ(plain("delay_mix"), 0.0f);
    EXPECT_EQ((MidiMapping::Entries{{param::chorusMix, 12}, {param::reverbMix, 12}}), mapping().entries());
}

TEST_F(Mapped, controllersBeyond119AndOutsideTheLayoutAreNeverMapped)
{
    mapping().assign(param::resonance, 120);
    mapping().assign(param::resonance, -1);
    mapping().assign(static_cast<param::Index>(param::count), 5);
    EXPECT_TRUE(mapping().entries().empty());

    mapping().startLearning(param::resonance);
    controller(123, 0); // all notes off: a channel mode message
    f.process(blockSize);
    EXPECT_FALSE(mapping().finishLearning());
    controller(0, 30, 16);
    controller(7, 90, 1, 10); // after the first: the first one counts
    f.process(blockSize);
    EXPECT_TRUE(mapping().finishLearning());
    EXPECT_EQ(mapping().controllerFor(param::resonance), 0);
    EXPECT_EQ(mapping().learningParameter(), MidiMapping::none);
}

// A controller heard before the learn began is not the one it takes.
TEST_F(Mapped, aLearnTakesOnlyAControllerThatMovesAfterItBegan)
{
    controller(30, 1);
    f.process(blockSize);
    mapping().startLearning(param::glide);
    EXPECT_FALSE(mapping().finishLearning());
    controller(31, 1);
    f.process(blockSize);
    ASSERT_TRUE(mapping().finishLearning());
    EXPECT_EQ(mapping().controllerFor(param::glide), 31);
}

// The held note rings on with the pedal (CC 64) down and stops when it is up,
// unless CC 64 moves a parameter: then the pedal no longer holds the note.
TEST_F(Mapped, sustainKeepsItsMeaningUnlessItIsMapped)
{
    const auto afterRelease = [this](bool mapped)
    {
        PreparedProcessor p{sampleRate, blockSize};
        if (mapped)
            p.processor->getMidiMapping().assign(param::reverbSize, 64);
        p.midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0);
        p.midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 1);
        p.process(blockSize);
        level(p, 10);
        p.midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
        p.process(blockSize);
        // The amplifier's release (300 ms) is long over.
        level(p, 60);
        return level(p, 10);
    };
    EXPECT_GT(afterRelease(false), 0.01f);
    EXPECT_LT(afterRelease(true), 1e-5f);
    (void)settings;
}

// The mod wheel (CC 1) shakes the pitch by the wheel's vibrato unless it is mapped.
TEST_F(Mapped, theModWheelKeepsItsMeaningUnlessItIsMapped)
{
    const auto wheelOnEngine = [](bool mapped)
    {
        PreparedProcessor p{sampleRate, blockSize};
        if (mapped)
            p.processor->getMidiMapping().assign(param::lfoCutoff, 1);
        p.midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 127), 0);
        p.process(blockSize);
        return p.processor->getEngine().getModWheel();
    };
    EXPECT_FLOAT_EQ(wheelOnEngine(false), 1.0f);
    EXPECT_FLOAT_EQ(wheelOnEngine(true), 0.0f);
}

TEST_F(Mapped, aBlockOfControllersForMappedParametersAllocatesNothing)
{
    // Every parameter but the ARP switch, which would turn the notes into its own.
    for (int i = 0; i < param::count; ++i)
        if (i != param::arpOn)
            mapping().assign(static_cast<param::Index>(i), i % 40);
    juce::MidiBuffer midi;
    const auto fill = [&midi](int round)
    {
        midi.clear();
        for (int i = 0; i < 400; ++i)
        {
            midi.addEvent(juce::MidiMessage::controllerEvent(1 + i % 16, i % 64, (i * 7 + round) % 128), i);
            if (i % 50 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 40 + i / 50, static_cast<juce::uint8>(90)), i);
        }
    };
    fill(0);
    f.processor->processBlock(f.buffer, midi); // the first block may settle lazy framework state
    for (int round = 1; round <= 20; ++round)
    {
        fill(round);
        const testing_support::ScopedAllocationCount allocations;
        f.processor->processBlock(f.buffer, midi);
        EXPECT_EQ(allocations.count(), 0u) << "round " << round;
    }
    // The controllers did move their parameters, and left the notes alone.
    EXPECT_NE(plain("cutoff"), 8000.0f);
    int notes = 0, controllers = 0;
    for (const auto event : midi)
    {
        notes += event.getMessage().isNoteOn() ? 1 : 0;
        controllers += event.getMessage().isController() ? 1 : 0;
    }
    EXPECT_EQ(controllers, 6 * 24); // 40..63 are not mapped: 24 of each 64 events
    EXPECT_EQ(notes, 8);
}

// Moves from a controller reach the host but make no undo step of their own
// and join none of the user's.
TEST_F(Mapped, controllerMovesTellTheHostButStayOutOfTheUndoHistory)
{
    struct Told : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
        {
            if (index == param::resonance)
                last = value;
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        float last = -1.0f;
    } told;
    processor().addListener(&told);
    mapping().assign(param::resonance, 71);
    controller(71, 127);
    processOnAudioThread();
    processor().removeListener(&told);
    EXPECT_EQ(told.last, 1.0f);
    EXPECT_EQ(plain("resonance"), 100.0f);

    {
        // The flush that puts what the tree has not caught up with into it.
        const velmor::StateGuard::Scope scope(processor().getStateGuard());
        processor().getStateGuard().flushValues();
    }
    EXPECT_EQ(processor().getParameterState().getParameter("resonance")->getValue(), 1.0f);
    EXPECT_EQ(static_cast<float>(
                  processor().getParameterState().state.getChildWithProperty("id", "resonance")["value"]),
              100.0f);
    EXPECT_FALSE(processor().canUndo());
}

TEST_F(Mapped, resetToDefaultIsOneUndoStep)
{
    setParameter(processor(), "cutoff", 500.0f);
    setParameter(processor(), "filter_type", 2.0f);
    processor().getParameterState().copyState();
    processor().getUndoManager().clearUndoHistory();

    processor().resetToDefault(param::cutoff);
    processor().resetToDefault(param::filterType);
    EXPECT_FLOAT_EQ(plain("cutoff"), 8000.0f);
    EXPECT_EQ(plain("filter_type"), 0.0f);
    ASSERT_TRUE(processor().undo());
    EXPECT_EQ(plain("filter_type"), 2.0f);
    EXPECT_FLOAT_EQ(plain("cutoff"), 8000.0f);
    ASSERT_TRUE(processor().undo());
    EXPECT_NEAR(plain("cutoff"), 500.0f, 0.01f);
    EXPECT_FALSE(processor().canUndo());
}

// The mapping is the player's: it travels with the state, and a program, a
// user preset or an A/B switch leaves it as it is.
TEST_F(Mapped, theMappingRoundTripsWithTheStateAndOutlivesPresetsAndAB)
{
    mapping().assign(param::cutoff, 74);
    mapping().assign(param::arpOn, 80);
    const MidiMapping::Entries expected{{param::cutoff, 74}, {param::arpOn, 80}};
    const auto saved = saveState(processor());

    PreparedProcessor other{sampleRate, blockSize};
    restoreState(*other.processor, saved);
    EXPECT_EQ(other.processor->getMidiMapping().entries(), expected);

    processor().setCurrentProgram(7);
    EXPECT_EQ(mapping().entries(), expected);
    processor().toggleAB();
    EXPECT_EQ(mapping().entries(), expected);
    processor().undo();
    ASSERT_TRUE(processor().getUserPresets().savePreset("Mine"));
    ASSERT_TRUE(processor().loadUserPreset("Mine"));
    EXPECT_EQ(mapping().entries(), expected);

    // The mapping still plays after all that.
    controller(74, 0);
    f.process(blockSize);
    EXPECT_EQ(plain("cutoff"), 20.0f);
}

TEST_F(Mapped, aStateWithoutAMappingHasNone)
{
    const auto withoutMapping = saveState(processor());
    EXPECT_EQ(stateXml(processor())->getChildByName("MidiMapping"), nullptr);
    mapping().assign(param::volume, 7);
    restoreState(processor(), withoutMapping);
    EXPECT_TRUE(mapping().entries().empty());

    // A damaged state leaves the mapping as it was, as it leaves everything.
    mapping().assign(param::volume, 7);
    const juce::MemoryBlock damaged("VC2!garbage", 11);
    restoreState(processor(), damaged);
    EXPECT_EQ(mapping().controllerFor(param::volume), 7);
}

TEST_F(Mapped, newInstancesStartFromTheMappingSavedAsDefault)
{
    mapping().assign(param::easyBright, 16);
    mapping().assign(param::easySpace, 17);
    ASSERT_TRUE(processor().saveMappingAsDefault());
    EXPECT_TRUE(settings.file("MidiMapping.xml").existsAsFile());

    PreparedProcessor next{sampleRate, blockSize};
    EXPECT_EQ(next.processor->getMidiMapping().entries(),
              (MidiMapping::Entries{{param::easyBright, 16}, {param::easySpace, 17}}));
    controller(16, 127);
    next.midi.swapWith(f.midi);
    next.process(blockSize);
    EXPECT_NEAR(plainValue(*next.processor, "easy_bright"), 100.0f, 1e-4f);
}
