/*
 * Computes caption and control rectangles from a cell's size, basing all three kinds on the same
 * centred block.
 */
#include "CellLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// The caption-plus-knob block a cell of this size would hold, and its top offset.
struct Block
{
    int height;
    int top;
};

Block blockFor(int width, int height) noexcept
{
    // A 60 x 120 cell gets knob 60, block 28 + 60 = 88 and top 16. Below height 52 the knob counts
    // as 24 and the block is cut to the cell's height.
    const auto knob = height < 52 ? 24 : std::min(width, height - 28);
    const auto c = std::min(28 + knob, height);
    return {c, (height - c) / 2};
}
} // namespace

CellLayout knobCellLayout(int w, int h) noexcept
{
    const auto [c, o] = blockFor(w, h);
    const auto captionHeight = std::min(c, 13);
    return {{0, o, w, captionHeight}, {0, o + captionHeight, w, c - captionHeight}};
}

CellLayout choiceCellLayout(int w, int h) noexcept
{
    // Dividing by 1.3 lets a 78-wide choice cell line up with a 60-wide knob cell: at height 120
    // the caption is at 16 and the box at 54.
    const auto [c, o] = blockFor((int)std::lround((double)w / 1.3), h);
    const auto captionHeight = std::min(c, 13);
    return {{0, o, w, captionHeight}, {3, o + captionHeight + (c - captionHeight - 24) / 2, w - 6, 24}};
}

CellLayout buttonCellLayout(int w, int h) noexcept
{
    const auto [c, o] = blockFor(w, h);
    const auto captionHeight = std::min(c, 13);
    return {{0, o, w, captionHeight}, {4, o + captionHeight + (c - captionHeight - 28) / 2, w - 8, 28}};
}
