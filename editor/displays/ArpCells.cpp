/*
 * Sizes and places the arpeggiator cells and words their texts, in plain functions that keep no
 * state.
 */
#include "ArpCells.h"

#include <algorithm>

namespace displays
{
float arpCellWidth(float innerWidth, int cells) noexcept
{
    if (cells <= 0)
        return 0.0f;
    // Ten cells in 227 pixels lose 27 to the nine gaps and get 20 each.
    return std::max((innerWidth - arpCellGap * float(cells - 1)) / float(cells), minArpCellWidth);
}

float arpCellX(int index, float cellWidth) noexcept
{
    return 8.0f + float(index) * (cellWidth + arpCellGap);
}

juce::String noteName(int midiNote)
{
    if (midiNote < 0)
        return {};
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Note 61 gives index 1 and octave 5 - 2, hence "C#3".
    return juce::String(names[midiNote % 12]) + juce::String(midiNote / 12 - 2);
}

juce::String arpMessage(bool arpOn, int steps)
{
    if (!arpOn)
        return "ARP OFF";
    return steps <= 0 ? juce::String("Hold a chord") : juce::String();
}
} // namespace displays
