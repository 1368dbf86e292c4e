#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The knob's slider. A right-click belongs to the control's menu: the slider
// would take its press for the start of a drag and tell the host a gesture
// began (a host writing touch automation records one) and open an undo
// transaction, so it lets such a press, and its drag and release, go by.
class KnobSlider : public juce::Slider
{
public:
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
};
