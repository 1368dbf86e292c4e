#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Geometry of the section rows, in design units. Pure functions: the editor
// feeds them the weights of its controls and places components where they say.
namespace sections
{
struct SectionGeometry
{
    juce::Rectangle<int> bounds; // the panel
    juce::Rectangle<int> title;
    std::vector<juce::Rectangle<int>> items; // one per control, left to right
};

// The first row is a short one for the macros and the arpeggiator; the others
// share what is left of the area equally.
std::vector<juce::Rectangle<int>> rowAreas(juce::Rectangle<int> area, int numRows);

// weights[i] lists the relative widths of section i's controls.
std::vector<SectionGeometry> layoutRow(juce::Rectangle<int> area,
                                       const std::vector<std::vector<float>>& weights);
} // namespace sections
