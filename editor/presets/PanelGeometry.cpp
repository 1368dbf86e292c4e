/*
 * Computes whole-pixel rectangles for the preset panel and its cards, plus card colours.
 * layoutPanel centres a box of at most 940 by 600 and derives the other areas from it or from the
 * panel's centre, while layoutCards places cards relative to the scrolled content instead. Nothing
 * is stored between calls, so the same arguments give the same layout.
 */
#include "PanelGeometry.h"

#include "editor/style/Palette.h"

#include <algorithm>

namespace presetpanel
{
Geometry layoutPanel(int width, int height, int numCategories)
{
    Geometry g;
    const int bw = std::min(width - 60, 940);
    const int bh = std::min(height - 60, 600);
    const int bx = width / 2 - bw / 2;
    const int by = height / 2 - bh / 2;
    g.box = {bx, by, bw, bh};

    const int ix = bx + 20, iy = by + 20;
    const int iw = std::max(bw - 40, 0), ih = std::max(bh - 40, 0);
    g.inner = {ix, iy, iw, ih};
    g.headerHeight = std::min(ih, 44);
    g.listWidth = std::min(iw, 150);
    g.gap = std::min(iw - g.listWidth, 13);
    const int hh = g.headerHeight, lw = g.listWidth;

    g.closeButton = {bx + bw - 40, by + 12, 28, 28};

    const int n = std::max(numCategories, 0);
    // Solves n * r + (n - 1) * 4 = ih - hh for the row height. With ih 560, hh 44 and 20
    // categories that is 440 / 20 = 22; 30 categories give 13, raised to 18, and the list then
    // runs past the inner area.
    const int r = n == 0 ? 30 : std::clamp((ih - hh - 4 * n + 4) / n, 18, 30);
    g.categoryButtons.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        g.categoryButtons.emplace_back(ix, iy + hh + k * (r + 4), lw, r);

    g.viewport = {ix + lw + g.gap, iy + hh, iw - lw - g.gap, ih - hh};
    g.divider = {bx + 176, iy + hh, 1, ih - hh};

    const int cx = width / 2, cy = height / 2;
    g.nameEditor = {cx - 218, cy - 18, 330, 36};
    g.saveButton = {cx + 116, cy - 18, 62, 36};
    g.cancelButton = {cx + 182, cy - 18, 36, 36};
    return g;
}

CardGrid layoutCards(int viewportWidth, int viewportHeight, int numCards)
{
    CardGrid grid;
    const int n = std::max(numCards, 0);
    // Room for the scroll bar (10) and a little air.
    const int a = std::max(viewportWidth - 10 - 2, minimumContainerWidth);
    const int cw = (a - 20) / 3;
    grid.cards.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        grid.cards.emplace_back((cw + 10) * (k % 3), (k / 3) * cardPitch, cw, cardHeight);
    grid.containerWidth = a;
    // Adding 2 before dividing rounds up to whole rows: 7 cards need 3 rows, 288 pixels.
    grid.containerHeight = std::max(viewportHeight, ((n + 2) / 3) * cardPitch);
    return grid;
}

std::uint32_t categoryColour(int c) noexcept
{
    // The second modulo keeps negative positions in range: -1 maps to 10.
    return palette::categoryColours[((c % 11) + 11) % 11].getARGB();
}

std::uint32_t hoverShade(std::uint32_t argb) noexcept
{
    const auto lift = [](std::uint32_t c)
    { return static_cast<std::uint32_t>(255.0 - (255.0 - static_cast<double>(c)) / 1.1); };
    const std::uint32_t r = lift((argb >> 16) & 0xff), g = lift((argb >> 8) & 0xff), b = lift(argb & 0xff);
    return (argb & 0xff000000u) | (r << 16) | (g << 8) | b;
}
} // namespace presetpanel
