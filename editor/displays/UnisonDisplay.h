#pragma once

#include "SynthDisplay.h"

// The stacked unison voices: stereo position across, detune up and down.
class UnisonDisplay : public SynthDisplay
{
public:
    explicit UnisonDisplay(VelmorSynthAudioProcessor& processor);
    void paint(juce::Graphics& g) override;
    juce::String statusText() const override;
};
