/*
 * Checks the pictures and labels that describe a preset's sound: the envelope icon, the tag chips,
 * the menu row, the strip and the badge. Icon points, chip positions and text colours come from
 * plain functions and are compared with numbers worked out by hand. The menu row and the strip are
 * painted into an off-screen image, and the strip is painted again after each change of sound
 * before its tooltips are asked for.
 */
#include "editor/presets/PresetDrawing.h"
#include "editor/presets/PresetBoxBadge.h"
#include "editor/presets/PresetMenuItem.h"
#include "editor/presets/SoundStrip.h"
#include "editor/style/Palette.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintOf(juce::Component& c)
{
    // The image starts fully transparent, so a pixel the component leaves alone reads as
    // transparent black.
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

bool anyPixelOtherThan(const juce::Image& image, juce::Colour background)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != background)
                return true;
    return false;
}
} // namespace

TEST(PresetDrawing, shapeIconSpreadsTheEnvelopeByTheRootsOfItsTimes)
{
    // The icon keeps 3 pixels free at each side and 2.5 above and below, so the curve runs from x
    // 13 to 73 and from y 22.5 to 42.5.
    const juce::Rectangle<float> area(10.0f, 20.0f, 66.0f, 25.0f); // inner width 60, height 20
    character::Features zero;
    zero.ampAttack = zero.ampDecay = zero.ampRelease = 0.0f;
    zero.ampSustain = 0.5f;
    auto p = presetdrawing::shapeIconPoints(area, zero);
    // All times 0: the plateau alone takes 0.8 of a 1.2-unit width.
    EXPECT_FLOAT_EQ(p[0].x, 13.0f);
    EXPECT_FLOAT_EQ(p[0].y, 42.5f);
    EXPECT_FLOAT_EQ(p[1].y, 22.5f);
    EXPECT_FLOAT_EQ(p[3].x - p[2].x, 60.0f * 0.8f / 1.2f);
    // A sustain of 0.5 lies halfway between 22.5 and 42.5.
    EXPECT_FLOAT_EQ(p[2].y, 32.5f);
    EXPECT_FLOAT_EQ(p[4].x, p[3].x);

    character::Features slow;
    slow.ampAttack = 4.0f;
    slow.ampDecay = 1.0f;
    slow.ampRelease = -1.0f; // counts as 0
    slow.ampSustain = 1.0f;
    p = presetdrawing::shapeIconPoints(area, slow);
    // The roots of the times are 2, 1 and 0, and the plateau adds 0.8. The 60 pixels are therefore
    // shared by 3.8 units of about 15.8 pixels each.
    const float u = 60.0f / (2.0f + 1.0f + 0.8f);
    EXPECT_FLOAT_EQ(p[1].x - p[0].x, 2.0f * u);
    EXPECT_FLOAT_EQ(p[2].x - p[1].x, 1.0f * u);
    // Without a release the plateau itself ends at the right edge, x = 73.
    EXPECT_FLOAT_EQ(p[4].x, 73.0f);
    EXPECT_FLOAT_EQ(p[3].y, 22.5f);
}

TEST(PresetDrawing, chipsThatDoNotFitAreDroppedFromTheRight)
{
    // Both chips need 41 + 5 + 51 = 97 pixels, so a width of 96 keeps only the first, and 40 is
    // too narrow even for that one.
    struct Case
    {
        float width;
        size_t chips;
    };
    // Widths 30 and 40 at font height 10: chips of 41 and 51, 5 apart.
    for (const auto& c : {Case{40.0f, 0}, Case{41.0f, 1}, Case{96.0f, 1}, Case{97.0f, 2}, Case{500.0f, 2}})
    {
        const auto chips = presetdrawing::chipLayout({5.0f, 2.0f, c.width, 16.0f}, {30.0f, 40.0f}, 10.0f);
        ASSERT_EQ(chips.size(), c.chips) << c.width;
        if (c.chips == 2)
            EXPECT_EQ(chips[1], juce::Rectangle<float>(51.0f, 2.0f, 51.0f, 16.0f));
    }
    // The text colour is the chip colour moved a little over a quarter of the way to white: 0x00
    // becomes 0x48, which is 72 of 255. The alpha of 0x80 is kept.
    EXPECT_EQ(presetdrawing::chipTextColour(juce::Colour(0xff000000)), juce::Colour(0xff484848));
    EXPECT_EQ(presetdrawing::chipTextColour(juce::Colour(0x80e0565f)), juce::Colour(0x80e8868c));
}

TEST(PresetDrawing, narrowMenuRowDrawsOnlyItsBackground)
{
    PresetMenuItem row(
        "Init", character::Features{}, palette::accentSlate, [] { return true; }, true);
    row.setSize(15, 26);
    EXPECT_FALSE(anyPixelOtherThan(paintOf(row), juce::Colours::transparentBlack));
    row.setSize(470, 26);
    // The wide row shows that the check above can fail, since the same row does draw once it has
    // room.
    EXPECT_TRUE(anyPixelOtherThan(paintOf(row), juce::Colours::transparentBlack));
    int w = 0, h = 0;
    row.getIdealSize(w, h);
    EXPECT_EQ(juce::Point<int>(w, h), juce::Point<int>(470, 26));
}

TEST(PresetDrawing, stripTooltipFollowsWhatIsUnderThePointer)
{
    SoundStrip strip;
    strip.setSize(1464, 32);
    character::Features f;
    f.ampAttack = 1.0f; // a swell
    strip.setSound(f, "Pad", "caption");
    paintOf(strip);
    ASSERT_FALSE(strip.getTags().empty());
    // This point lies over none of the items, so its text serves as the reference for the general
    // tooltip.
    const auto general = strip.tooltipAt({2.0f, 2.0f});
    const auto shapeTip = strip.tooltipAt({100.0f, 16.0f}); // inside the icon, 64 to 154
    const auto captionTip = strip.tooltipAt({1100.0f, 16.0f});
    EXPECT_NE(shapeTip, general);
    EXPECT_NE(captionTip, general);
    EXPECT_NE(captionTip, shapeTip);
    EXPECT_TRUE(captionTip.startsWith(juce::String::fromUTF8("この音を決めているつまみ")));

    // The first chip sits after the title, the icon and a gap: SOUND 54 + icon 90 + 10.
    EXPECT_EQ(strip.tooltipAt({10.0f + 54.0f + 90.0f + 10.0f + 3.0f, 16.0f}),
              character::shapeTag(character::Shape::Swell).description);

    // Without a caption its area falls back to the general text.
    strip.setSound(f, "Pad", {});
    paintOf(strip);
    EXPECT_EQ(strip.tooltipAt({1100.0f, 16.0f}), general);
}

TEST(PresetDrawing, badgeKeepsWhatItShowsUntilTheSoundChanges)
{
    PresetBoxBadge badge;
    character::Features f;
    badge.setSound("Pad", f);
    EXPECT_EQ(badge.getText(), "Pad");
    // Both flags start as true, so the call has to clear them. Clicks on the badge then reach
    // whatever lies beneath it.
    bool clicks = true, childClicks = true;
    badge.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);

    const auto key = envelopeKey(f);
    f.ampAttack += 0.0004f; // rounds to the same milliseconds
    EXPECT_EQ(envelopeKey(f), key);
    // The two steps add 2.4 ms in total, more than a whole millisecond, so rounding cannot hide
    // the change.
    f.ampAttack += 0.002f;
    EXPECT_NE(envelopeKey(f), key);
    badge.setSound("My", f);
    EXPECT_EQ(badge.getText(), "My");
}
