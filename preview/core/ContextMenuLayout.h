#pragma once
// The report context menu: which of the engine's own items go, and where the program's items go in
// a page menu. Works on item names, so that the window code only maps names to actions.
#include <QString>

#include <vector>

enum class ContextMenuTarget {
    Page,
    Image,
    SelectedText,
    Other,  // audio, video and the like keep the engine's menu
};

struct ContextMenuEntry
{
    QString name;  // the engine's item name ("back", "reload", "saveAs", ...); empty for separators
    bool separator = false;
};

// The indices (ascending) of the entries to remove for the target: by name, and one separator (the
// first for text and images, the second for pages).
std::vector<int> ContextMenuItemsToRemove(ContextMenuTarget target, const std::vector<ContextMenuEntry>& entries);

struct ContextMenuSlot
{
    enum Kind { Runtime, Refresh, Export, Print, Separator, View, OpenFileLocation, Find };
    Kind kind = Runtime;
    int runtimeIndex = -1;  // for Runtime: the entry's index among the entries left after removal
};

// The page menu from the runtimeCount entries left after removal: Refresh first, the Export submenu
// and Print after the first entry, then View, Open File Location and Find (each after a separator)
// placed by counting from runtimeCount, so the last two entries come below Find. In a menu of fewer
// than three entries they follow Print.
std::vector<ContextMenuSlot> LayOutPageContextMenu(int runtimeCount);

enum class ExportMenuItem { Csv, Html, Pdf, S89x1, S89x4, Separator, PdfSettings };

// The Export submenu of a host: CSV for the duty rota, the S-89 items for the midweek editor, and
// the separator shown before and after PDF Settings.
std::vector<ExportMenuItem> ExportSubmenuItems(int hostKind);

enum class ViewMenuItem { Css, Xml, Xsl, PageSource };
std::vector<ViewMenuItem> ViewSubmenuItems();
