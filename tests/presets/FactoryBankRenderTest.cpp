#include "ProcessorFixture.h"
#include "presets/FactoryBank.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::FakePlayHead;
using testing_support::PreparedProcessor;

// Every program, loaded as a host would, plays a held chord at velocity 100
// and must answer with finite, audible sound. The play head runs at 120 bpm so
// the arpeggiated programs have a beat grid to step on.
TEST(FactoryBankRender, everyProgramSoundsAndStaysFinite)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    const int heldBlocks = static_cast<int>(rate * 1.0) / block;
    const int tailBlocks = static_cast<int>(rate * 0.5) / block;

    for (int program = 0; program < getNumFactoryPresets(); ++program)
    {
        SCOPED_TRACE(getFactoryPresetName(program).toStdString());
        PreparedProcessor f(rate, block);
        FakePlayHead playHead;
        f.processor->setPlayHead(&playHead);
        f.processor->setCurrentProgram(program);

        float peak = 0.0f;
        bool finite = true;
        double beat = 0.0;
        for (int b = 0; b < heldBlocks + tailBlocks; ++b)
        {
            playHead.set(120.0, beat, true);
            beat += block / rate * 2.0;
            for (const int note : {48, 60, 64, 67})
            {
                if (b == 0)
                    f.midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
                if (b == heldBlocks)
                    f.midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            }
            f.process(block);
            for (int ch = 0; ch < f.buffer.getNumChannels(); ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const float s = f.buffer.getSample(ch, i);
                    finite = finite && std::isfinite(s);
                    peak = std::max(peak, std::abs(s));
                }
        }
        f.processor->setPlayHead(nullptr);
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 1.0e-3f); // -60 dBFS
    }
}
