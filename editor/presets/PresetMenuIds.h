#pragma once

#include <algorithm>

// Item IDs of the preset menu. Each row's ID says what choosing it loads; a
// factory preset can appear under several IDs that all load the same preset.
namespace presetmenu
{
constexpr int noneId = 0;
constexpr int factoryBase = 1;      // 1 … 999: bank index ID − 1
constexpr int userBase = 1000;      // 1000 … 4999: position in the user preset list
constexpr int groupBase = 5000;     // 5000 … 5999: bank index, in a sound group
constexpr int favouriteBase = 6000; // 6000 and above: bank index, in the favourites

// The user range holds 4000 IDs; presets past that are left out of the menu and
// of stepping rather than given IDs that would load factory presets.
constexpr int maxListedUserPresets = groupBase - userBase;

enum class RowKind
{
    none,
    factory,
    user,
    group,
    favourite
};

struct Choice
{
    RowKind kind = RowKind::none;
    int index = -1; // bank index, or position in the user preset list

    bool loadsFactory() const noexcept
    {
        return kind == RowKind::factory || kind == RowKind::group || kind == RowKind::favourite;
    }
    bool operator==(const Choice& other) const noexcept { return kind == other.kind && index == other.index; }
};

constexpr int factoryId(int bankIndex) noexcept
{
    return bankIndex + factoryBase;
}
constexpr int userId(int position) noexcept
{
    return position + userBase;
}
constexpr int groupId(int bankIndex) noexcept
{
    return bankIndex + groupBase;
}
constexpr int favouriteId(int bankIndex) noexcept
{
    return bankIndex + favouriteBase;
}

constexpr int listedUserCount(int numUserPresets) noexcept
{
    return std::clamp(numUserPresets, 0, maxListedUserPresets);
}

Choice decodeId(int id) noexcept;

// The ID that "<" (delta −1) or ">" (+1) selects: the factory IDs in bank order,
// then the listed user presets, wrapping around at both ends. 0 when there is
// nothing to step through.
int steppedId(int selectedId, int numPrograms, int numUserPresets, int delta) noexcept;
} // namespace presetmenu
