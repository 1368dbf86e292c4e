/*
 * Works out window sizes and positions from plain numbers, with no stored state. The width leads:
 * a newly computed size takes its height from heightForWidth, so the design aspect holds to within
 * rounding. The minimum width is applied after the work area's limits and therefore wins over
 * them.
 */
#include "WindowSizing.h"

#include <algorithm>
#include <cmath>

namespace window_sizing
{
namespace
{
int roundToInt(double v) noexcept
{
    return (int)std::lround(v);
}

struct Share
{
    double width, height;
};

// How much of the work area the window may take: more when the user chose the size.
Share shareFor(bool userChosen) noexcept
{
    return userChosen ? Share{0.96, 0.9} : Share{0.7, 0.65};
}
} // namespace

int heightForWidth(int width) noexcept
{
    return roundToInt((double)designHeight * (double)width / (double)designWidth);
}

juce::Point<int> firstSize(double scale, bool scaleIsUsers,
                           std::optional<juce::Rectangle<int>> workArea) noexcept
{
    // Scale 1 on a 1920 x 1040 area, not chosen by the user: 1480 x 936 is cut to the width limit
    // 1344, whose height 850 still exceeds 676, so the width becomes 1069 and the result is 1069 x
    // 676.
    auto w = roundToInt(designWidth * scale);
    auto h = heightForWidth(w);

    if (workArea)
    {
        const auto share = shareFor(scaleIsUsers);
        const auto maxW = roundToInt(workArea->getWidth() * share.width);
        const auto maxH = roundToInt(workArea->getHeight() * share.height);
        if (w > maxW)
        {
            w = maxW;
            h = heightForWidth(maxW);
        }
        // Only the width is corrected here, because the return line derives the height again.
        if (h > maxH)
            w = roundToInt((double)maxH * designWidth / designHeight);
    }

    w = std::max(minimumWidth, w);
    return {w, heightForWidth(w)};
}

juce::Point<int> fitToDisplay(juce::Point<int> size, double effectiveScale, bool userChosen,
                              std::optional<juce::Rectangle<int>> workArea, juce::Point<int> chrome) noexcept
{
    if (!workArea || size.x <= 0 || size.y <= 0)
        return size;
    const auto e = effectiveScale > 0.0 ? effectiveScale : 1.0;
    const auto share = shareFor(userChosen);
    // The limits start in screen pixels and are divided by e to compare with the editor's own
    // size. With width 1920, a user's size, chrome 16 and e 1.5, the smaller of 1843.2 and 1904
    // gives 1228.8.
    const auto limitW =
        std::min(workArea->getWidth() * share.width, (double)(workArea->getWidth() - std::max(0, chrome.x))) /
        e;
    const auto limitH = std::min(workArea->getHeight() * share.height,
                                 (double)(workArea->getHeight() - std::max(0, chrome.y))) /
                        e;
    if (size.x <= limitW && size.y <= limitH)
        return size;
    // The smaller of the two ratios satisfies both limits.
    const auto fitted = roundToInt(std::min(limitH / size.y, limitW / size.x) * size.x);
    const auto w = std::max(minimumWidth, fitted);
    return {w, heightForWidth(w)};
}

juce::Point<int> shiftIntoArea(juce::Rectangle<int> outer, juce::Rectangle<int> workArea) noexcept
{
    const auto along = [](int start, int length, int areaStart, int areaLength)
    {
        // The far edge is corrected first and the near edge last, which lets the top-left corner
        // win. Start 1800 with length 300 in an area from 0 to 1920 gives 1620, a move of -180.
        if (start + length > areaStart + areaLength)
            start = areaStart + areaLength - length;
        return std::max(start, areaStart);
    };
    return {along(outer.getX(), outer.getWidth(), workArea.getX(), workArea.getWidth()) - outer.getX(),
            along(outer.getY(), outer.getHeight(), workArea.getY(), workArea.getHeight()) - outer.getY()};
}

std::optional<float> canvasScale(int width, int height) noexcept
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return std::min((float)height / (float)designHeight, (float)width / (float)designWidth);
}
} // namespace window_sizing
