#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The size arithmetic of the scaled editor window, apart from any component so
// that it can be checked against the screens it is meant for.
namespace window_sizing
{
constexpr int designWidth = 1480;
constexpr int designHeight = 936;
constexpr int minimumWidth = designWidth / 2;
constexpr int minimumHeight = designHeight / 2;
constexpr int maximumWidth = designWidth * 13 / 10;
constexpr int maximumHeight = designHeight * 13 / 10;

// Height of the design aspect for a width.
int heightForWidth(int width) noexcept;

// The editor's first size for a scale: limited to a share of the main display's
// work area (a larger share when the scale is the user's own), never below the
// minimum width.
juce::Point<int> firstSize(double scale, bool scaleIsUsers,
                           std::optional<juce::Rectangle<int>> workArea) noexcept;

// The size that fits the window on its display. effectiveScale is the ratio of
// the editor's on-screen width to its own width (host and desktop scaling).
// Returns the size unchanged when it already fits or there is no display.
// chrome is what the editor's window adds around it on screen (a title bar and
// borders, in screen pixels): the whole window always fits the work area.
juce::Point<int> fitToDisplay(juce::Point<int> size, double effectiveScale, bool userChosen,
                              std::optional<juce::Rectangle<int>> workArea,
                              juce::Point<int> chrome = {}) noexcept;

// How far to move a window (its outer bounds, with title bar and borders) so
// that it lies inside the work area: up and left when it passes the bottom or
// the right edge, down and right when it passes the top or the left edge; the
// top-left corner wins for a window larger than the area.
juce::Point<int> shiftIntoArea(juce::Rectangle<int> outer, juce::Rectangle<int> workArea) noexcept;

// The uniform canvas scale for an editor size; nothing for an empty size.
std::optional<float> canvasScale(int width, int height) noexcept;
} // namespace window_sizing
