/*
 * Tests the processor from the host's side: its fixed answers, bus layouts, transport, meters,
 * on-screen keyboard, unusual block sizes and allocations. Most tests take a prepared processor
 * from the fixture, put MIDI events into its buffer, render blocks and read the result from the
 * audio, the meter or the engine's display state. State carries over from block to block, so the
 * order of the calls within a test is part of what it checks.
 */
#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using testing_support::FakePlayHead;
using testing_support::PreparedProcessor;

TEST(Processor, identityAndHostAnswers)
{
    VelmorSynthAudioProcessor p;
    EXPECT_EQ(p.getName(), "VELMOR SYNTH Free");
    EXPECT_DOUBLE_EQ(p.getTailLengthSeconds(), 10.0);
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getTotalNumInputChannels(), 0);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
}

TEST(Processor, busLayouts)
{
    VelmorSynthAudioProcessor p;
    // A disabled input adds no bus at all, whereas the output is added even when disabled. The
    // fourth check below therefore tests a disabled output bus, not a missing one.
    const auto layout = [](juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        if (!in.isDisabled())
            l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    const auto none = juce::AudioChannelSet::disabled();
    EXPECT_TRUE(p.isBusesLayoutSupported(layout(none, juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(p.isBusesLayoutSupported(layout(none, juce::AudioChannelSet::mono())));
    EXPECT_FALSE(p.isBusesLayoutSupported(layout(none, juce::AudioChannelSet::quadraphonic())));
    EXPECT_FALSE(p.isBusesLayoutSupported(layout(none, juce::AudioChannelSet::disabled())));
    EXPECT_FALSE(
        p.isBusesLayoutSupported(layout(juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
}

TEST(Processor, hostTempoAndBeatPosition)
{
    struct Step
    {
        // An empty optional means that the play head does not report this value, which is
        // different from reporting 0.
        std::optional<double> bpm;
        std::optional<double> ppq;
        bool playing;
        double expectedTempo;
        // -1 stands for an unknown beat. That is why a real position before the start, such as -2,
        // has to be turned into 0.
        double expectedBeat;
    };
    // One sequence of blocks: a valid tempo persists until the next valid one.
    const Step steps[] = {
        {std::nullopt, std::nullopt, false, 120.0, -1.0}, // nothing reported: 120 before any report
        {140.0, 8.5, true, 140.0, 8.5},
        {1.0, 9.0, true, 140.0, 9.0},           // 1 bpm or less is not a tempo
        {0.5, std::nullopt, true, 140.0, -1.0}, // playing without a position: unknown
        {90.0, 4.0, false, 90.0, -1.0},         // stopped: the beat is unknown even when reported
        {90.0, -2.0, true, 90.0, 0.0},          // a pre-roll position is handed on as 0
    };
    PreparedProcessor f;
    FakePlayHead head;
    f.processor->setPlayHead(&head);
    for (const auto& s : steps)
    {
        head.set(s.bpm, s.ppq, s.playing);
        f.process(256);
        EXPECT_DOUBLE_EQ(f.processor->getHostTempo(), s.expectedTempo);
        EXPECT_DOUBLE_EQ(f.processor->getLastBeatPosition(), s.expectedBeat);
    }
    // A play head that answers nothing, and no play head at all, keep the tempo.
    head.position.reset();
    f.process(256);
    EXPECT_DOUBLE_EQ(f.processor->getHostTempo(), 90.0);
    EXPECT_DOUBLE_EQ(f.processor->getLastBeatPosition(), -1.0);
    f.processor->setPlayHead(nullptr);
    f.process(256);
    EXPECT_DOUBLE_EQ(f.processor->getHostTempo(), 90.0);
    // The tempo kept from the last valid report must also reach the parameters handed to the
    // voices, not only the getter.
    EXPECT_EQ(f.processor->makeVoiceParams().tempo, 90.0);
}

// The meter holds the exact peak of the last block, without smoothing or decay, so the values can
// be compared for equality with the buffer.
TEST(Processor, meterFollowsTheRenderedPeaks)
{
    PreparedProcessor f;
    EXPECT_EQ(f.processor->getMeterLevel(true, 0), 0.0f);
    f.midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    f.process(512);
    f.process(512);
    const float left = f.buffer.getMagnitude(0, 0, 512);
    const float right = f.buffer.getMagnitude(1, 0, 512);
    EXPECT_GT(left, 0.0f);
    EXPECT_EQ(f.processor->getMeterLevel(true, 0), left);
    EXPECT_EQ(f.processor->getMeterLevel(true, 1), right);
    // Channel numbers outside the range are clamped to the nearest one: 5 reads channel 1 and -3
    // reads channel 0.
    EXPECT_EQ(f.processor->getMeterLevel(true, 5), right);
    EXPECT_EQ(f.processor->getMeterLevel(true, -3), left);
    EXPECT_EQ(f.processor->getMeterLevel(false, 0), 0.0f);

    // The note is still held, yet an empty block has no peak. The meter must drop to zero instead
    // of keeping the level of the block before.
    f.process(0);
    EXPECT_EQ(f.processor->getMeterLevel(true, 0), 0.0f);
    EXPECT_EQ(f.processor->getMeterLevel(true, 1), 0.0f);
}

TEST(Processor, monoOutputMetersChannelZeroTwice)
{
    VelmorSynthAudioProcessor p;
    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    // The layout has to be set before prepareToPlay, so that the processor is prepared for the one
    // channel it will get.
    ASSERT_TRUE(p.setBusesLayout(mono));
    p.prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(1, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 48, 1.0f), 0);
    for (int i = 0; i < 4; ++i)
    {
        p.processBlock(buffer, midi);
        // The same buffer is passed each time. Without the clear, the note would be started again
        // in every block.
        midi.clear();
    }
    EXPECT_GT(p.getMeterLevel(true, 0), 0.0f);
    EXPECT_EQ(p.getMeterLevel(true, 0), p.getMeterLevel(true, 1));
    EXPECT_EQ(p.getMeterLevel(true, 0), buffer.getMagnitude(0, 0, 256));
}

TEST(Processor, onScreenKeyboardNotesArePlayed)
{
    PreparedProcessor f;
    f.processor->getKeyboardState().noteOn(1, 64, 0.9f);
    f.process(512);
    // The meter shows only the latest block, so this second one is what the check sees, after the
    // envelope has had 512 samples to rise.
    f.process(512);
    EXPECT_GT(f.processor->getMeterLevel(true, 0), 0.0f);
}

// Blocks without MIDI skip the keyboard's merge unless a key moved since the
// last one: a key let go between such blocks must still end its note, and the
// keyboard must still show the notes a block brings.
TEST(Processor, onScreenKeysReachTheEngineBetweenBlocksWithoutMidi)
{
    // Blocks of 32 samples last about 0.7 ms, far less than the default release of 300 ms. The
    // voice is therefore still in its release stage when it is checked right after the key is let
    // go.
    PreparedProcessor f(48000.0, 32);
    auto& keys = f.processor->getKeyboardState();
    const auto& display = f.processor->getEngine().displayState();
    const auto stage = [&] { return display.ampStage.load(); };

    keys.noteOn(1, 64, 0.9f);
    f.process(32);
    EXPECT_EQ(display.activeVoices.load(), 1);
    EXPECT_NE(stage(), static_cast<int>(VoiceEnvelope::releaseStage));
    // These blocks have neither MIDI nor key changes, so a change left over from the note-on
    // cannot be what makes the later note-off arrive.
    for (int i = 0; i < 20; ++i)
        f.process(32);
    keys.noteOff(1, 64, 0.0f);
    f.process(32);
    EXPECT_EQ(stage(), static_cast<int>(VoiceEnvelope::releaseStage));

    // From here on the other direction is tested: notes from the block's MIDI must show up in the
    // keyboard state.
    f.midi.addEvent(juce::MidiMessage::noteOn(1, 67, 0.8f), 3);
    f.process(32);
    EXPECT_TRUE(keys.isNoteOn(1, 67));
    f.midi.addEvent(juce::MidiMessage::noteOff(1, 67), 0);
    f.process(32);
    EXPECT_FALSE(keys.isNoteOn(1, 67));
}

TEST(Processor, silentBlocksLeaveTheMeterAtZero)
{
    PreparedProcessor f;
    f.buffer.clear();
    f.process(512);
    EXPECT_EQ(f.processor->getMeterLevel(true, 0), 0.0f);
}

// Renders block lengths from 0 to 4096 after announcing 64, at five sample rates, and then tries
// program numbers just outside the valid range. No note-off is sent, so the notes add up, and the
// output must still stay within full scale.
TEST(Processor, oddBlocksRatesAndProgramsGiveDefinedResults)
{
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        PreparedProcessor f(rate, 64);
        f.processor->prepareToPlay(rate, 64); // twice, as some hosts do
        f.midi.addEvent(juce::MidiMessage::noteOn(1, 72, 0.7f), 0);
        for (const int n : {0, 1, 7, 64, 1000, 4096}) // including more than announced
        {
            // The note sits on the last sample of the block, the position most easily lost. For an
            // empty block jmax gives 0 instead of -1.
            f.midi.addEvent(juce::MidiMessage::noteOn(1, 60 + n % 12, 0.5f), juce::jmax(0, n - 1));
            f.process(n);
            for (int c = 0; c < f.buffer.getNumChannels(); ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(std::isfinite(f.buffer.getSample(c, i)) &&
                                std::abs(f.buffer.getSample(c, i)) <= 1.0f)
                        << rate << " Hz, block " << n;
        }
    }

    VelmorSynthAudioProcessor p;
    const int before = p.getCurrentProgram();
    // -1 and getNumPrograms() are the first invalid numbers on either side. Both calls must leave
    // the current program as it was.
    p.setCurrentProgram(-1);
    p.setCurrentProgram(p.getNumPrograms());
    EXPECT_EQ(p.getCurrentProgram(), before);
    EXPECT_EQ(p.getProgramName(-1), "");
    EXPECT_EQ(p.getProgramName(p.getNumPrograms()), "");
    EXPECT_EQ(p.getProgramName(0), "Init");
}

TEST(Processor, processBlockAllocatesNothing)
{
    {
        // The counter itself must see an allocation, or a zero below proves nothing.
        testing_support::ScopedAllocationCount probe;
        auto heap = std::make_unique<int>(1);
        ASSERT_GE(probe.count(), 1u);
    }
    PreparedProcessor f(48000.0, 512);
    // Room for events is reserved before counting starts, so that growth of the test's own buffer
    // is not charged to the processor.
    f.midi.ensureSize(4096);
    f.process(512); // the first block may settle lazily created framework state
    testing_support::ScopedAllocationCount allocations;
    for (int block = 0; block < 200; ++block)
    {
        // Calls processBlock directly, so that only the processor's work is counted and not the
        // fixture's. No notes are sent: these 200 blocks measure the idle processor.
        f.processor->processBlock(f.buffer, f.midi);
        f.midi.clear();
    }
    EXPECT_EQ(allocations.count(), 0u);
}
