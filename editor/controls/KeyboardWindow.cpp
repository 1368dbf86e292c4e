/*
 * Works out which notes a window of white keys spans and where it goes when moved, and draws the
 * arrow buttons. movedStart() compares spans from windowEnd() to notice the top of the range.
 */
#include "KeyboardWindow.h"

#include "editor/style/Palette.h"

namespace keyboard_window
{
bool isWhite(int note) noexcept
{
    // In C++ -1 % 12 is -1, so adding 12 and reducing again gives 11 and keeps the pitch class
    // within 0 to 11.
    const int pitchClass = ((note % 12) + 12) % 12;
    return pitchClass != 1 && pitchClass != 3 && pitchClass != 6 && pitchClass != 8 && pitchClass != 10;
}

// From 36, five octaves hold 35 white keys, so the 36th is 96. When the keys run out first, the
// loop leaves note at 109 and the minimum brings it back to 108.
int windowEnd(int start) noexcept
{
    int whites = 0;
    int note = start;
    for (; note <= highestNote; ++note)
        if (isWhite(note) && ++whites == whiteKeys)
            break;
    return juce::jmin(note, highestNote);
}

int movedStart(int start, int direction) noexcept
{
    // Octave steps keep the window from C to C; below C0 the last step reaches A0.
    if (direction < 0)
        return start - 12 >= lowestNote ? start - 12 : lowestNote;
    // From 21, adding 3 returns to the C at 24. A raised window that spans fewer semitones is
    // refused: 48 to 108 spans 60, but 60 to 108 only 48, so 48 stays.
    const int raised = start == lowestNote ? start + 3 : start + 12;
    return windowEnd(raised) - raised >= windowEnd(start) - start ? raised : start;
}
} // namespace keyboard_window

KeyboardArrowButton::KeyboardArrowButton(int towards)
    : juce::Button(towards < 0 ? "keyboard down" : "keyboard up"), direction(towards < 0 ? -1 : 1)
{
    setWantsKeyboardFocus(false);
    setRepeatSpeed(400, 200);
}

void KeyboardArrowButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(palette::keyButtonBackground.brighter(down ? 0.3f : highlighted ? 0.15f : 0.0f));
    g.fillRoundedRectangle(area.reduced(1.0f), 3.0f);

    // The arrow in the middle, clear of the window's resize corner below it.
    const auto centre = area.getCentre();
    const float half = juce::jmin(area.getWidth() * 0.22f, 7.0f);
    juce::Path arrow;
    arrow.addTriangle(centre.x - half * direction, centre.y - half, centre.x - half * direction,
                      centre.y + half, centre.x + half * direction, centre.y);
    g.setColour(palette::keyButtonArrow.withMultipliedAlpha(isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrow);
}
