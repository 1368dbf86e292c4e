#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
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

// A font file held in memory (the typefaces built into the plug-in), read glyph
// by glyph in the framework's typeface units: the font's ascent plus descent
// is one unit, the baseline at y = 0, y growing downwards. On Linux it reads
// the file with FreeType itself: the framework's own font engine would first
// scan every font installed on the machine, which makes opening the editor
// the first time take tens of milliseconds. Elsewhere it reads through the
// framework. Message thread only.
class MemoryFont
{
public:
    MemoryFont(const void* data, size_t size);
    ~MemoryFont();

    bool isValid() const noexcept;
    // The ascent as a share of ascent plus descent.
    float ascent() const noexcept;
    // Nothing when the font has no glyph for the character.
    std::optional<SystemGlyph> glyph(juce::juce_wchar character) const;
    // The kerning between two characters, in the same units (0 when none).
    float kerning(juce::juce_wchar left, juce::juce_wchar right) const;

private:
    struct Reader;
    std::unique_ptr<Reader> reader;
};
} // namespace platform
