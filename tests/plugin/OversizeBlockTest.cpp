#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;

namespace
{
struct Rig
{
    explicit Rig(int preparedSize) : prepared(48000.0, preparedSize)
    {
        // Room for the largest block, so that only the processor can allocate.
        prepared.buffer.setSize(2, 20000);
        prepared.midi.ensureSize(4096);
        auto& p = *prepared.processor;
        p.setPlayHead(&playHead);
        p.setRandomSeed(11);
        for (const auto& [id, value] : {std::pair<const char*, float>{"reverb_mix", 40.0f},
                                        {"delay_mix", 30.0f},
                                        {"chorus_mix", 50.0f},
                                        {"lfo_cutoff", 12.0f},
                                        {"arp_on", 1.0f}})
            setParameter(p, id, value);
    }

    // Renders `length` samples as one block at `beat` of a playing transport at
    // 120 bpm; `notes` are (sample, note) in it.
    void render(int length, double beat, const std::vector<std::pair<int, int>>& notes,
                std::vector<float>& out)
    {
        playHead.set(120.0, beat, true);
        for (const auto& [at, note] : notes)
            prepared.midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), at);
        const ScopedAllocationCount count;
        prepared.process(length);
        allocations += count.count();
        for (int i = 0; i < length; ++i)
            out.push_back(prepared.buffer.getSample(0, i) + 0.5f * prepared.buffer.getSample(1, i));
    }

    FakePlayHead playHead;
    PreparedProcessor prepared;
    size_t allocations = 0;
};
} // namespace

// A host that sends more samples than it announced gets exactly what a host
// sending the announced size would get, without a single allocation. The
// arpeggiator follows the host's beat grid, so each piece must know its beat.
TEST(OversizeBlocks, renderInPiecesOfThePreparedSize)
{
    struct Case
    {
        int prepared;
        int sent;
    };
    for (const auto c : {Case{512, 2048}, Case{64, 1000}, Case{256, 20000}})
    {
        Rig announced(c.prepared), oversize(c.prepared);
        std::vector<float> expected, actual;
        announced.render(c.prepared, 0.0, {}, expected);
        oversize.render(c.prepared, 0.0, {}, actual);
        const auto beatAt = [](int sample) { return sample / 48000.0 * 120.0 / 60.0; };

        const std::vector<std::pair<int, int>> notes{{0, 60}, {c.sent / 3, 64}, {c.sent - 1, 67}};
        oversize.allocations = 0;
        for (int block = 0; block < 3; ++block)
            oversize.render(c.sent, beatAt(c.prepared + block * c.sent),
                            block == 0 ? notes : std::vector<std::pair<int, int>>{}, actual);

        for (int block = 0; block < 3; ++block)
            for (int start = 0; start < c.sent; start += c.prepared)
            {
                std::vector<std::pair<int, int>> piece;
                for (const auto& [at, note] : notes)
                    if (block == 0 && at >= start && at < start + c.prepared)
                        piece.emplace_back(at - start, note);
                announced.render(juce::jmin(c.prepared, c.sent - start),
                                 beatAt(c.prepared + block * c.sent) + beatAt(start), piece, expected);
            }

        EXPECT_EQ(oversize.allocations, 0u) << c.sent;
        ASSERT_EQ(actual.size(), expected.size());
        size_t differing = 0;
        for (size_t i = 0; i < actual.size(); ++i)
            differing += actual[i] != expected[i] ? 1u : 0u;
        EXPECT_EQ(differing, 0u) << c.prepared << " announced, " << c.sent << " sent";
        EXPECT_GT(*std::max_element(actual.begin(), actual.end()), 0.01f);
    }
}

// The VST3 wrapper passes on up to about 121 KiB of MIDI in one block (every
// hidden controller moving several times, and the host's notes). Whatever the
// processor builds from such a block, the arpeggiator's output and the pieces
// of a block longer than announced, fits the room reserved in prepare.
TEST(OversizeBlocks, aFullBlockOfControllerEventsAllocatesNothing)
{
    struct Case
    {
        bool arpeggiator;
        int sent; // samples, against 512 announced
    };
    constexpr int events = 13000; // about 117 KiB at 9 bytes each
    for (const auto c : {Case{true, 512}, Case{false, 2048}, Case{true, 2048}})
    {
        Rig rig(512);
        setParameter(*rig.prepared.processor, "arp_on", c.arpeggiator ? 1.0f : 0.0f);
        std::vector<float> out;
        rig.render(512, 0.0, {{0, 60}}, out); // settles the arpeggiator's switch
        rig.prepared.midi.ensureSize(events * 9 + 4096);
        for (int i = 0; i < events; ++i)
            rig.prepared.midi.addEvent(juce::MidiMessage::controllerEvent(1 + i % 16, i % 120, i % 128),
                                       i * c.sent / events);
        rig.allocations = 0;
        rig.render(c.sent, 0.5, {}, out);
        EXPECT_EQ(rig.allocations, 0u)
            << (c.arpeggiator ? "arpeggiator on, " : "arpeggiator off, ") << c.sent;
    }
}
