#pragma once

#include <juce_graphics/juce_graphics.h>

// The five-pointed favourite star, first point straight up, centred in the
// largest square that fits the rectangle: filled, or outlined at alpha 0.7.
void drawStar(juce::Graphics& g, juce::Rectangle<float> area, bool filled, juce::Colour colour);
