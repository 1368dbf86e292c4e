#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints a pop-up menu as it looks when open, without a window: the root
// column, with the submenu that holds the selected item opened beside it.
// A submenu that would pass rightLimit opens to the left instead, as on a
// screen edge. Returns the area painted.
juce::Rectangle<int> paintOpenMenu(juce::Graphics& g, const juce::PopupMenu& root, juce::Point<int> topLeft,
                                   int selectedId, juce::LookAndFeel& lookAndFeel, int rightLimit);
