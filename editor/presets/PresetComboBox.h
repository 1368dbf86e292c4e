#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset selector. Its popup ticks the selected row, and choosing the row
// that is already selected runs the change callback again, so a preset can be
// reloaded to discard edits.
class PresetComboBox : public juce::ComboBox
{
public:
    PresetComboBox();

    void showPopup() override;

    // What happens when the popup closes with a result; public so that tests can
    // drive a choice without opening a window.
    void menuFinished(int result);

    // A copy of the menu with the selected row ticked, as the popup shows it.
    juce::PopupMenu menuWithTick() const;

    // The part of the box, left to right, where the selected name is drawn: the
    // badge's pill and chips lie over the rest. Empty: the whole box.
    void setTextSpan(juce::Range<int> span);
    juce::Range<int> getTextSpan() const noexcept { return textSpan; }
    void resized() override;

private:
    juce::Range<int> textSpan;
};
