#pragma once

#include "SynthDisplay.h"

// The filter's response at the set cutoff and, while a note plays, at the
// cutoff the newest voice has right now.
class FilterDisplay : public SynthDisplay
{
public:
    explicit FilterDisplay(VelmorSynthAudioProcessor& processor);
    void paint(juce::Graphics& g) override;
    juce::String statusText() const override;

private:
    // The cutoff as set, moved by the bright macro; the newest voice's cutoff (0: none).
    double setCutoff() const;
    double liveCutoff() const noexcept;
};
