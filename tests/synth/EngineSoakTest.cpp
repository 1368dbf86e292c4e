// Random MIDI and random parameter values, block after block, at every block
// size from 1 to 8192 and rates from 22050 to 192000 Hz: the output stays
// finite, inside the soft clipper's ceiling, and the audio thread allocates
// nothing.
#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::ScopedAllocationCount;

namespace
{
// Notes on and off take two of the eight cases each, so each makes up a quarter of the events; the
// other four kinds get an eighth each. Channel and note are drawn before the switch, so every kind
// uses up those two draws.
juce::MidiMessage randomEvent(juce::Random& rnd)
{
    const int channel = 1 + rnd.nextInt(16);
    const int note = rnd.nextInt(128);
    switch (rnd.nextInt(8))
    {
    case 0:
    case 1:
        return juce::MidiMessage::noteOn(channel, note, static_cast<juce::uint8>(rnd.nextInt(128))); // 0 too
    case 2:
    case 3:
        return juce::MidiMessage::noteOff(channel, note); // often without a note-on
    case 4:
        // Half of the bends sit exactly at one end of the 14-bit range.
        return juce::MidiMessage::pitchWheel(channel, rnd.nextBool() ? (rnd.nextBool() ? 0 : 16383)
                                                                     : rnd.nextInt(16384));
    case 5:
        return juce::MidiMessage::controllerEvent(channel, 64, rnd.nextBool() ? 127 : 0);
    case 6:
        return juce::MidiMessage::controllerEvent(channel, 1, rnd.nextBool() ? 127 : rnd.nextInt(128));
    default:
    {
        static constexpr int controllers[] = {7, 10, 11, 66, 67, 120, 121, 123};
        return juce::MidiMessage::controllerEvent(channel, controllers[rnd.nextInt(8)], rnd.nextInt(128));
    }
    }
}

// Never returns 0, because the caller draws event positions with nextInt(n), and never more than
// the 8192 announced to prepareToPlay. Half of the draws give 32 to 1055 samples; the rest favour
// tiny blocks and the exact limits.
int randomBlockSize(juce::Random& rnd)
{
    switch (rnd.nextInt(6))
    {
    case 0:
        return 1 + rnd.nextInt(8);
    case 1:
        return rnd.nextBool() ? 1 : 8192;
    case 2:
        return 1 + rnd.nextInt(8192);
    default:
        return 32 + rnd.nextInt(1024);
    }
}

// A random quarter of the parameters, the arpeggiator switch included, get a
// random normalised value, with a bias to the ends of the range where faults hide.
void randomiseParameters(VelmorSynthAudioProcessor& p, juce::Random& rnd)
{
    for (int i = 0; i < velmor::param::count; ++i)
    {
        const auto index = static_cast<velmor::param::Index>(i);
        if (rnd.nextInt(4) != 0)
            continue;
        // A third of the chosen parameters land on an end, so each end comes up one time in six.
        const float v = rnd.nextInt(3) == 0 ? (rnd.nextBool() ? 0.0f : 1.0f) : rnd.nextFloat();
        p.getParameterState().getParameter(velmor::param::id(index))->setValueNotifyingHost(v);
    }
}

TEST(EngineSoak, randomMidiAndParametersStayBoundedWithoutAllocation)
{
    constexpr int maxBlock = 8192;
    // The fixed seed makes a failure repeatable. All rates and layouts share this generator, so
    // adding or removing one draw changes everything after it.
    juce::Random rnd(20261222);
    juce::MidiBuffer midi;
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (const int channels : {2, 1})
        {
            VelmorSynthAudioProcessor p;
            p.setRateAndBufferSizeDetails(rate, maxBlock);
            p.prepareToPlay(rate, maxBlock);
            juce::AudioBuffer<float> buffer(channels, maxBlock);
            // Stereo runs for 18 seconds of audio and mono for 6: at 48000 Hz that is 864000 and
            // 288000 samples. The last block may overshoot.
            const auto total = static_cast<juce::int64>(rate * (channels == 2 ? 18.0 : 6.0));
            std::size_t allocations = 0;
            float loudest = 0.0f;
            bool finite = true;
            for (juce::int64 done = 0; done < total;)
            {
                const int n = randomBlockSize(rnd);
                randomiseParameters(p, rnd);
                midi.clear();
                // About one block in fifty gets a flood of 3000 events, which in a one-sample
                // block all share position 0.
                const int events = rnd.nextInt(50) == 0 ? 3000 : rnd.nextInt(12);
                for (int e = 0; e < events; ++e)
                    midi.addEvent(randomEvent(rnd), rnd.nextInt(n));
                // The last argument keeps the storage allocated at maxBlock, so changing size
                // costs no reallocation. The buffer is not cleared between blocks.
                buffer.setSize(channels, n, false, false, true);
                {
                    // The inner scope ends the count right after processBlock; parameter changes
                    // and filling the MIDI buffer stay outside it.
                    const ScopedAllocationCount count;
                    p.processBlock(buffer, midi);
                    allocations += count.count();
                }
                for (int c = 0; c < channels; ++c)
                {
                    const float* d = buffer.getReadPointer(c);
                    for (int i = 0; i < n; ++i)
                    {
                        // NaN needs its own flag: std::max keeps the old loudest when compared
                        // with NaN, so the ceiling check alone would miss it.
                        finite = finite && std::isfinite(d[i]);
                        loudest = std::max(loudest, std::abs(d[i]));
                    }
                }
                done += n;
            }
            EXPECT_TRUE(finite) << rate << " Hz, " << channels << " ch";
            EXPECT_LE(loudest, 0.97f) << rate << " Hz, " << channels << " ch";
            EXPECT_GT(loudest, 0.0f) << rate << " Hz, " << channels << " ch";
            EXPECT_EQ(allocations, 0u) << rate << " Hz, " << channels << " ch";
        }
}
// Blocks of 0 samples and blocks longer than announced play on.
TEST(EngineSoak, oddBlockSizesAfterASmallAnnouncement)
{
    testing_support::PreparedProcessor rig(44100.0, 256);
    rig.midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.9f), 0);
    testing_support::setParameter(*rig.processor, "reverb_mix", 60.0f);
    testing_support::setParameter(*rig.processor, "delay_mix", 60.0f);
    // The rig announced 256 samples, so 10000 and 20000 are far over; the closing 256 checks that
    // normal blocks still work afterwards.
    for (const int n : {0, 1, 10000, 0, 3, 20000, 256})
    {
        rig.process(n);
        // The comparison is written as <= inside ASSERT_TRUE so that NaN fails it too. A
        // zero-sample block has nothing to check and only has to return.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(std::abs(rig.buffer.getSample(c, i)) <= 0.97f) << n;
    }
    // Silence would pass every sample check above, so the meter must show a level as well.
    EXPECT_GT(rig.processor->getMeterLevel(true, 0), 0.0f);
}
} // namespace
