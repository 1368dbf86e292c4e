/*
 * A rotary slider with a caption, bound to one parameter and able to be dimmed while that
 * parameter has no effect.
 */
#include "LabeledKnob.h"

#include "CellLayout.h"
#include "editor/style/Palette.h"

LabeledKnob::LabeledKnob(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                         const juce::String& caption, juce::Colour accent)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 62, 15);
    slider.setColour(juce::Slider::rotarySliderFillColourId, accent);
    addAndMakeVisible(slider);

    label.setText(caption, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, palette::captionText);
    label.setFont(juce::Font(11.0f, juce::Font::plain));
    addAndMakeVisible(label);

    // An unknown id leaves the slider without an attachment, so it still shows but drives no
    // parameter.
    if (auto* parameter = state.getParameter(parameterId))
        attachment = std::make_unique<juce::SliderParameterAttachment>(*parameter, slider, state.undoManager);
    // The attachment turns on a double-click reset to the default; these knobs have none.
    slider.setDoubleClickReturnValue(false, 0.0);
}

LabeledKnob::~LabeledKnob() = default;

void LabeledKnob::setDimmed(bool shouldBeDimmed)
{
    // The editor calls this on each tick, so an unchanged state returns early.
    if (shouldBeDimmed == dimmed)
        return;
    dimmed = shouldBeDimmed;
    slider.setEnabled(!dimmed);
    // The alpha applies to the whole component, so the caption fades with the knob.
    setAlpha(dimmed ? 0.45f : 1.0f);
}

void LabeledKnob::resized()
{
    const auto layout = knobCellLayout(getWidth(), getHeight());
    label.setBounds(layout.caption);
    slider.setBounds(layout.control);
}
