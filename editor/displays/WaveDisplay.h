#pragma once

#include "SynthDisplay.h"

// Two cycles of the oscillator mix: both oscillators, the sub and the noise.
class WaveDisplay : public SynthDisplay
{
public:
    explicit WaveDisplay(VelmorSynthAudioProcessor& processor);
    void paint(juce::Graphics& g) override;
};
