#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmor
{
// The framework's parameter state with its own periodic flush switched off for
// good. That flush writes the tree without the state lock and restarts its
// timer from inside its callback, so a stop issued from a host's thread while a
// callback is under way on the message thread would be undone; with the
// callback empty there is nothing to undo. StateGuard does the flushing.
class ParameterState : public juce::AudioProcessorValueTreeState
{
public:
    using juce::AudioProcessorValueTreeState::AudioProcessorValueTreeState;

private:
    // Overrides the framework's private timer callback (message thread).
    void timerCallback() override {}
};
} // namespace velmor
