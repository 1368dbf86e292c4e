/*
 * Checks the preset menu as plain data: how a row number decodes to a kind and an index, how
 * stepping wraps, and which entries are built for a given bank. The bank, group titles, favourites
 * and user preset names go in, and a tree of entries comes out, so no menu has to be opened. The
 * small helpers reduce that tree to titles or numbers that can be compared in order. Row numbers
 * are split into fixed ranges, so the limit of 4000 listed user presets matters to decoding,
 * stepping and building alike.
 */
#include "editor/presets/PresetMenuModel.h"

#include <gtest/gtest.h>

using namespace presetmenu;

namespace
{
Inputs smallBank()
{
    // The third field is a bit mask over the group titles, with the lowest bit for the first
    // title. "Soft" with 0b11 belongs to both groups, and "Round" with 0b00 to neither.
    Inputs in;
    in.bank = {{"Init", "Basic", 0b01},
               {"Soft", "Simple", 0b11},
               {"Round", "Simple", 0b00},
               {"Deep", "Bass", 0b10},
               {"Glass", "Keys", 0b10}};
    in.groupTitles = {"Plain", "Fading"};
    return in;
}

juce::StringArray titles(const std::vector<Entry>& entries)
{
    juce::StringArray out;
    // A separator becomes "---", so a comparison of titles also checks where it stands.
    for (const auto& e : entries)
        out.add(e.type == Entry::Type::separator ? juce::String("---") : e.text);
    return out;
}

std::vector<int> ids(const Entry& submenu)
{
    std::vector<int> out;
    for (const auto& e : submenu.children)
        out.push_back(e.id);
    return out;
}

const Entry* find(const std::vector<Entry>& entries, const juce::String& title)
{
    // The result points into the list passed in, so that list has to outlive it. The first match
    // wins.
    for (const auto& e : entries)
        if (e.text == title)
            return &e;
    return nullptr;
}
} // namespace

TEST(PresetMenuIds, everyRangeDecodesToItsKindAndIndex)
{
    struct Case
    {
        int id;
        RowKind kind;
        int index;
    };
    // The table tests the edges of the ranges. Factory rows count from 1, so 999 is index 998,
    // while the other kinds start at a round number with index 0.
    const Case cases[] = {
        {-3, RowKind::none, -1},      {0, RowKind::none, -1},        {1, RowKind::factory, 0},
        {140, RowKind::factory, 139}, {999, RowKind::factory, 998},  {1000, RowKind::user, 0},
        {4999, RowKind::user, 3999},  {5000, RowKind::group, 0},     {5139, RowKind::group, 139},
        {5999, RowKind::group, 999},  {6000, RowKind::favourite, 0}, {6139, RowKind::favourite, 139},
    };
    for (const auto& c : cases)
    {
        const auto choice = decodeId(c.id);
        EXPECT_EQ(choice.kind, c.kind) << c.id;
        EXPECT_EQ(choice.index, c.index) << c.id;
    }
    // Encoding and decoding agree for every kind.
    EXPECT_EQ(decodeId(factoryId(7)), (Choice{RowKind::factory, 7}));
    EXPECT_EQ(decodeId(userId(3999)), (Choice{RowKind::user, 3999}));
    EXPECT_EQ(decodeId(groupId(7)), (Choice{RowKind::group, 7}));
    EXPECT_EQ(decodeId(favouriteId(7)), (Choice{RowKind::favourite, 7}));
}

TEST(PresetMenuIds, steppingWrapsAcrossFactoryAndUserPresets)
{
    struct Case
    {
        int selected, programs, users, delta, expected;
    };
    // The presets form one ring: the factory rows first, then the listed user rows. With 140
    // programs and 3 users it has 143 places; 1002 is the last, so +1 wraps to row 1. With nothing
    // selected, a step counts from the first place, which is why +1 gives 2.
    const Case cases[] = {
        {1, 140, 3, +1, 2},        // plain step
        {140, 140, 3, +1, 1000},   // last factory -> first user
        {1002, 140, 3, +1, 1},     // last user -> first factory
        {1, 140, 3, -1, 1002},     // first factory <- last user
        {1, 140, 0, -1, 140},      // ... or the last factory without user presets
        {1000, 140, 3, -1, 140},   // first user <- last factory
        {0, 140, 3, +1, 2},        // nothing selected: ">" lands on the second entry
        {0, 140, 3, -1, 1002},     // ... and "<" on the last
        {1003, 140, 3, +1, 2},     // a stale user ID counts as nothing selected
        {5003, 140, 3, +1, 2},     // so does a group row
        {0, 0, 0, +1, 0},          // nothing to step through
        {0, 0, 2, +1, 1001},       // user presets only
        {1, 1, 0, +1, 1},          // a single entry steps onto itself
        {140, 140, 5000, -1, 139}, // many user presets
        {1, 140, 5000, -1, 4999},  // only the listed ones take part
        {4999, 140, 5000, +1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steppedId(c.selected, c.programs, c.users, c.delta), c.expected)
            << c.selected << " " << c.programs << " " << c.users << " " << c.delta;
}

TEST(PresetMenuModel, rootHoldsInitCategoriesBySoundAndOptionalFavouritesAndUserPresets)
{
    auto in = smallBank();
    EXPECT_EQ(titles(buildMenu(in)),
              (juce::StringArray{"Init", "Simple", "Bass", "Keys", "---", bySoundTitle}));

    // The name that is not in the bank must be dropped without leaving a row or a gap.
    in.favourites = {"Glass", "Soft", "Not in the bank"};
    in.userPresets = {"Mine", "Yours"};
    const auto root = buildMenu(in);
    EXPECT_EQ(titles(root), (juce::StringArray{"Init", favouritesTitle, "Simple", "Bass", "Keys", "---",
                                               bySoundTitle, userPresetsTitle}));

    // "Init" comes from the "Basic" category and stands at the root as row 1, its bank index plus
    // 1.
    EXPECT_EQ(root[0].id, 1);
    EXPECT_EQ(root[0].accent, accent::basic);
    // Favourites in bank order, whatever the order of the list.
    EXPECT_EQ(ids(*find(root, favouritesTitle)), (std::vector<int>{6001, 6004}));
    // "Soft" and "Round" have bank indices 1 and 2, hence rows 2 and 3.
    EXPECT_EQ(ids(*find(root, "Simple")), (std::vector<int>{2, 3}));
    EXPECT_EQ(find(root, "Simple")->children[0].accent, accent::category);
    EXPECT_EQ(ids(*find(root, "Keys")), (std::vector<int>{5}));
    EXPECT_EQ(ids(*find(root, userPresetsTitle)), (std::vector<int>{1000, 1001}));
    EXPECT_EQ(find(root, userPresetsTitle)->children[1].text, "Yours");

    const auto& groups = find(root, bySoundTitle)->children;
    EXPECT_EQ(titles(groups), (juce::StringArray{"Plain", "Fading"}));
    // The mask picks the rows: bit 0 is set for "Init" and "Soft", bit 1 for "Soft", "Deep" and
    // "Glass". "Soft" appears in both groups with the same number, 5001.
    EXPECT_EQ(ids(groups[0]), (std::vector<int>{5000, 5001}));
    EXPECT_EQ(ids(groups[1]), (std::vector<int>{5001, 5003, 5004}));
    EXPECT_EQ(groups[1].children[0].accent, accent::group);
}

TEST(PresetMenuModel, emptyGroupsAreLeftOutAndABankWithoutBasicStillShowsFavourites)
{
    Inputs in;
    // Only "B" has a bit set, and 0b100 is the third title, so "One" and "Two" stay empty. No
    // preset is in "Basic", so there is no "Init" row and the favourites come first.
    in.bank = {{"A", "Pad", 0}, {"B", "Pad", 0b100}, {"C", "Lead", 0}};
    in.groupTitles = {"One", "Two", "Three"};
    in.favourites = {"C"};
    const auto root = buildMenu(in);
    EXPECT_EQ(titles(root), (juce::StringArray{favouritesTitle, "Pad", "Lead", "---", bySoundTitle}));
    EXPECT_EQ(titles(find(root, bySoundTitle)->children), (juce::StringArray{"Three"}));
    EXPECT_EQ(ids(*find(root, favouritesTitle)), (std::vector<int>{6002}));
}

TEST(PresetMenuModel, userPresetsPastTheIdRangeAreCountedNotListed)
{
    auto in = smallBank();
    for (int k = 0; k < maxListedUserPresets + 25; ++k)
        in.userPresets.add("User " + juce::String(k));
    const auto root = buildMenu(in);
    const auto& rows = find(root, userPresetsTitle)->children;
    ASSERT_EQ(rows.size(), static_cast<size_t>(maxListedUserPresets + 1));
    // Index 3999 is the last user row and gets 4999, the end of its range. The note follows it.
    EXPECT_EQ(rows[static_cast<size_t>(maxListedUserPresets - 1)].id, 4999);
    EXPECT_EQ(rows.back().type, Entry::Type::note);
    EXPECT_EQ(rows.back().text, moreUserPresetsNote(25));
    // The note is part of this loop, so its number must not decode to a factory preset either.
    for (const auto& r : rows)
        EXPECT_FALSE(r.choice().loadsFactory()) << r.id;

    // This leaves exactly 4000 names. The limit itself still fits, so the last entry is a preset
    // and no note is added.
    in.userPresets.removeRange(maxListedUserPresets, 25);
    EXPECT_EQ(find(buildMenu(in), userPresetsTitle)->children.back().id, 4999);
}
