#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The typefaces built into the plug-in: a Latin sans (regular and bold) with
// the Japanese glyphs the editor draws merged into each, so the editor looks
// the same on every machine and never shows empty boxes.
namespace embedded_fonts
{
// The embedded face for a font that asks for the default sans typeface (bold
// or regular by its style); null for any other typeface name.
juce::Typeface::Ptr typefaceFor(const juce::Font& font);

// The embedded regular or bold face itself.
juce::Typeface::Ptr regular();
juce::Typeface::Ptr bold();

// Whether the embedded face has a real glyph for the character.
bool hasGlyph(juce::juce_wchar character, bool boldFace);

// Makes every default-sans font of the process resolve to the embedded faces.
// Safe to call again; message thread only.
void installAsDefault();
} // namespace embedded_fonts
