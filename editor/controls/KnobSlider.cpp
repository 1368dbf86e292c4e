/*
 * Hands each mouse event to juce::Slider unless isPopupMenu() holds, which on macOS includes a
 * ctrl-click; keep the test the same in the four handlers.
 */
#include "KnobSlider.h"

void KnobSlider::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        juce::Slider::mouseDown(e);
}

void KnobSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        juce::Slider::mouseDrag(e);
}

void KnobSlider::mouseUp(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        juce::Slider::mouseUp(e);
}

void KnobSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        juce::Slider::mouseDoubleClick(e);
}
