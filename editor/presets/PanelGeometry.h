#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Where everything of the preset panel goes, for a panel of a given size.
// Integer arithmetic throughout, as the panel lays out in whole pixels.
namespace presetpanel
{
struct Geometry
{
    juce::Rectangle<int> box;   // may be empty or inverted on a tiny panel
    juce::Rectangle<int> inner; // never negative in size
    int headerHeight = 0;
    int listWidth = 0;
    int gap = 0;
    juce::Rectangle<int> closeButton;
    std::vector<juce::Rectangle<int>> categoryButtons;
    juce::Rectangle<int> viewport;
    juce::Rectangle<int> nameEditor, saveButton, cancelButton;
    juce::Rectangle<int> divider;
};

Geometry layoutPanel(int width, int height, int numCategories);

struct CardGrid
{
    std::vector<juce::Rectangle<int>> cards;
    int containerWidth = 0;
    int containerHeight = 0;
};

constexpr int minimumContainerWidth = 120;
constexpr int cardHeight = 86;
constexpr int cardPitch = 96;

// Three columns of cards 86 high, rows 96 apart, in the viewport's content.
CardGrid layoutCards(int viewportWidth, int viewportHeight, int numCards);

// Card colour for the factory category at position c of the category list.
std::uint32_t categoryColour(int c) noexcept;

// Cards brighten while the pointer is over them.
std::uint32_t hoverShade(std::uint32_t argb) noexcept;

constexpr int deleteCornerSize = 34;
constexpr bool isInDeleteCorner(int cardWidth, int x, int y) noexcept
{
    return x > cardWidth - deleteCornerSize && y < deleteCornerSize;
}
} // namespace presetpanel
