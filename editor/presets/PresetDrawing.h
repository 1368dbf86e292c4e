#pragma once

#include "editor/controls/StarShape.h"
#include "presets/Character.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

// Drawing shared by the preset menu rows, the badge, the sound strip, the star
// button and the preset cards.

juce::Font presetFont(float height, bool bold);

// The amplitude envelope as a small filled curve on a dark tile.
void drawShapeIcon(juce::Graphics& g, juce::Rectangle<float> area, const character::Features& features,
                   juce::Colour colour);

// Pills, left to right, dropping the ones that do not fit; returns where they went.
std::vector<juce::Rectangle<float>> drawTagChips(juce::Graphics& g, juce::Rectangle<float> area,
                                                 const std::vector<character::Tag>& tags, float fontHeight);

namespace presetdrawing
{
// The corner points of the shape icon's curve: start, attack peak, end of decay,
// end of the sustain plateau, end of release.
std::array<juce::Point<float>, 5> shapeIconPoints(juce::Rectangle<float> area, const character::Features& f);

// Chip positions for labels of the given widths, as drawTagChips places them.
std::vector<juce::Rectangle<float>> chipLayout(juce::Rectangle<float> area,
                                               const std::vector<float>& labelWidths, float fontHeight);

// A chip's label colour: the tag colour lightened towards white.
juce::Colour chipTextColour(juce::Colour tagColour) noexcept;

// Width of a text in a font, as the layout code measures it.
float textWidth(const juce::Font& font, const juce::String& text);
} // namespace presetdrawing
