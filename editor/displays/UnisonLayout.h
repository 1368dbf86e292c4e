#pragma once

#include <juce_graphics/juce_graphics.h>

// Numbers behind the UNISON display: one dot per stacked voice, placed by its
// stereo position (x) and its detune (y, sharper is higher).
namespace displays
{
// Voice count from the "unison" choice index, 1..8.
int unisonVoices(float choiceIndex) noexcept;

// "1 voice", or "4 voices  ±20.0 ct".
juce::String unisonStatus(int voices, float detuneCents);

// Centre of dot i of n inside the content rectangle; width is 0..1.
juce::Point<float> unisonDot(int i, int voices, float width, float detuneCents,
                             juce::Rectangle<float> content) noexcept;
} // namespace displays
