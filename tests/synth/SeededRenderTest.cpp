#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Renders a held chord on a program with unison, noise and the Random
// arpeggio, so that every generator in the engine shapes the output.
std::vector<float> renderChord(std::optional<juce::int64> seed)
{
    testing_support::PreparedProcessor p;
    if (seed)
        p.processor->setRandomSeed(*seed);
    testing_support::setParameter(*p.processor, "unison", 3.0f);
    testing_support::setParameter(*p.processor, "noise_level", 30.0f);
    for (const int note : {48, 52, 55})
        p.midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    std::vector<float> out;
    for (int block = 0; block < 20; ++block)
    {
        p.process(512);
        out.insert(out.end(), p.buffer.getReadPointer(0), p.buffer.getReadPointer(0) + 512);
    }
    return out;
}
} // namespace

TEST(SeededRender, sameSeedRepeatsSampleForSampleAndAnotherSeedDiffers)
{
    const auto first = renderChord(7);
    EXPECT_EQ(first, renderChord(7));
    EXPECT_NE(first, renderChord(8));
    EXPECT_NE(renderChord(std::nullopt), renderChord(std::nullopt));
}
