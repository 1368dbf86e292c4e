#pragma once

#include <juce_graphics/juce_graphics.h>

// The framework's text editor wraps a word wider than its line by laying out
// the rest of the word again for every piece, a cost that grows with the
// square of the word's length. This puts a line break wherever such a word
// reaches lineWidth, so that each piece fits a line and is never split again;
// words that fit and every other character are kept exactly as they are.
juce::String breakLongWords(const juce::String& text, const juce::Font& font, float lineWidth);
