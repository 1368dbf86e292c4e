/*
 * Draws an open pop-up menu into a Graphics context, one column for each open level.
 * paintOpenMenu() paints the root and then follows the chain: paintColumn() reports which row
 * leads to the selected item and at what height, and the next column is placed beside that row.
 * The chain ends at the column whose own rows lead no deeper. Sizes come from the same itemSize()
 * when measuring and when painting, so rows and column areas agree.
 */
#include "MenuSnapshot.h"

namespace
{
constexpr int standardItemHeight = 26;

// The iterator is told to search submenus too, so an item several levels down still marks each of
// its parent rows as open.
bool holds(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return true;
    return false;
}

int columnWidth(const juce::PopupMenu& menu, juce::LookAndFeel& lf);

juce::Point<int> itemSize(const juce::PopupMenu::Item& item, juce::LookAndFeel& lf)
{
    int w = 0, h = 0;
    if (item.customComponent != nullptr)
        item.customComponent->getIdealSize(w, h);
    else
        lf.getIdealPopupMenuItemSize(item.text, item.isSeparator, standardItemHeight, w, h);
    return {w, h};
}

int columnWidth(const juce::PopupMenu& menu, juce::LookAndFeel& lf)
{
    int width = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        width = std::max(width, itemSize(it.getItem(), lf).x);
    return width;
}

// What paintColumn() passes on to the next step. openSubmenu stays null when no row leads to the
// selected item; otherwise it points into the menu that was painted, which must outlive it.
struct Column
{
    juce::Rectangle<int> area;
    int openRowY = -1;
    const juce::PopupMenu* openSubmenu = nullptr;
};

Column paintColumn(juce::Graphics& g, const juce::PopupMenu& menu, juce::Point<int> topLeft, int selectedId,
                   juce::LookAndFeel& lf)
{
    // The whole column is measured before anything is drawn, because the background and every row
    // need the width of the widest item.
    int width = 0, height = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto size = itemSize(it.getItem(), lf);
        width = std::max(width, size.x);
        height += size.y;
    }
    Column column;
    column.area = {topLeft.x, topLeft.y, width, height};

    juce::Graphics::ScopedSaveState save(g);
    g.setOrigin(topLeft);
    g.reduceClipRegion(0, 0, width, height); // the background fills the whole clip
    lf.drawPopupMenuBackground(g, width, height);
    int y = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        const int h = itemSize(item, lf).y;
        const juce::Rectangle<int> row(0, y, width, h);
        const bool open = item.subMenu != nullptr && holds(*item.subMenu, selectedId);
        if (open)
        {
            // The row is kept in the caller's coordinates, hence topLeft.y, while y itself counts
            // from the top of this column.
            column.openRowY = topLeft.y + y;
            column.openSubmenu = item.subMenu.get();
        }
        if (item.customComponent != nullptr)
        {
            juce::Graphics::ScopedSaveState rowState(g);
            // The clip is set first because row is in column coordinates; after setOrigin() the
            // component and the tick shade below draw from 0, 0.
            g.reduceClipRegion(row);
            g.setOrigin(row.getPosition());
            item.customComponent->setSize(width, h);
            item.customComponent->paintEntireComponent(g, false);
            if (item.isTicked)
            {
                g.setColour(juce::Colours::white.withAlpha(0.08f));
                g.fillRect(0, 0, width, h);
            }
        }
        else if (item.isSectionHeader)
        {
            lf.drawPopupMenuSectionHeader(g, row, item.text);
        }
        else
        {
            lf.drawPopupMenuItem(g, row, item.isSeparator, item.isEnabled, open, item.isTicked,
                                 item.subMenu != nullptr, item.text, item.shortcutKeyDescription, nullptr,
                                 nullptr);
        }
        y += h;
    }
    return column;
}
} // namespace

juce::Rectangle<int> paintOpenMenu(juce::Graphics& g, const juce::PopupMenu& root, juce::Point<int> topLeft,
                                   int selectedId, juce::LookAndFeel& lookAndFeel, int rightLimit)
{
    auto column = paintColumn(g, root, topLeft, selectedId, lookAndFeel);
    auto painted = column.area;
    while (column.openSubmenu != nullptr)
    {
        const int width = columnWidth(*column.openSubmenu, lookAndFeel);
        // With the parent at x 0 and 200 wide, a submenu of 180 needs 380. If rightLimit is 360 it
        // goes to the left, at x -180; if rightLimit is 380 it just fits on the right.
        const int x =
            column.area.getRight() + width > rightLimit ? column.area.getX() - width : column.area.getRight();
        column = paintColumn(g, *column.openSubmenu, {x, column.openRowY}, selectedId, lookAndFeel);
        painted = painted.getUnion(column.area);
    }
    return painted;
}
