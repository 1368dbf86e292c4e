/*
 * Runs command lines through parseSnapshotOptions and checks the menu and panel switches: either
 * may appear before or after the output path, but not both together, and naming a panel page turns
 * the panel on as well.
 */
#include "../../tools/snapshot/SnapshotOptions.h"

#include <gtest/gtest.h>

TEST(PresetSnapshotOptions, menuAndPanelAreFlagsAndExcludeEachOther)
{
    struct Case
    {
        const char* line;
        bool ok, menu, panel;
        // Empty when no page is named; not looked at for rejected lines.
        const char* page;
    };
    const Case cases[] = {
        {"--menu --out a.png", true, true, false, ""},
        {"--out a.png --panel", true, false, true, ""},
        {"--panel-page Pad --out a.png", true, false, true, "Pad"},
        {"--menu --panel --out a.png", false, false, false, ""},
        {"--menu --panel-page Pad --out a.png", false, false, false, ""},
        {"--out a.png --panel-page", false, false, false, ""},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto o = parseSnapshotOptions(juce::StringArray::fromTokens(c.line, " ", ""), error);
        ASSERT_EQ(o.has_value(), c.ok) << c.line << " " << error;
        // A line that was rightly rejected has no options to compare.
        if (!o)
            continue;
        EXPECT_EQ(o->menu, c.menu) << c.line;
        EXPECT_EQ(o->panel, c.panel) << c.line;
        EXPECT_EQ(o->panelPage, juce::String(c.page)) << c.line;
    }
    for (const auto* option : {"--menu", "--panel", "--panel-page"})
        EXPECT_TRUE(snapshotUsage().contains(option)) << option;
}
