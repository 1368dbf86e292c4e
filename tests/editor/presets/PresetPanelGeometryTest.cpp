/*
 * Checks the layout arithmetic of a preset panel with numbers worked out by hand. One function
 * places the box, category list, viewport and name entry from the panel size and the category
 * count; the other turns a viewport size and a card count into a grid of three columns. The last
 * test covers the colour helpers and the delete corner of a card.
 */
#include "editor/presets/PanelGeometry.h"

#include <gtest/gtest.h>

using namespace presetpanel;

TEST(PresetPanelGeometry, fullSizePanelPlacesBoxListViewportAndNameEntry)
{
    // The box is 940 by 600 and centred: (1480 - 940) / 2 = 270 and (936 - 600) / 2 = 168.
    const auto g = layoutPanel(1480, 936, 14);
    EXPECT_EQ(g.box, juce::Rectangle<int>(270, 168, 940, 600));
    EXPECT_EQ(g.inner, juce::Rectangle<int>(290, 188, 900, 560));
    EXPECT_EQ(g.closeButton, juce::Rectangle<int>(1170, 180, 28, 28));
    // (516 - 56 + 4) / 14 = 33 rows, clamped to 30.
    ASSERT_EQ(g.categoryButtons.size(), 14u);
    EXPECT_EQ(g.categoryButtons[0], juce::Rectangle<int>(290, 232, 150, 30));
    EXPECT_EQ(g.categoryButtons[13], juce::Rectangle<int>(290, 232 + 13 * 34, 150, 30));
    EXPECT_EQ(g.viewport, juce::Rectangle<int>(453, 232, 737, 516));
    // The editor and the two buttons, 4 pixels apart, span x 522 to 958, so the group is centred
    // on 740, the middle of the panel.
    EXPECT_EQ(g.nameEditor, juce::Rectangle<int>(522, 450, 330, 36));
    EXPECT_EQ(g.saveButton, juce::Rectangle<int>(856, 450, 62, 36));
    EXPECT_EQ(g.cancelButton, juce::Rectangle<int>(922, 450, 36, 36));
}

TEST(PresetPanelGeometry, categoryRowsShareTheListBetweenEighteenAndThirtyPixels)
{
    struct Case
    {
        int height, categories, rowHeight;
    };
    // At height 500 the list is 356 high, and (356 - 56 + 4) / 14 is 21 after rounding down. At
    // 300 the same sum gives 7, which is raised to 18.
    const Case cases[] = {{936, 14, 30}, {500, 14, 21}, {420, 10, 24}, {300, 14, 18}, {600, 5, 30}};
    for (const auto& c : cases)
    {
        const auto g = layoutPanel(1000, c.height, c.categories);
        ASSERT_EQ(g.categoryButtons.size(), static_cast<size_t>(c.categories));
        EXPECT_EQ(g.categoryButtons[0].getHeight(), c.rowHeight) << c.height;
        EXPECT_EQ(g.categoryButtons[1].getY() - g.categoryButtons[0].getY(), c.rowHeight + 4) << c.height;
    }
    // No categories must give an empty list and not a division by zero.
    EXPECT_TRUE(layoutPanel(1000, 700, 0).categoryButtons.empty());
}

TEST(PresetPanelGeometry, narrowPanelHasNoInnerAreaAndMinimumCardContainer)
{
    // At 99 the box is at most 39 wide, less than its two insets of 20, so the inner area has to
    // stop at 0 and not turn negative.
    for (const int w : {0, 40, 99})
    {
        const auto g = layoutPanel(w, 80, 14);
        EXPECT_LE(g.box.getWidth(), w - 60);
        EXPECT_EQ(g.inner.getWidth(), 0);
        EXPECT_EQ(g.inner.getHeight(), 0);
        EXPECT_GE(g.viewport.getWidth(), 0);
        EXPECT_GE(g.viewport.getHeight(), 0);
        for (const auto& r : g.categoryButtons)
            EXPECT_EQ(r.getHeight(), 18);

        const auto cards = layoutCards(g.viewport.getWidth(), g.viewport.getHeight(), 4);
        EXPECT_EQ(cards.containerWidth, minimumContainerWidth);
        EXPECT_EQ(cards.cards[1], juce::Rectangle<int>(43, 0, 33, 86));
    }
}

TEST(PresetPanelGeometry, twelveCardsFillFourRowsAndTheSaveTileStartsTheFifth)
{
    // The container is 12 narrower than the viewport. Two gaps of 10 leave 705 for three cards of
    // 235.
    const auto grid = layoutCards(737, 516, 13);
    ASSERT_EQ(grid.cards.size(), 13u);
    EXPECT_EQ(grid.containerWidth, 725);
    EXPECT_EQ(grid.cards[0], juce::Rectangle<int>(0, 0, 235, 86));
    EXPECT_EQ(grid.cards[2], juce::Rectangle<int>(490, 0, 235, 86));
    EXPECT_EQ(grid.cards[11], juce::Rectangle<int>(490, 288, 235, 86));
    // Index 12 is row 12 / 3 = 4 in the first column, and rows are 96 apart, so y is 384.
    EXPECT_EQ(grid.cards[12], juce::Rectangle<int>(0, 384, 235, 86));
    EXPECT_EQ(grid.containerHeight, 516); // five rows (480) fit in the viewport

    // Seventeen cards need six rows, 576 pixels, which is more than the viewport, so the container
    // grows. Without cards it keeps the viewport height.
    EXPECT_EQ(layoutCards(737, 516, 17).containerHeight, 6 * 96);
    EXPECT_EQ(layoutCards(737, 100, 0).containerHeight, 100);
}

TEST(PresetPanelGeometry, colourTablesAndDeleteCorner)
{
    // The table has 11 colours and wraps both ways: 11 gives the first again and -1 the last.
    EXPECT_EQ(categoryColour(0), 0xff9aa6b8u);
    EXPECT_EQ(categoryColour(10), 0xffe0565fu);
    EXPECT_EQ(categoryColour(11), 0xff9aa6b8u);
    EXPECT_EQ(categoryColour(-1), 0xffe0565fu);
    // Each channel moves about 9 percent of the way to white, so 0x23 becomes 0x37.
    EXPECT_EQ(hoverShade(0xff232a38), 0xff373d4au);
    EXPECT_EQ(hoverShade(0xff1c2431), 0xff303743u);

    struct Case
    {
        int x, y;
        bool inside;
    };
    // On a card 200 wide the corner starts at x = 167, which is 33 from the right edge, and
    // reaches down to y = 33.
    const Case cases[] = {
        {200, 10, true}, {166, 10, false}, {167, 0, true}, {199, 33, true}, {199, 34, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isInDeleteCorner(200, c.x, c.y), c.inside) << c.x << "," << c.y;
}
