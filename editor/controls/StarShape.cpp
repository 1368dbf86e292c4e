/*
 * Draws one five-pointed star as a path, either filled solid or stroked as a faint outline.
 */
#include "StarShape.h"

#include <algorithm>

void drawStar(juce::Graphics& g, juce::Rectangle<float> area, bool filled, juce::Colour colour)
{
    const auto s = std::min(area.getWidth(), area.getHeight());
    juce::Path star;
    // The outer radius is half the shorter side: 20 by 30 gives radii 4.4 and 10.
    star.addStar(area.getCentre(), 5, 0.22f * s, 0.5f * s);
    if (filled)
    {
        g.setColour(colour);
        g.fillPath(star);
        return;
    }
    g.setColour(colour.withAlpha((juce::uint8)0xb2));
    g.strokePath(star, juce::PathStrokeType(1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
