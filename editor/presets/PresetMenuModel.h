#pragma once

#include "PresetMenuIds.h"

#include "editor/style/Palette.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The preset menu as plain data: which rows go where, with which IDs and
// accents. The preset box turns it into a juce::PopupMenu.
namespace presetmenu
{
namespace accent
{
inline const juce::Colour basic = palette::accentSlate;
inline const juce::Colour category = palette::accentViolet;
inline const juce::Colour favourite = palette::accentGold;
inline const juce::Colour group = palette::accentGreen;
inline const juce::Colour user = palette::accentUser;
} // namespace accent

inline const juce::String basicCategory{"Basic"};
inline const juce::String favouritesTitle{juce::String::fromUTF8("\xe2\x98\x85 Favorites")};
inline const juce::String bySoundTitle{"By sound"};
inline const juce::String userPresetsTitle{"My Presets"};

struct BankEntry
{
    juce::String name;
    juce::String category;
    std::uint32_t groups = 0; // bit g: in sound group g
};

struct Inputs
{
    std::vector<BankEntry> bank;   // at most the number of programs
    juce::StringArray groupTitles; // in menu order, at most 32
    juce::StringArray favourites;  // names
    juce::StringArray userPresets; // in store order
};

struct Entry
{
    enum class Type
    {
        row,
        submenu,
        separator,
        note // a line of text that cannot be chosen
    };

    Type type = Type::row;
    int id = noneId;
    juce::String text; // row name, submenu title or note
    juce::Colour accent;
    std::vector<Entry> children;

    Choice choice() const noexcept { return decodeId(id); }
};

// Root order: "Init" (and any other "Basic" row), the favourites when there are
// any, the category submenus in bank order, a separator, "By sound", and the
// user presets when there are any (at most maxListedUserPresets of them, with a
// note saying how many more exist).
std::vector<Entry> buildMenu(const Inputs& inputs);

juce::String moreUserPresetsNote(int unlisted);
} // namespace presetmenu
