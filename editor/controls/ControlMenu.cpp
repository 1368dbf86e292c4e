/*
 * Maps one control's learn flag and mapped controller to a pop-up menu: create() takes its wording
 * from the text functions and its result codes from ItemId.
 */
#include "ControlMenu.h"

namespace control_menu
{
juce::String learnText()
{
    return juce::String::fromUTF8("MIDI Learn（MIDIで割り当て）");
}

juce::String forgetText(int controller)
{
    return "Forget CC " + juce::String(controller) + juce::String::fromUTF8("（割り当てを解除）");
}

juce::String resetText()
{
    return juce::String::fromUTF8("Reset to default（初期値に戻す）");
}

juce::String saveMappingText()
{
    return juce::String::fromUTF8("Save mapping as default（この割り当てを既定にする）");
}

juce::PopupMenu create(const ControlState& state)
{
    juce::PopupMenu menu;
    // Ticked while waiting: choosing it again cancels the learn.
    menu.addItem(learnId, learnText(), true, state.learning);
    // Controller 0 is a real number, so only a negative value such as -1 leaves this item out.
    if (state.controller >= 0)
        menu.addItem(forgetId, forgetText(state.controller));
    menu.addItem(resetId, resetText());
    menu.addSeparator();
    menu.addItem(saveMappingId, saveMappingText());
    return menu;
}
} // namespace control_menu
