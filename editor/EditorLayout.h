#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where every fixed component of the main editor sits on the 1480 x 936 design
// canvas. Layout code reads this table; it holds no other numbers.
namespace editor_layout
{
enum class Slot
{
    undoButton,
    redoButton,
    siteButton,
    prevButton,
    presetBox,
    presetBadge,
    nextButton,
    favouriteButton,
    presetsButton,
    aButton,
    bButton,
    copyButton,
    initButton,
    soundStrip,
    waveDisplay,
    unisonDisplay,
    filterDisplay,
    envelopeDisplay,
    outputMeter,
    sectionArea,
    octaveCell,
    keyboard,
    keyboardDown,
    keyboardUp,
    count
};

inline constexpr int slotCount = static_cast<int>(Slot::count);

struct SlotBounds
{
    Slot slot;
    const char* name;
    int x, y, width, height;

    juce::Rectangle<int> rect() const noexcept { return {x, y, width, height}; }
};

// In Slot order.
inline constexpr std::array<SlotBounds, slotCount> fixedBounds{{
    {Slot::undoButton, "undoButton", 312, 8, 62, 30},
    {Slot::redoButton, "redoButton", 378, 8, 62, 30},
    {Slot::siteButton, "siteButton", 458, 8, 76, 30},
    {Slot::prevButton, "prevButton", 638, 8, 34, 30},
    {Slot::presetBox, "presetBox", 678, 8, 470, 30},
    {Slot::presetBadge, "presetBadge", 678, 8, 470, 30}, // lies over the preset box
    {Slot::nextButton, "nextButton", 1154, 8, 34, 30},
    {Slot::favouriteButton, "favouriteButton", 1194, 8, 30, 30},
    {Slot::presetsButton, "presetsButton", 1228, 8, 30, 30},
    {Slot::aButton, "aButton", 1270, 8, 34, 30},
    {Slot::bButton, "bButton", 1304, 8, 34, 30},
    {Slot::copyButton, "copyButton", 1342, 8, 52, 30},
    {Slot::initButton, "initButton", 1406, 8, 62, 30},
    {Slot::soundStrip, "soundStrip", 8, 46, 1464, 32},
    // The displays are cut from (8, 84, 1388, 156) with gaps of 6; the meter follows.
    {Slot::waveDisplay, "waveDisplay", 8, 84, 331, 156},
    {Slot::unisonDisplay, "unisonDisplay", 345, 84, 243, 156},
    {Slot::filterDisplay, "filterDisplay", 594, 84, 398, 156},
    {Slot::envelopeDisplay, "envelopeDisplay", 998, 84, 398, 156},
    {Slot::outputMeter, "outputMeter", 1402, 84, 70, 156},
    {Slot::sectionArea, "sectionArea", 8, 246, 1464, 596},
    {Slot::octaveCell, "octaveCell", 8, 848, 96, 80},
    // The keys lie between the two window buttons, and the right one stays under
    // the window's resize corner (18 pixels: 36 units at the smallest size), so
    // that every key and its label is whole.
    {Slot::keyboard, "keyboard", 138, 848, 1306, 80},
    {Slot::keyboardDown, "keyboardDown", 110, 848, 28, 80},
    {Slot::keyboardUp, "keyboardUp", 1444, 848, 28, 80},
}};

inline juce::Rectangle<int> bounds(Slot s) noexcept
{
    return fixedBounds[static_cast<size_t>(s)].rect();
}

// Thirty-six white keys fill the keyboard's width; the leftmost visible key is note 36.
inline constexpr float keyWidth = 1306.0f / 36.0f;
inline constexpr int lowestVisibleKey = 36;

// The canvas the whole editor is drawn on.
inline constexpr int designWidth = 1480;
inline constexpr int designHeight = 936;
} // namespace editor_layout
