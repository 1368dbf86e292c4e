#pragma once

#include "presets/Character.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// One row of the preset menu: current-preset dot, name, favourite star, shape
// icon and up to three tags.
class PresetMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    PresetMenuItem(juce::String name, const character::Features& features, juce::Colour accent,
                   std::function<bool()> isCurrent, bool isFavourite);
    // Reads the features on first paint: a menu of thousands of user presets
    // then costs only the rows that are ever shown.
    using FeatureSource = std::function<character::Features()>;
    PresetMenuItem(juce::String name, FeatureSource features, juce::Colour accent,
                   std::function<bool()> isCurrent, bool isFavourite);

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;

    const juce::String& getName() const noexcept { return name; }
    const std::vector<character::Tag>& getTags();

private:
    void describe();

    FeatureSource featureSource;
    juce::String name;
    character::Features features;
    std::vector<character::Tag> tags;
    juce::Colour shapeColour;
    juce::Colour accent;
    std::function<bool()> isCurrent;
    bool isFavourite;
};
