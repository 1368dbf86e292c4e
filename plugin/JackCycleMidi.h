#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace velmor
{
// The MIDI that reached the Standalone's JACK input port in the current JACK
// cycle, handed from the JACK backend's process callback to processBlock. Both
// run on JACK's process thread, one after the other within the cycle, so the
// events keep their frame offsets: a cycle played as several blocks gets each
// block's share, shifted to the block's start.
class JackCycleMidi
{
public:
    // The MIDI bytes one cycle may carry (each event takes its own bytes and
    // six more); events beyond are dropped rather than allocated for.
    static constexpr int cycleBytes = 16384;

    // Process thread, before the cycle's audio callback. `events` holds the
    // cycle's events at their frame offsets and stays valid until endCycle.
    void beginCycle(const juce::MidiBuffer& events) noexcept;
    void endCycle() noexcept;

    // Whether the cycle being played brought any events: blocks of a cycle
    // without any, and blocks outside JACK's cycles, need no merging.
    bool hasEvents() const noexcept;

    // processBlock: adds the events that fall within the next `numSamples`
    // frames of the cycle to `into`, at offsets from the block's start, and
    // moves on by that many frames. `into` must have room for cycleBytes more.
    void takeBlock(juce::MidiBuffer& into, int numSamples) noexcept;

private:
    std::atomic<const juce::MidiBuffer*> cycle{nullptr};
    int position = 0;
};

// The one instance the Standalone's JACK client feeds (nothing feeds it in the
// plug-in formats, which open no audio device).
JackCycleMidi& standaloneJackMidi() noexcept;
} // namespace velmor
