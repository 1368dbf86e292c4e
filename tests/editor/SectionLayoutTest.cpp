/*
 * Pins the editor's geometry to exact numbers and checks the section table against the parameter
 * list. The two helpers turn the table into weights for each row and feed them through rowAreas
 * and layoutRow, so the tests see real sections and not made-up ones. Fixed components are
 * compared slot by slot, and panels and controls by their rectangles. A change to the design, the
 * table or a weight therefore needs the expected numbers here changed with it.
 */
#include "editor/sections/SectionLayout.h"
#include "editor/EditorLayout.h"
#include "editor/sections/SectionTable.h"
#include "plugin/ParameterIds.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using juce::Rectangle;

// Indexed as row, section, control. Sections keep their table order within a row.
std::vector<std::vector<std::vector<float>>> weightsByRow()
{
    std::vector<std::vector<std::vector<float>>> rows;
    for (const auto& s : sections::sectionTable())
    {
        // Rows appear as the table mentions them. A row number that the table skips would stay as
        // an empty row.
        if ((size_t)s.row >= rows.size())
            rows.resize((size_t)s.row + 1);
        auto& w = rows[(size_t)s.row].emplace_back();
        for (const auto& c : s.controls)
            w.push_back(sections::weightFor(c.kind));
    }
    return rows;
}

std::vector<std::vector<sections::SectionGeometry>> layoutAll()
{
    const auto weights = weightsByRow();
    // The number of rows decides how the section area is split, so the weights have to be gathered
    // first.
    const auto areas =
        sections::rowAreas(editor_layout::bounds(editor_layout::Slot::sectionArea), (int)weights.size());
    std::vector<std::vector<sections::SectionGeometry>> out;
    for (size_t r = 0; r < weights.size(); ++r)
        out.push_back(sections::layoutRow(areas[r], weights[r]));
    return out;
}
} // namespace

TEST(EditorLayout, FixedComponentsSitWhereTheDesignPutsThem)
{
    using editor_layout::Slot;
    // Neighbours meet without overlap: keyboardDown ends at 110 + 28 = 138, where the keyboard
    // starts, and the keyboard ends at 138 + 1306 = 1444, where keyboardUp starts.
    const std::vector<std::pair<Slot, Rectangle<int>>> expected{
        {Slot::undoButton, {312, 8, 62, 30}},       {Slot::redoButton, {378, 8, 62, 30}},
        {Slot::siteButton, {458, 8, 76, 30}},       {Slot::prevButton, {638, 8, 34, 30}},
        {Slot::presetBox, {678, 8, 470, 30}},       {Slot::presetBadge, {678, 8, 470, 30}},
        {Slot::nextButton, {1154, 8, 34, 30}},      {Slot::favouriteButton, {1194, 8, 30, 30}},
        {Slot::presetsButton, {1228, 8, 30, 30}},   {Slot::aButton, {1270, 8, 34, 30}},
        {Slot::bButton, {1304, 8, 34, 30}},         {Slot::copyButton, {1342, 8, 52, 30}},
        {Slot::initButton, {1406, 8, 62, 30}},      {Slot::soundStrip, {8, 46, 1464, 32}},
        {Slot::waveDisplay, {8, 84, 331, 156}},     {Slot::unisonDisplay, {345, 84, 243, 156}},
        {Slot::filterDisplay, {594, 84, 398, 156}}, {Slot::envelopeDisplay, {998, 84, 398, 156}},
        {Slot::outputMeter, {1402, 84, 70, 156}},   {Slot::sectionArea, {8, 246, 1464, 596}},
        {Slot::octaveCell, {8, 848, 96, 80}},       {Slot::keyboard, {138, 848, 1306, 80}},
        {Slot::keyboardDown, {110, 848, 28, 80}},   {Slot::keyboardUp, {1444, 848, 28, 80}},
    };
    // A slot added to the layout fails here until it gets a line above.
    ASSERT_EQ(expected.size(), (size_t)editor_layout::slotCount);
    for (const auto& [slot, rect] : expected)
    {
        // The slot's number is used as the index, so the table must list its rows in the order of
        // the enum.
        const auto& row = editor_layout::fixedBounds[(size_t)slot];
        EXPECT_EQ(row.slot, slot) << row.name << " is out of order";
        EXPECT_EQ(row.rect(), rect) << row.name;
    }
    EXPECT_FLOAT_EQ(editor_layout::keyWidth, 1306.0f / 36.0f);
}

TEST(EditorLayout, SectionPanelsFillTheirRows)
{
    // Panels and rows are six units apart: EASY ends at 8 + 385 = 393 and PITCH ENV starts at 399;
    // the first row ends at 246 + 128 = 374 and the second starts at 380. The last panel of each
    // row ends at 1472, the right edge of the section area.
    const std::vector<std::vector<std::pair<const char*, Rectangle<int>>>> expected{
        {{"EASY", {8, 246, 385, 128}}, {"PITCH ENV", {399, 246, 201, 128}}, {"ARP", {606, 246, 866, 128}}},
        {{"OSC 1", {8, 380, 415, 150}},
         {"OSC 2", {429, 380, 415, 150}},
         {"MIX", {850, 380, 294, 150}},
         {"UNISON", {1150, 380, 322, 150}}},
        {{"FILTER", {8, 536, 559, 150}},
         {"FILTER ENV", {573, 536, 361, 150}},
         {"AMP ENV", {940, 536, 532, 150}}},
        {{"LFO", {8, 692, 337, 150}},
         {"VOICE", {351, 692, 337, 150}},
         {"CHORUS", {694, 692, 240, 150}},
         {"DELAY", {940, 692, 263, 150}},
         {"REVERB", {1209, 692, 165, 150}},
         {"OUTPUT", {1380, 692, 92, 150}}},
    };

    const auto rows = layoutAll();
    ASSERT_EQ(rows.size(), expected.size());
    // Runs on across the rows, because the section table is one flat list. The titles match only
    // while the table lists its sections row by row, from left to right.
    size_t index = 0;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(rows[r].size(), expected[r].size()) << "row " << r;
        for (size_t s = 0; s < rows[r].size(); ++s, ++index)
        {
            EXPECT_STREQ(sections::sectionTable()[index].title, expected[r][s].first);
            EXPECT_EQ(rows[r][s].bounds, expected[r][s].second) << expected[r][s].first;
            // EASY's title, for example, is 16, 252, 369 by 20.
            EXPECT_EQ(rows[r][s].title, rows[r][s].bounds.reduced(8, 6).withHeight(20));
        }
    }
    // The last row ends six units above the keyboard.
    EXPECT_EQ(rows.back().back().bounds.getBottom() + 6,
              editor_layout::bounds(editor_layout::Slot::keyboard).getY());
}

TEST(EditorLayout, ControlsShareTheirSectionByWeight)
{
    const auto rows = layoutAll();
    const auto& easy = rows[0][0];
    ASSERT_EQ(easy.items.size(), 4u);
    for (const auto& item : easy.items)
    {
        // The panel's inner width is 385 - 16 = 369, and a quarter of it is 92.25, so whole-unit
        // edges give widths of 92 or 93.
        EXPECT_TRUE(item.getWidth() == 92 || item.getWidth() == 93) << item.getWidth();
        // Six units of margin and twenty of title lie above the controls: 246 + 26 = 272. Their
        // height is the panel's 128 less that 26 and the lower margin of 6.
        EXPECT_EQ(item.getY(), 272);
        EXPECT_EQ(item.getHeight(), 96);
    }
    EXPECT_EQ(rows[0][2].items.back(), Rectangle<int>(1150, 272, 314, 96));      // arpeggiator display
    EXPECT_EQ(rows[3].back().items.front(), Rectangle<int>(1388, 718, 76, 118)); // OUTPUT volume

    // Within every section the controls tile the inner width without gaps.
    for (const auto& row : rows)
        for (const auto& s : row)
        {
            // Each item must start exactly where the one before it ended, so rounding may not
            // leave a gap or an overlap. The last one must end at the right margin.
            int x = s.bounds.getX() + 8;
            for (const auto& item : s.items)
            {
                EXPECT_EQ(item.getX(), x);
                x = item.getRight();
            }
            EXPECT_EQ(x, s.bounds.getRight() - 8);
        }
}

TEST(EditorLayout, DegenerateRowsAndSections)
{
    const Rectangle<int> area{8, 246, 1464, 596};
    EXPECT_TRUE(sections::rowAreas(area, 0).empty());
    ASSERT_EQ(sections::rowAreas(area, 1).size(), 1u);
    // The first row is 128 high even when it is alone and the area has room for more.
    EXPECT_EQ(sections::rowAreas(area, 1)[0], Rectangle<int>(8, 246, 1464, 128));
    const auto two = sections::rowAreas(area, 2);
    ASSERT_EQ(two.size(), 2u);
    // The rows after the first share what is left: 596 - 128 - 6 = 462. With four rows it is 596 -
    // 128 - 18 = 450, or 150 for each of the three.
    EXPECT_EQ(two[1], Rectangle<int>(8, 380, 1464, 462));

    // A section with no items keeps its panel and title; one too small for its
    // margins gets empty inner rectangles rather than negative ones.
    const auto tiny = sections::layoutRow({0, 0, 40, 10}, {{}, {1.0f}});
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_TRUE(tiny[0].items.empty());
    EXPECT_FALSE(tiny[0].bounds.isEmpty());
    ASSERT_EQ(tiny[1].items.size(), 1u);
    EXPECT_GE(tiny[1].items[0].getHeight(), 0);
    EXPECT_GE(tiny[1].items[0].getWidth(), 0);
    EXPECT_EQ(tiny[1].title.getHeight(), 0);
}

TEST(SectionTable, EveryParameterHasExactlyOneControl)
{
    // A multiset keeps duplicates, so a parameter with two controls makes the comparison at the
    // end fail. A plain set would hide it.
    std::multiset<std::string> ids;
    int displays = 0;
    for (const auto& s : sections::sectionTable())
        for (const auto& c : s.controls)
        {
            if (c.kind == sections::ControlKind::arpDisplay)
            {
                // The arpeggiator display has no parameter of its own, so it is counted apart and
                // stays out of the ids.
                ++displays;
                EXPECT_STREQ(s.title, "ARP");
                continue;
            }
            ids.insert(c.paramId);
            EXPECT_FALSE(sections::text(c.label).isEmpty()) << c.paramId;
            EXPECT_FALSE(sections::text(c.tooltip).isEmpty()) << c.paramId;
            EXPECT_EQ(c.kind == sections::ControlKind::toggle, std::string(c.paramId) == "arp_on");
        }
    // The octave control is not in the section table, but its parameter has to be counted too.
    ids.insert(sections::octaveControl().paramId);
    EXPECT_EQ(displays, 1);

    std::multiset<std::string> all(velmor::param::ids.begin(), velmor::param::ids.end());
    EXPECT_EQ(ids, all);
}
