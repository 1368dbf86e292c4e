#pragma once

#include <juce_graphics/juce_graphics.h>

// The displays' fonts: the default typeface (the look-and-feel supplies it) at a
// height in design units.
namespace displays
{
inline juce::Font plainFont(float height)
{
    return juce::Font(height, juce::Font::plain);
}
inline juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}
} // namespace displays
