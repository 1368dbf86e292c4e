#pragma once

#include "KnobSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A rotary knob with its caption above and its value box below, bound to one
// parameter through the framework's attachment (with undo). A knob whose
// parameter does not exist turns freely and changes nothing.
class LabeledKnob : public juce::Component
{
public:
    LabeledKnob(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                const juce::String& caption, juce::Colour accent);
    ~LabeledKnob() override;

    // Greys the knob out (alpha 0.45) and stops it responding; a call with the
    // state it already has does nothing.
    void setDimmed(bool shouldBeDimmed);
    bool isDimmed() const noexcept { return dimmed; }

    juce::Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }
    bool isAttached() const noexcept { return attachment != nullptr; }

    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    KnobSlider slider;
    juce::Label label;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    bool dimmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LabeledKnob)
};
