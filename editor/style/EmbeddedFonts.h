#pragma once

#include "platform/SystemFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The typefaces built into the plug-in: a Latin sans (regular and bold) with
// the CJK glyphs merged into each, so the editor looks the same on every
// machine.
//
// Every character is drawn: the embedded faces first (Latin, Latin Extended,
// Greek, Cyrillic, Hebrew, Arabic; the kana, kanji levels 1 to 3, Hangul and
// common hanzi), then the system's fonts, and for a character that no font has
// a visible placeholder box. The fallback works glyph by glyph inside the one
// typeface every default-sans font resolves to, so each text path (drawText,
// menus, labels, text editors) gets it without code of its own.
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

// Where a character's glyph comes from.
enum class GlyphSource
{
    embedded,    // the typefaces built in
    system,      // a font installed on this machine
    placeholder, // no font has it: the box is drawn
    invisible    // a control or formatting character: nothing is drawn
};

// Loads the character's glyph into the face if it is not there yet.
GlyphSource glyphSource(juce::juce_wchar character, bool boldFace);

// The box drawn for a character that no font has, in the faces' units (font
// height 1, baseline at 0), and its advance.
juce::Path placeholderOutline();
float placeholderAdvance();

// The search of the system's fonts; platform::systemGlyphFor unless replaced.
// Tests replace it to see each step of the chain on any machine. It is asked
// once per character and weight: loaded glyphs are kept.
using SystemGlyphLookup = std::function<std::optional<platform::SystemGlyph>(juce::juce_wchar, bool bold)>;
void setSystemGlyphLookup(SystemGlyphLookup lookup);

// Makes every default-sans font of the process resolve to the embedded faces.
// Safe to call again; message thread only.
void installAsDefault();
} // namespace embedded_fonts
