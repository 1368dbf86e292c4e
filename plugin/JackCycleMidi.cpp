/*
 * Lends out one cycle's MIDI buffer by pointer and deals it out in consecutive slices: beginCycle
 * rewinds and publishes it, takeBlock advances through it, endCycle withdraws it.
 */
#include "JackCycleMidi.h"

namespace velmor
{
void JackCycleMidi::beginCycle(const juce::MidiBuffer& events) noexcept
{
    position = 0;
    cycle.store(&events, std::memory_order_release);
}

void JackCycleMidi::endCycle() noexcept
{
    cycle.store(nullptr, std::memory_order_release);
}

bool JackCycleMidi::hasEvents() const noexcept
{
    const auto* events = cycle.load(std::memory_order_acquire);
    return events != nullptr && !events->isEmpty();
}

void JackCycleMidi::takeBlock(juce::MidiBuffer& into, int numSamples) noexcept
{
    const auto* events = cycle.load(std::memory_order_acquire);
    if (events == nullptr || numSamples <= 0)
        return;
    const int start = position;
    position += numSamples;
    // With 256-frame blocks the second one starts at 256, so an event at frame 300 lands at offset
    // 44.
    into.addEvents(*events, start, numSamples, -start);
}

JackCycleMidi& standaloneJackMidi() noexcept
{
    static JackCycleMidi instance;
    return instance;
}
} // namespace velmor
