/*
 * Builds the menu as a tree of entries in a single pass over the bank, followed by one pass per
 * sound group and one over the user presets. Factory rows collect in a pending list that becomes a
 * submenu when the category changes. A preset may get a factory, a favourite and a group row, each
 * with an ID from its own range, and decodeId leads all of them back to the same bank index.
 */
#include "PresetMenuModel.h"

namespace presetmenu
{
namespace
{
Entry row(int id, const juce::String& name, juce::Colour colour)
{
    Entry e;
    e.type = Entry::Type::row;
    e.id = id;
    e.text = name;
    e.accent = colour;
    return e;
}

Entry submenu(const juce::String& title, std::vector<Entry> children)
{
    Entry e;
    e.type = Entry::Type::submenu;
    e.text = title;
    e.children = std::move(children);
    return e;
}

void addFavourites(const Inputs& in, std::vector<Entry>& root)
{
    std::vector<Entry> rows;
    // Rows follow bank order, not the order of the favourites list. Matching is by name, so bank
    // entries that share a favourite name are all listed.
    for (int j = 0; j < static_cast<int>(in.bank.size()); ++j)
        if (in.favourites.contains(in.bank[static_cast<size_t>(j)].name))
            rows.push_back(row(favouriteId(j), in.bank[static_cast<size_t>(j)].name, accent::favourite));
    if (!rows.empty())
        root.push_back(submenu(favouritesTitle, std::move(rows)));
}
} // namespace

juce::String moreUserPresetsNote(int unlisted)
{
    return "+ " + juce::String(unlisted) + " more (see the preset panel)";
}

std::vector<Entry> buildMenu(const Inputs& in)
{
    std::vector<Entry> root;
    // Caps the bank at 999 entries, so a factory ID cannot run into the user range.
    const int n = std::min(static_cast<int>(in.bank.size()), userBase - factoryBase);

    // The favourites follow the first "Basic" row; a bank without one still
    // gets them, at the top.
    bool favouritesAdded = false;
    juce::String pendingTitle;
    std::vector<Entry> pending;
    const auto flush = [&]
    {
        if (!pending.empty())
            root.push_back(submenu(pendingTitle, std::move(pending)));
        // The moved-from vector has no guaranteed content, so it is cleared before the next
        // category fills it.
        pending.clear();
    };

    for (int i = 0; i < n; ++i)
    {
        const auto& preset = in.bank[static_cast<size_t>(i)];
        if (preset.category == basicCategory)
        {
            // Basic rows go straight to the root without a flush, so a category they interrupt
            // continues in the same submenu.
            root.push_back(row(factoryId(i), preset.name, accent::basic));
            if (!favouritesAdded)
                addFavourites(in, root);
            favouritesAdded = true;
            continue;
        }
        if (!favouritesAdded)
        {
            addFavourites(in, root);
            favouritesAdded = true;
        }
        // Only neighbouring presets are merged: categories A, A, B, A give three submenus, A, B
        // and A.
        if (preset.category != pendingTitle)
        {
            flush();
            pendingTitle = preset.category;
        }
        pending.push_back(row(factoryId(i), preset.name, accent::category));
    }
    flush();
    if (!favouritesAdded)
        addFavourites(in, root);

    std::vector<Entry> groups;
    // groups has 32 bits, and shifting it by 32 or more would be undefined, hence the limit.
    for (int g = 0; g < std::min(in.groupTitles.size(), 32); ++g)
    {
        std::vector<Entry> rows;
        for (int i = 0; i < n; ++i)
            if ((in.bank[static_cast<size_t>(i)].groups >> g) & 1u)
                rows.push_back(row(groupId(i), in.bank[static_cast<size_t>(i)].name, accent::group));
        if (!rows.empty())
            groups.push_back(submenu(in.groupTitles[g], std::move(rows)));
    }
    Entry separator;
    separator.type = Entry::Type::separator;
    root.push_back(separator);
    root.push_back(submenu(bySoundTitle, std::move(groups)));

    const int listed = listedUserCount(in.userPresets.size());
    if (listed > 0)
    {
        std::vector<Entry> rows;
        rows.reserve(static_cast<size_t>(listed) + 1);
        for (int k = 0; k < listed; ++k)
            rows.push_back(row(userId(k), in.userPresets[k], accent::user));
        // With 4200 saved presets, 4000 get rows and the note reports 200 more.
        if (const int unlisted = in.userPresets.size() - listed; unlisted > 0)
        {
            Entry note;
            note.type = Entry::Type::note;
            note.text = moreUserPresetsNote(unlisted);
            rows.push_back(note);
        }
        root.push_back(submenu(userPresetsTitle, std::move(rows)));
    }
    return root;
}
} // namespace presetmenu
