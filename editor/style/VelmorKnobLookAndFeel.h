#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's one look-and-feel: a dark scheme for combo boxes, pop-up menus
// and slider text boxes, arc knobs, labels whose text shrinks until it fits,
// power-symbol toggles, and the embedded typefaces as the default font.
class VelmorKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VelmorKnobLookAndFeel();

    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
    // The value box of a slider; while it is edited its text shrinks as the
    // label's does, so the whole value shows as it is typed.
    juce::Label* createSliderTextBox(juce::Slider& slider) override;

    // The font height drawLabel settles on for this text in this width: steps of
    // 0.5 down from the label's font until the line fits, never below 9 (or the
    // given smallest height: a value being typed may shrink further).
    static float fittedLabelFontHeight(const juce::Font& font, const juce::String& text, float availableWidth,
                                       float smallestHeight = 9.0f);
};
