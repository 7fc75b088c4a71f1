/*
 * Plans the report context menu as plain data, without touching a real menu. For a page the two
 * steps depend on each other: ContextMenuItemsToRemove names the entries to drop, and
 * LayOutPageContextMenu is then given the number of those left.
 */
#include "preview/core/ContextMenuLayout.h"

#include "preview/core/BrowserCommands.h"

#include <QStringList>

#include <algorithm>

std::vector<int> ContextMenuItemsToRemove(ContextMenuTarget target, const std::vector<ContextMenuEntry>& entries)
{
    QStringList names;
    // Counted from 1, as separatorsSeen is raised before it is compared.
    int separatorPlace = 0;
    switch (target) {
    case ContextMenuTarget::SelectedText:
        names = {QStringLiteral("copyLinkToHighlight"), QStringLiteral("print"), QStringLiteral("share")};
        separatorPlace = 1;
        break;
    case ContextMenuTarget::Image:
        names = {QStringLiteral("share"), QStringLiteral("copyImageLocation")};
        separatorPlace = 1;
        break;
    case ContextMenuTarget::Page:
        names = {QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("share"),
                 QStringLiteral("reload"), QStringLiteral("print"), QStringLiteral("saveAs")};
        separatorPlace = 2;
        break;
    case ContextMenuTarget::Other:
        return {};
    }
    // The indices refer to the untouched list, so entries must be erased from the last back to the
    // first, or the later indices no longer fit.
    std::vector<int> removed;
    int separatorsSeen = 0;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const ContextMenuEntry& entry = entries[static_cast<size_t>(i)];
        if (entry.separator) {
            if (++separatorsSeen == separatorPlace)
                removed.push_back(i);
        } else if (names.contains(entry.name)) {
            removed.push_back(i);
        }
    }
    return removed;
}

std::vector<ContextMenuSlot> LayOutPageContextMenu(int runtimeCount)
{
    std::vector<ContextMenuSlot> menu;
    for (int i = 0; i < runtimeCount; ++i)
        menu.push_back({ContextMenuSlot::Runtime, i});
    auto insert = [&menu](int index, ContextMenuSlot::Kind kind) {
        // An index past the end becomes an append, which short menus rely on: with no runtime
        // entries, Export asks for 2 and lands at 1.
        const int at = std::clamp(index, 0, static_cast<int>(menu.size()));
        menu.insert(menu.begin() + at, ContextMenuSlot{kind, -1});
    };
    // A menu of fewer than three entries keeps the program's lower items below Print.
    const int n = std::max(runtimeCount, 3);
    // Each index counts the items already inserted, so the order of these calls matters. With five
    // entries r0 to r4, the first three calls give Refresh, r0, Export, Print, r1, r2, r3, r4; the
    // next goes in at 6, before r3, and the rest follow it, leaving r3 and r4 below Find.
    insert(0, ContextMenuSlot::Refresh);
    insert(2, ContextMenuSlot::Export);
    insert(3, ContextMenuSlot::Print);
    insert(n + 1, ContextMenuSlot::Separator);
    insert(n + 2, ContextMenuSlot::View);
    insert(n + 3, ContextMenuSlot::Separator);
    insert(n + 4, ContextMenuSlot::OpenFileLocation);
    insert(n + 5, ContextMenuSlot::Separator);
    insert(n + 6, ContextMenuSlot::Find);
    return menu;
}

std::vector<ExportMenuItem> ExportSubmenuItems(int hostKind)
{
    // A database report host matches neither test below and gets only HTML, PDF and the settings
    // entry with its separators.
    std::vector<ExportMenuItem> items;
    if (hostKind == BrowserHostDutyRota)
        items.push_back(ExportMenuItem::Csv);
    items.push_back(ExportMenuItem::Html);
    items.push_back(ExportMenuItem::Pdf);
    if (hostKind == BrowserHostMidweek) {
        items.push_back(ExportMenuItem::S89x1);
        items.push_back(ExportMenuItem::S89x4);
    }
    items.push_back(ExportMenuItem::Separator);
    items.push_back(ExportMenuItem::PdfSettings);
    items.push_back(ExportMenuItem::Separator);
    return items;
}

std::vector<ViewMenuItem> ViewSubmenuItems()
{
    return {ViewMenuItem::Css, ViewMenuItem::Xml, ViewMenuItem::Xsl, ViewMenuItem::PageSource};
}
