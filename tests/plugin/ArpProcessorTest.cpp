#include "AllocationCounter.h"
#include "MidiCapture.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <random>

using testing_support::FakePlayHead;
using testing_support::MidiRecord;
using testing_support::noteOnNotes;
using testing_support::noteOnTimes;
using testing_support::PreparedProcessor;
using testing_support::setParameter;

namespace
{
constexpr int blockSize = 512;

// A processor with a play head, run block by block while the MIDI that reaches
// the engine is captured on an absolute timeline.
struct ArpProcessor : PreparedProcessor
{
    ArpProcessor() : PreparedProcessor(48000.0, blockSize)
    {
        processor->setPlayHead(&playHead);
        // Hosts hand over buffers with room reserved; so does this one.
        midi.ensureSize(4096);
    }

    void setArp(int mode, int rate, int octavesIndex, float gatePercent)
    {
        setParameter(*processor, "arp_on", 1.0f);
        setParameter(*processor, "arp_mode", static_cast<float>(mode));
        setParameter(*processor, "arp_rate", static_cast<float>(rate));
        setParameter(*processor, "arp_octaves", static_cast<float>(octavesIndex));
        setParameter(*processor, "arp_gate", gatePercent);
    }

    void block(double bpm, bool playing)
    {
        playHead.set(bpm, now * bpm / 60.0 / 48000.0, playing);
        processor->processBlock(buffer, midi);
        testing_support::capture(midi, now, out);
        midi.clear();
        now += blockSize;
    }

    FakePlayHead playHead;
    std::int64_t now = 0;
    std::vector<MidiRecord> out;
};
} // namespace

TEST(ArpProcessor, arpPresetAt120BpmPlaysOnTheSixteenthGrid)
{
    // Up over two octaves in sixteenths with a 60 % gate, transport running from beat 0.
    ArpProcessor p;
    p.setArp(0, 3, 1, 60.0f);
    for (int note : {60, 64, 67})
        p.midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    while (p.now + blockSize <= 8 * 6000)
        p.block(120.0, true);

    EXPECT_EQ(noteOnTimes(p.out),
              (std::vector<std::int64_t>{0, 6000, 12000, 18000, 24000, 30000, 36000, 42000}));
    EXPECT_EQ(noteOnNotes(p.out), (std::vector<int>{60, 64, 67, 72, 76, 79, 60, 64}));
    std::vector<std::int64_t> offs;
    for (const auto& e : p.out)
        if (e.isNoteOff())
            offs.push_back(e.sample);
    EXPECT_EQ(offs, (std::vector<std::int64_t>{3600, 9600, 15600, 21600, 27600, 33600, 39600, 45600}));
    EXPECT_EQ(p.processor->getArpeggiator().publishedSteps(), 6);
}

TEST(ArpProcessor, stoppedTransportRunsOnTheStoredTempoFromTheKey)
{
    ArpProcessor p;
    p.setArp(0, 0, 0, 60.0f); // quarter notes
    p.block(150.0, false);    // tempo reported while stopped: 24000 * 120 / 150 = 19200 samples a step
    p.midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 100);
    while (p.now < 3 * 19200)
    {
        p.playHead.position.reset(); // later blocks carry no position at all
        p.processor->processBlock(p.buffer, p.midi);
        testing_support::capture(p.midi, p.now, p.out);
        p.midi.clear();
        p.now += blockSize;
    }
    EXPECT_EQ(noteOnTimes(p.out),
              (std::vector<std::int64_t>{512 + 100, 512 + 100 + 19200, 512 + 100 + 38400}));
}

TEST(ArpProcessor, playingWithTheArpeggiatorAllocatesNothing)
{
    ArpProcessor p;
    p.setArp(2, 3, 3, 60.0f);
    std::mt19937 gen(7);
    std::size_t allocations = 0;
    for (int block = 0; block < 600; ++block)
    {
        // Parameter edits arrive from the message thread; only the block is counted.
        if (block % 10 == 5)
        {
            setParameter(*p.processor, "arp_mode", static_cast<float>(gen() % 5));
            setParameter(*p.processor, "arp_octaves", static_cast<float>(gen() % 4));
            setParameter(*p.processor, "arp_rate", static_cast<float>(gen() % 6));
            setParameter(*p.processor, "arp_gate", static_cast<float>(5 + gen() % 96));
        }
        if (block % 40 == 0)
            for (int k = 0; k < 6; ++k)
                p.midi.addEvent(juce::MidiMessage::noteOn(1, 36 + static_cast<int>(gen() % 80), 0.7f),
                                static_cast<int>(gen() % blockSize));
        if (block % 40 == 30)
            p.midi.addEvent(juce::MidiMessage::allNotesOff(1), 3);
        if (block % 40 == 31)
            for (int note = 36; note < 116; ++note)
                p.midi.addEvent(juce::MidiMessage::noteOff(1, note), 5);
        if (block == 300)
            setParameter(*p.processor, "arp_on", 0.0f);
        if (block == 320)
            setParameter(*p.processor, "arp_on", 1.0f);

        p.playHead.set(128.0, p.now * 128.0 / 60.0 / 48000.0, block < 450);
        {
            const testing_support::ScopedAllocationCount count;
            p.processor->processBlock(p.buffer, p.midi);
            allocations += count.count();
        }
        p.midi.clear();
        p.now += blockSize;
    }
    EXPECT_EQ(allocations, 0u);
}

namespace
{
// Short, dry pluck: every step starts from silence and has faded before the next.
void setPluck(ArpProcessor& p)
{
    setParameter(*p.processor, "a_attack", 0.0f);
    setParameter(*p.processor, "a_sustain", 100.0f);
    setParameter(*p.processor, "a_release", 1.0f);
}

std::vector<float> renderLeft(ArpProcessor& p, std::int64_t length, bool playing)
{
    std::vector<float> left;
    while (p.now + blockSize <= length)
    {
        p.block(120.0, playing);
        const float* d = p.buffer.getReadPointer(0);
        left.insert(left.end(), d, d + blockSize);
    }
    return left;
}

// Samples where the signal rises above the threshold after at least minGap quiet samples.
std::vector<std::int64_t> audioOnsets(const std::vector<float>& x, float threshold, int minGap)
{
    std::vector<std::int64_t> onsets;
    int quiet = minGap;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (std::abs(x[i]) > threshold)
        {
            if (quiet >= minGap)
                onsets.push_back(static_cast<std::int64_t>(i));
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return onsets;
}
} // namespace

TEST(ArpProcessor, renderedStepsStartOnTheSixteenthGrid)
{
    ArpProcessor p;
    setPluck(p);
    p.setArp(0, 3, 1, 5.0f); // Up, 1/16, two octaves, 5 % gate
    for (int note : {60, 64, 67})
        p.midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    const auto left = renderLeft(p, 8 * 6000, true);

    const auto onsets = audioOnsets(left, 1.0e-3f, 2000);
    ASSERT_EQ(onsets.size(), 8u);
    for (size_t k = 0; k < onsets.size(); ++k)
    {
        // The oscillator may start at a zero crossing, so allow a few samples.
        EXPECT_GE(onsets[k], static_cast<std::int64_t>(k) * 6000) << k;
        EXPECT_LE(onsets[k], static_cast<std::int64_t>(k) * 6000 + 8) << k;
    }
}

TEST(ArpProcessor, switchingOnReleasesVoicesStartedWithoutIt)
{
    ArpProcessor p;
    setPluck(p);
    p.midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    renderLeft(p, 10 * blockSize, false);
    ASSERT_GT(p.buffer.getMagnitude(0, 0, blockSize), 0.01f);

    // Its note-off would now be swallowed by the arpeggiator, so the voice
    // must end when the arpeggiator comes on.
    setParameter(*p.processor, "arp_on", 1.0f);
    renderLeft(p, 20 * blockSize, false);
    p.midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    renderLeft(p, 22 * blockSize, false);
    EXPECT_EQ(p.buffer.getMagnitude(0, 0, blockSize), 0.0f);
}
