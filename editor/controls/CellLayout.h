#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a cell puts its caption and its control, in the cell's own design units.
// The three cell kinds line their captions up at the same height and centre their
// control in the space a knob would take.
struct CellLayout
{
    juce::Rectangle<int> caption;
    juce::Rectangle<int> control;
};

CellLayout knobCellLayout(int width, int height) noexcept;
CellLayout choiceCellLayout(int width, int height) noexcept;
CellLayout buttonCellLayout(int width, int height) noexcept;
