#pragma once

#include <juce_core/juce_core.h>

// Numbers behind the arpeggiator strip.
namespace displays
{
constexpr int maxArpCells = 32;
constexpr float arpCellGap = 3.0f;
constexpr float minArpCellWidth = 4.0f;
// Narrower cells carry no note name.
constexpr float arpLabelMinWidth = 18.0f;

// Width of each of n cells across innerWidth, never below 4 pixels (many steps
// in a narrow strip then run past its right edge).
float arpCellWidth(float innerWidth, int cells) noexcept;
float arpCellX(int index, float cellWidth) noexcept;

// "C3" for MIDI note 60; empty for a negative note.
juce::String noteName(int midiNote);

// What the strip says instead of cells, or nothing when it shows cells.
juce::String arpMessage(bool arpOn, int steps);
} // namespace displays
