#include "EditorTestSupport.h"
#include "TestEnvironment.h"
#include "editor/controls/ControlMenu.h"
#include "editor/style/EmbeddedFonts.h"
#include "editor/style/VelmorKnobLookAndFeel.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Spaces and control characters are dropped because they need no visible glyph. The set removes
// duplicates, so a missing character is reported once however often it occurs.
std::set<juce::juce_wchar> charactersOf(const juce::String& text)
{
    std::set<juce::juce_wchar> result;
    for (auto t = text.getCharPointer(); !t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        if (!juce::CharacterFunctions::isWhitespace(c) && c >= 0x20)
            result.insert(c);
    }
    return result;
}

// Every text the open editor shows: captions, values, button texts, combo box
// items and tooltips of every component in it.
void collectShownTexts(juce::Component& c, juce::StringArray& texts)
{
    if (auto* label = dynamic_cast<juce::Label*>(&c))
        texts.add(label->getText());
    if (auto* button = dynamic_cast<juce::Button*>(&c))
        texts.add(button->getButtonText());
    if (auto* combo = dynamic_cast<juce::ComboBox*>(&c))
        for (int i = 0; i < combo->getNumItems(); ++i)
            texts.add(combo->getItemText(i));
    if (auto* tooltip = dynamic_cast<juce::SettableTooltipClient*>(&c))
        texts.add(tooltip->getTooltip());
    for (auto* child : c.getChildren())
        collectShownTexts(*child, texts);
}

// Texts that are not on screen until asked for (menus, notices, panels) live as
// literals in the editor's and the update notice's sources; every character
// beyond ASCII there must be drawable.
juce::String sourceCharacters()
{
    juce::String all;
    for (const auto* folder : {"editor", "update", "tools/snapshot"})
    {
        const auto dir = juce::File(VELMOR_SOURCE_DIR).getChildFile(folder);
        // The scan is recursive and takes whole files, so a character that occurs only in a code
        // comment must have a glyph too.
        for (const auto& entry : juce::RangedDirectoryIterator(dir, true, "*.h;*.cpp"))
            for (const auto c : charactersOf(entry.getFile().loadFileAsString()))
                if (c > 0x7e)
                    all << juce::String::charToString(c);
    }
    return all;
}

// Returns an empty rectangle when the face yields no glyph, so a missing character shows up as
// height 0.
juce::Rectangle<float> outlineBounds(juce::Typeface& face, juce::juce_wchar c)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions(juce::String::charToString(c), glyphs, offsets);
    juce::Path outline;
    if (!glyphs.isEmpty())
        face.getOutlineForGlyph(glyphs.getFirst(), outline);
    return outline.getBounds();
}

TEST(EmbeddedFonts, DefaultSansFontsResolveToTheEmbeddedFaces)
{
    const VelmorKnobLookAndFeel laf;
    const auto plain = juce::Font(12.0f).getTypefacePtr();
    const auto bold = juce::Font(12.0f, juce::Font::bold).getTypefacePtr();
    // Comparing pointers proves that the very same face object is used; a system font with a
    // matching name would not pass.
    EXPECT_EQ(plain.get(), embedded_fonts::regular().get());
    EXPECT_EQ(bold.get(), embedded_fonts::bold().get());
    EXPECT_NE(plain.get(), bold.get());
    EXPECT_EQ(plain->getName(), "Velmor Sans");
    // A font that names another typeface is left to the system.
    EXPECT_EQ(embedded_fonts::typefaceFor(juce::Font("Some Other Face", 12.0f, juce::Font::plain)), nullptr);
}

TEST(EmbeddedFonts, EveryTextOfTheEditorHasAGlyphInBothWeights)
{
    const VelmorKnobLookAndFeel laf;
    VelmorSynthAudioProcessor processor;
    juce::StringArray texts;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        ASSERT_NE(editor, nullptr);
        collectShownTexts(*editor, texts);
    }
    const auto menu = VelmorScaledEditor::createContextMenu(juce::ValueTree("S"));
    juce::PopupMenu::MenuItemIterator items(menu);
    while (items.next())
        texts.add(items.getItem().text);
    const auto controlMenu = control_menu::create({true, 119});
    juce::PopupMenu::MenuItemIterator controlItems(controlMenu);
    while (controlItems.next())
        texts.add(controlItems.getItem().text);
    texts.add(sourceCharacters());
    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        texts.add(juce::String::charToString(c));

    juce::String missing;
    for (const auto c : charactersOf(texts.joinIntoString("")))
        if (!embedded_fonts::hasGlyph(c, false) || !embedded_fonts::hasGlyph(c, true))
            missing << juce::String::charToString(c) << juce::String::formatted(" U+%04X ", (int)c);
    EXPECT_TRUE(missing.isEmpty()) << "no glyph for " << missing
                                   << "(run tools/fonts/make-embedded-fonts.sh and commit its output)";
    EXPECT_FALSE(embedded_fonts::hasGlyph(0x4e00 + 0x3000, false)) << "the Japanese face is a subset";
}

TEST(EmbeddedFonts, JapaneseGlyphsAreRealAndDrawnAtTheLatinSize)
{
    // Wine's GDI gives the Japanese subset a height of 1448 for its em of 1000
    // where the font's tables give 1164, and the framework scales by it.
    if (testing_support::runningUnderWine())
        GTEST_SKIP() << "Wine's GDI misreads the Japanese face's height";
    const VelmorKnobLookAndFeel laf;
    for (const auto& face : {embedded_fonts::regular(), embedded_fonts::bold()})
    {
        const auto capital = outlineBounds(*face, 'H');
        ASSERT_GT(capital.getHeight(), 0.0f);
        // An ideograph fills most of the em, a capital about 0.73 of it.
        for (const auto c : charactersOf(juce::String::fromUTF8("音明鍵盤あア")))
        {
            const auto glyph = outlineBounds(*face, c);
            EXPECT_GT(glyph.getHeight() / capital.getHeight(), 1.0f) << (int)c;
            EXPECT_LT(glyph.getHeight() / capital.getHeight(), 1.4f) << (int)c;
        }
        // The glyph sits on the same baseline as the Latin text.
        EXPECT_NEAR(outlineBounds(*face, 0x97f3).getBottom(), capital.getBottom(), 0.1f);
    }
}
} // namespace
