/*
 * Maps menu IDs to what they load, and steps through factory and listed user presets as one ring
 * of positions.
 */
#include "PresetMenuIds.h"

namespace presetmenu
{
Choice decodeId(int id) noexcept
{
    // The bases are tested from the highest down, so 5003 stops at group 3 before the user test
    // could claim it.
    if (id >= favouriteBase)
        return {RowKind::favourite, id - favouriteBase};
    if (id >= groupBase)
        return {RowKind::group, id - groupBase};
    if (id >= userBase)
        return {RowKind::user, id - userBase};
    if (id >= factoryBase)
        return {RowKind::factory, id - factoryBase};
    return {};
}

int steppedId(int selectedId, int numPrograms, int numUserPresets, int delta) noexcept
{
    const int factories = std::clamp(numPrograms, 0, userBase - factoryBase);
    const int users = listedUserCount(numUserPresets);
    const int n = factories + users;
    if (n == 0)
        return noneId;

    // IDs from the group and favourite ranges count as nothing selected here.
    int p = -1;
    if (selectedId >= factoryBase && selectedId < factoryBase + factories)
        p = selectedId - factoryBase;
    else if (selectedId >= userBase && selectedId < userBase + users)
        p = factories + selectedId - userBase;

    // With nothing selected the walk starts one past the end, so ">" lands on
    // the second entry and "<" on the last.
    const int start = p < 0 ? n : n + p;
    // Adding n after the first modulo keeps large backward steps in range: with n = 5, a sum of -2
    // becomes 3.
    const int next = ((start + delta) % n + n) % n;
    return next < factories ? factoryId(next) : userId(next - factories);
}
} // namespace presetmenu
