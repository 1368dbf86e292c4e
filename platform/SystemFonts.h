#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Glyphs from the fonts installed on this machine, for characters that the
// typefaces built into the plug-in lack.
namespace platform
{
// One glyph in em units: the baseline at y = 0, y growing downwards, the em
// square one unit high.
struct SystemGlyph
{
    juce::Path outline;
    float advance = 0.0f;
};

// The glyph of an installed outline font that has the character, from a bold
// face when one is asked for and installed. Nothing when no installed font has
// it, or where the system's fonts are not searched (fontconfig on Linux; other
// systems have no search yet). Thread-safe; the first call for a character can
// take milliseconds (the font search), so callers keep the result.
std::optional<SystemGlyph> systemGlyphFor(juce::juce_wchar character, bool bold);
} // namespace platform
