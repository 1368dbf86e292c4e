#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The on-screen keyboard shows a window of 36 white keys of the playable range
// (notes 21 to 108) and no scroll arrows of its own, which would lie over the
// end keys; two buttons beside it move the window by an octave.
namespace keyboard_window
{
inline constexpr int lowestNote = 21;
inline constexpr int highestNote = 108;
inline constexpr int whiteKeys = 36;
inline constexpr int firstStart = 36; // C1 to C6

bool isWhite(int note) noexcept;
// The last note of the window that starts at `start`: the 36th white key.
int windowEnd(int start) noexcept;
// The start of the window an octave lower or higher (direction -1 or +1); the
// lowest window starts at A0, the highest ends at C8. The same start at an end.
int movedStart(int start, int direction) noexcept;
} // namespace keyboard_window

// One of the two buttons beside the keyboard: a dark tile with an arrow.
class KeyboardArrowButton : public juce::Button
{
public:
    explicit KeyboardArrowButton(int direction);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    const int direction;
};
