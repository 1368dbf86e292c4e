#pragma once

#include "../../synth/EngineDisplayState.h"
#include "../../synth/Units.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VelmorSynthAudioProcessor;

// The four easy macro amounts as fractions -1..1, the same record the engine uses.
using EasyAmounts = synth::units::MacroAmounts;

// Base of the live displays: a read-only panel with an accent strip, a title and
// a status text. Every paint recomputes everything from the parameter values and
// the engine's published values; nothing is kept between repaints (but the wave
// outline, which only the parameters change, is kept as an image).
class SynthDisplay : public juce::Component
{
public:
    SynthDisplay(VelmorSynthAudioProcessor& processor, juce::String title, juce::Colour accent);

    // The parameter's raw value, or the fallback when no parameter has that ID.
    float readParam(const juce::String& id, float fallback) const;
    EasyAmounts readEasyAmounts() const;
    // The text at the top right, from the current values.
    virtual juce::String statusText() const { return {}; }

protected:
    // Draws panel, strip, title and status; returns the content area.
    juce::Rectangle<float> drawFrame(juce::Graphics& g, const juce::String& status) const;
    // The area inside the frame, below the header.
    juce::Rectangle<float> contentArea() const;
    const EngineDisplayState& engineState() const noexcept;

    VelmorSynthAudioProcessor& processor;
    const juce::String title;
    const juce::Colour accent;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SynthDisplay)
};
