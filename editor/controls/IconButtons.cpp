/*
 * Draws the star and grid buttons, each as an icon on a shared rounded tile that changes colour
 * when highlighted.
 */
#include "IconButtons.h"

#include "StarShape.h"
#include "editor/style/Palette.h"

#include <algorithm>

namespace
{
// The tile both icon buttons sit on; returns its size.
juce::Point<float> paintTile(juce::Graphics& g, const juce::Component& c, bool highlighted)
{
    // Leaves 3 units free on each side; the clamp keeps a tiny button from giving a negative size.
    const auto w = (float)std::max(c.getWidth() - 6, 0);
    const auto h = (float)std::max(c.getHeight() - 6, 0);
    g.setColour(highlighted ? palette::iconButtonHighlighted : palette::iconButton);
    g.fillRoundedRectangle(3.0f, 3.0f, w, h, 4.0f);
    return {w, h};
}
} // namespace

void StarButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto tile = paintTile(g, *this, highlighted);
    const auto colour = isEnabled() ? palette::starEnabled : palette::starDisabled;
    // Five units inside the tile: a 30 x 30 button has a 24-unit tile and a 14-unit star starting
    // at 8.
    const juce::Rectangle<float> area(8.0f, 8.0f, std::max(tile.x - 10.0f, 0.0f),
                                      std::max(tile.y - 10.0f, 0.0f));
    drawStar(g, area, getToggleState(), colour);
}

void GridButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto tile = paintTile(g, *this, highlighted);
    // The grid spans 4 + 3 + 4 = 11 units, so 5.5 centres it: a 24-unit tile gives 9.5.
    const auto left = tile.x * 0.5f + 3.0f - 5.5f;
    const auto top = tile.y * 0.5f + 3.0f - 5.5f;
    g.setColour(palette::gridIcon);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            g.fillRoundedRectangle(left + 7.0f * (float)column, top + 7.0f * (float)row, 4.0f, 4.0f, 1.0f);
}
