#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The favourite star of the top bar: an outline star when off, filled when on,
// grey when disabled.
class StarButton : public juce::Button
{
public:
    explicit StarButton(const juce::String& name = "favourite") : juce::Button(name) {}

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};

// The button that opens the preset panel: a 2 x 2 grid of squares.
class GridButton : public juce::Button
{
public:
    explicit GridButton(const juce::String& name = "presets") : juce::Button(name) {}

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
};
