/*
 * Splits an area into rows and a row into panels, titles and control slots, using whole units.
 * rowAreas cuts the area from top to bottom; layoutRow then takes one of those rows and divides
 * its width by weight. Both let the last piece take what remains, so rounding leftovers end up
 * there and not as a strip at the edge.
 */
#include "SectionLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sections
{
namespace
{
constexpr int firstRowHeight = 128;
constexpr int rowGap = 6;
constexpr int sectionGap = 6;
constexpr int sideMargin = 8; // left and right inside a panel
constexpr int topMargin = 6;
constexpr int titleHeight = 20;

// Halves go to the even neighbour, so a row never drifts by accumulated .5s.
int roundEven(float v) noexcept
{
    return static_cast<int>(std::nearbyint(v));
}

float sum(const std::vector<float>& w) noexcept
{
    return std::accumulate(w.begin(), w.end(), 0.0f);
}
} // namespace

std::vector<juce::Rectangle<int>> rowAreas(juce::Rectangle<int> area, int numRows)
{
    std::vector<juce::Rectangle<int>> rows;
    if (numRows <= 0)
        return rows;

    rows.push_back(area.withHeight(std::min(firstRowHeight, area.getHeight())));
    if (numRows == 1)
        return rows;

    auto rest = area.withTrimmedTop(std::min(firstRowHeight + rowGap, area.getHeight()));
    const int m = std::max(1, numRows - 1);
    // m rows have m - 1 gaps between them. For an area 600 high with 4 rows, 466 is left after the
    // first row and its gap, so the height is (466 - 18 + 6) / 3 = 151, and the last row takes the
    // remaining 152.
    const int rowHeight = (rest.getHeight() - rowGap * m + rowGap) / m;
    for (int r = 1; r < numRows; ++r)
    {
        const int h = r == numRows - 1 ? rest.getHeight() : std::min(rowHeight, rest.getHeight());
        rows.push_back(rest.removeFromTop(h));
        rest.removeFromTop(std::min(rowGap, rest.getHeight()));
    }
    return rows;
}

std::vector<SectionGeometry> layoutRow(juce::Rectangle<int> area,
                                       const std::vector<std::vector<float>>& weights)
{
    const int n = static_cast<int>(weights.size());
    float total = 0.0f;
    for (const auto& w : weights)
        total += sum(w);

    // Design units per unit of weight, after each panel's margins and the gaps.
    const float c = static_cast<float>(area.getWidth() - (2 * sideMargin + sectionGap) * n + sectionGap) /
                    std::max(total, 1.0f);

    std::vector<SectionGeometry> out;
    out.reserve(weights.size());
    for (int i = 0; i < n; ++i)
    {
        // With a width of 438 and two sections of weights {1, 1}, c is (438 - 44 + 6) / 4 = 100,
        // so each panel is 200 + 16 = 216 wide and the 6-unit gap completes the row.
        const int natural = roundEven(c * sum(weights[(size_t)i])) + 2 * sideMargin;
        const int w = i == n - 1 ? area.getWidth() : std::min(natural, area.getWidth());

        SectionGeometry g;
        g.bounds = area.removeFromLeft(w);
        area.removeFromLeft(std::min(sectionGap, area.getWidth()));

        const int x = g.bounds.getX(), y = g.bounds.getY(), h = g.bounds.getHeight();
        const int innerH = h >= 2 * topMargin + 1 ? h - 2 * topMargin : 0;
        const int innerW = w >= 2 * sideMargin + 1 ? w - 2 * sideMargin : 0;
        const int t = std::min(titleHeight, innerH);
        g.title = {x + sideMargin, y + topMargin, innerW, t};

        const int top = y + topMargin + t;
        const int height = innerH - t;
        const auto& items = weights[(size_t)i];
        float p = static_cast<float>(x + sideMargin);
        for (size_t j = 0; j < items.size(); ++j)
        {
            // p stays unrounded, and one slot's right edge is rounded from the same value as the
            // next slot's left edge, so neighbours meet without gaps or overlaps. The last slot
            // ends exactly at the inner margin.
            const int left = roundEven(p);
            p += c * items[j];
            const int right = j + 1 == items.size() ? x + sideMargin + innerW : roundEven(p);
            g.items.push_back({left, top, right - left, height});
        }
        out.push_back(std::move(g));
    }
    return out;
}
} // namespace sections
