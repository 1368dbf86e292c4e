#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VelmorSynthAudioProcessor;

// The arpeggiator's current pattern as a strip of cells, the playing step lit.
class ArpDisplay : public juce::Component
{
public:
    explicit ArpDisplay(VelmorSynthAudioProcessor& processor);
    void paint(juce::Graphics& g) override;

private:
    VelmorSynthAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ArpDisplay)
};
