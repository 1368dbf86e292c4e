#pragma once

#include "MeterBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Stereo peak meter with a held peak line and a readout of the louder held peak.
// Constructed with the processor, seen through its meter side.
class OutputMeter : public juce::Component
{
public:
    explicit OutputMeter(const MeterSource& source);

    // One editor tick: read both channels, move bars and peaks, repaint.
    void tick();
    void paint(juce::Graphics& g) override;

    const displays::MeterBallistics& ballistics() const noexcept { return state; }

private:
    const MeterSource& source;
    displays::MeterBallistics state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OutputMeter)
};
