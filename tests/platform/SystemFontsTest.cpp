#include "platform/SystemFonts.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
// The machines that build the plug-in have DejaVu Sans installed (a build
// dependency), so fontconfig finds a Latin face for sure.
TEST(SystemFonts, aLatinLetterComesInEmUnitsWithItsBaselineAtZero)
{
    for (const bool bold : {false, true})
    {
        const auto glyph = platform::systemGlyphFor('H', bold);
        ASSERT_TRUE(glyph.has_value());
        const auto bounds = glyph->outline.getBounds();
        // A capital stands about 0.7 em above the baseline (y grows downwards).
        EXPECT_GT(bounds.getHeight(), 0.6f);
        EXPECT_LT(bounds.getHeight(), 0.85f);
        EXPECT_NEAR(bounds.getBottom(), 0.0f, 0.02f);
        EXPECT_GT(glyph->advance, 0.5f);
        EXPECT_LT(glyph->advance, 1.0f);
        // Its two stems are filled and the gap between them is not.
        EXPECT_FALSE(glyph->outline.contains(bounds.getCentreX(), bounds.getY() + 0.1f));
        EXPECT_TRUE(glyph->outline.contains(bounds.getCentreX(), bounds.getCentreY()));
    }
}
#endif

TEST(SystemFonts, aCharacterNoFontCanHoldFindsNothing)
{
    // A noncharacter: no font maps it.
    EXPECT_FALSE(platform::systemGlyphFor(0xffff, false).has_value());
}
