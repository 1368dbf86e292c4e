#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A caption above a combo box. The cell is created empty; whoever builds the
// section fills the caption, the items and the attachment.
class ChoiceCell : public juce::Component
{
public:
    ChoiceCell();
    ~ChoiceCell() override;

    void resized() override;

    juce::Label label;
    juce::ComboBox comboBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChoiceCell)
};

// A caption above a text button, filled in the same way.
class ButtonCell : public juce::Component
{
public:
    ButtonCell();
    ~ButtonCell() override;

    void resized() override;

    juce::Label label;
    juce::TextButton button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonCell)
};
