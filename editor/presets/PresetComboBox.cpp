/*
 * Runs the box's popup from a ticked copy of its menu instead of the base class's own popup.
 * showPopup opens it asynchronously, and menuFinished turns the result into a new selection or a
 * repeated change callback. Separately, resized confines the label to the stored text span.
 */
#include "PresetComboBox.h"

PresetComboBox::PresetComboBox()
{
    setJustificationType(juce::Justification::centred);
    setTextWhenNothingSelected(juce::String::fromUTF8("\xe2\x80\x94"));
}

juce::PopupMenu PresetComboBox::menuWithTick() const
{
    auto menu = *const_cast<PresetComboBox*>(this)->getRootMenu();
    const int selected = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        auto& item = it.getItem();
        // ID 0 marks rows such as separators and submenu parents; getSelectedId also gives 0 when
        // nothing is selected, so without the check they would be ticked.
        if (item.itemID != 0)
            item.isTicked = item.itemID == selected;
    }
    return menu;
}

void PresetComboBox::showPopup()
{
    auto options = juce::PopupMenu::Options().withTargetComponent(this);
    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*>(child))
            options = getLookAndFeel().getOptionsForComboBoxPopupMenu(*this, *textLabel);

    // The box may be deleted while the menu is open; the pointer then reads null.
    juce::Component::SafePointer<PresetComboBox> safe(this);
    menuWithTick().showMenuAsync(options,
                                 [safe](int result)
                                 {
                                     if (safe != nullptr)
                                         safe->menuFinished(result);
                                 });
}

void PresetComboBox::menuFinished(int result)
{
    // The base class only clears its menu-active state from its own popup;
    // hidePopup does that for this one.
    hidePopup();
    repaint();
    if (result == 0)
        return;
    // setSelectedId stays silent for an unchanged ID, so onChange is called directly.
    if (result == getSelectedId())
    {
        if (onChange != nullptr)
            onChange();
        return;
    }
    setSelectedId(result, juce::sendNotificationSync);
}

void PresetComboBox::setTextSpan(juce::Range<int> span)
{
    if (span == textSpan)
        return;
    textSpan = span;
    resized();
}

void PresetComboBox::resized()
{
    // The base layout comes first, as it would overwrite the span; a span of 30 to 110 gives x 30,
    // width 80.
    juce::ComboBox::resized();
    if (textSpan.isEmpty())
        return;
    // The label shrinks its text to fit and cuts it with an ellipsis beyond that.
    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*>(child))
            textLabel->setBounds(textSpan.getStart(), textLabel->getY(), textSpan.getLength(),
                                 textLabel->getHeight());
}
