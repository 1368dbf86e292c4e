#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The menu a right-click on a parameter's control opens: MIDI learn, forgetting
// the control's controller, resetting it to its default and keeping the
// mapping for new instances.
namespace control_menu
{
enum ItemId : int
{
    learnId = 1,
    forgetId = 2,
    resetId = 3,
    saveMappingId = 4
};

struct ControlState
{
    bool learning = false; // this control waits for a controller
    int controller = -1;   // the controller mapped to it, or -1
};

juce::PopupMenu create(const ControlState& state);
// The texts, as the menu shows them.
juce::String learnText();
juce::String forgetText(int controller);
juce::String resetText();
juce::String saveMappingText();
} // namespace control_menu
