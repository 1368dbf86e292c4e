#pragma once

#include "SynthDisplay.h"

// The amplitude and filter envelopes as heard (easy macros applied), with a
// marker where the newest voice is on each.
class EnvelopeDisplay : public SynthDisplay
{
public:
    explicit EnvelopeDisplay(VelmorSynthAudioProcessor& processor);
    void paint(juce::Graphics& g) override;
    juce::String statusText() const override;
};
