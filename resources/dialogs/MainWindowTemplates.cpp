/*
 * Supplies the main window's layout, menu bar and shortcut keys as constant data. Each function
 * fills a local static on its first call and returns a reference to it, so the data is built once
 * and stays the same for all callers. Only the dialog goes through the registration macro here.
 * The menu and the shortcut table are tied together by command ids.
 */
#include "resources/dialogs/MainWindowTemplates.h"

namespace {

using C = DlgCtrl;
namespace S = DlgStyle;

}  // namespace

const DialogTemplate& MainWindowDialogTemplate()
{
    // The numbers after the style tell how a control follows a change of the window size. The
    // blocks below the calendar have 0, 100, 0, 0 and the week overview on the right has 0, 0,
    // 100, 100. Both combo boxes are sorted, so the position of an entry depends on its text and
    // not on the order of adding.
    static const DialogTemplate t{
        IDD_HALVORN_DIALOG,
        "Halvorn",
        563,
        295,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable | DlgFrame::MinimizeBox | DlgFrame::MaximizeBox,
        {
            {IDC_MAIN_CALENDAR, C::MonthCalendar, "", 18, 33, 332, 111, S::Group, 0, 0, 0, 50},
            {IDC_MAIN_DATE_RANGE_GROUP, C::GroupBox, "Date Range", 7, 7, 355, 130, 0, 0, 0, 0, 100},
            {IDC_MAIN_RANGE_TEXT, C::Edit, "", 18, 16, 332, 14, S::ReadOnly},
            {IDC_STATIC, C::CText, "Click start date and then Shift-click end date (or drag towards).", 12, 147, 344, 12,
             0, 0, 100, 0, 0},
            {IDC_MAIN_MEETING_GROUP, C::GroupBox, "Meeting schedules", 7, 168, 355, 57, 0, 0, 100, 0, 0},
            {IDC_MAIN_CREATE_MEETING, C::PushButton, "Create", 18, 179, 95, 28, 0, 0, 100, 0, 0},
            {IDC_MAIN_EDIT_MEETING, C::MenuButton, "Edit", 117, 179, 95, 28, 0, 0, 100, 0, 0},
            {IDC_STATIC, C::LText, "Foreign-Language Group:", 216, 182, 139, 8, 0, 0, 100, 0, 0},
            {IDC_MAIN_GROUP_COMBO, C::ComboBox, "", 216, 193, 139, 30, S::Sort | S::VScroll, 0, 100, 0, 0},
            {IDC_MAIN_REFERENCE_LINK, C::Link, "od 9:42-44", 263, 208, 76, 11, 0, 0, 100, 0, 0},
            {IDC_MAIN_PICTURE, C::Picture, "", 341, 206, 14, 15, 0, 0, 100, 0, 0},
            {IDC_MAIN_ASSIGNMENTS_GROUP, C::GroupBox, "Assignment schedules", 7, 229, 355, 46, 0, 0, 100, 0, 0},
            {IDC_MAIN_CREATE_ASSIGNMENTS, C::PushButton, "Create", 18, 240, 95, 28, 0, 0, 100, 0, 0},
            {IDC_MAIN_EDIT_ASSIGNMENTS, C::MenuButton, "Edit", 117, 240, 95, 28, 0, 0, 100, 0, 0},
            {IDC_MAIN_SCHEDULE_TYPE_LABEL, C::LText, "Active Schedule Type:", 216, 243, 138, 8, 0, 0, 100, 0, 0},
            {IDC_MAIN_SCHEDULE_TYPE, C::ComboBox, "", 216, 254, 139, 30, S::Sort | S::VScroll, 0, 100, 0, 0},
            {IDC_MAIN_OVERVIEW_GROUP, C::GroupBox, "Week Overview", 367, 7, 188, 242, 0, 0, 0, 100, 100},
            {IDC_MAIN_WEEK_OVERVIEW, C::Custom, "", 375, 19, 171, 221, 0, 0, 0, 100, 100},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(MainWindowDialogTemplate);

const std::vector<MenuItemTemplate>& MainWindowMenuTemplate()
{
    // The first number is the depth of an entry, and the order of the lines makes the tree: an
    // entry belongs to the nearest line above it with a smaller depth. "Import from HLVN" at 3
    // thus falls under "Import" at 2, "Congregations" at 1 and "&Database" at 0. Moving a line can
    // therefore change its parent. A submenu heading has id 0 and a text, while a bare {1} or {2}
    // has neither and parts two blocks.
    static const std::vector<MenuItemTemplate> menu = {
        {0, 0, "&File"},
        {1, 32868, "Create Meeting Schedule"},
        {1, 35001, "Edit Meeting Schedule"},
        {1},
        {1, 32788, "Create Assignments Schedule"},
        {1, 32782, "Edit Assignments Schedule"},
        {1},
        {1, 32792, "&Backup Settings"},
        {1, 32793, "&Restore Settings"},
        {1},
        {1, 35065, "Install S-89 Assignment Slip Templates"},
        {1},
        {1, 57616, "Recent File List"},
        {1},
        {1, 32794, "E&xit"},
        {0, 0, "&Tools"},
        {1, 35359, "Orvastel"},
        {1, 35107, "Quenbury"},
        {0, 0, "&Database"},
        {1, 0, "Congregations"},
        {2, 7193, "Manage"},
        {2, 0, "Import"},
        {3, 7158, "Import from HLVN"},
        {3, 1676, "Import from KVDX\tCtrl+Shift+Q"},
        {2, 7152, "Export"},
        {2},
        {2, 6399, "Overview"},
        {1, 35049, "Publishers"},
        {1, 4164, "Field Service Group Manager"},
        {1, 34635, "Durav Uderizoz Uvadoro"},
        {1, 0, "Orvastel"},
        {2, 33007, "Manage"},
        {2, 33008, "Update"},
        {1, 32804, "Special Events"},
        {1},
        {1, 7179, "Report Viewer"},
        {1, 1677, "Options"},
        {0, 0, "&Options"},
        {1, 32807, "Custom Assignments"},
        {1},
        {1, 32779, "&Settings"},
        {1},
        {1, 32797, "Headings"},
        {1, 35015, "Reminders"},
        {1, 35070, "Calendar Options"},
        {1},
        {1, 0, "Language"},
        {1, 0, "Scrollbars"},
        {2, 34633, "Meeting Editor"},
        {2, 34634, "Weekend Meeting Editor"},
        {1},
        {1, 0, "Appearance"},
        {2, 7278, "Automatic"},
        {2, 7272, "Light"},
        {2, 7273, "Dark"},
        {0, 0, "&Help"},
        {1, 32778, "&Help"},
        {1, 32795, "&About Halvorn..."},
        {1},
        {1, 35056, "Check for Latest Schedule Information\tCtrl+Shift+M"},
        {1, 32808, "Check for &Update"},
        {1},
        {1, 35438, "Subscribe to the Newsletter"},
        {1, 35439, "Write a User Review"},
        {1, 0, "Support"},
        {2, 32848, "Submit a Bug or Feature Request"},
        {2, 7188, "Remote Support"},
    };
    return menu;
}

const std::vector<AcceleratorTemplate>& MainWindowAccelerators()
{
    // Both ids repeat those of menu entries: 35056 checks for schedule information and 1676 starts
    // the KVDX import. The text behind the tab in the menu only displays the key, so a changed
    // shortcut has to be entered in both places.
    static const std::vector<AcceleratorTemplate> keys = {
        {"Ctrl+Shift+M", 35056},
        {"Ctrl+Shift+Q", 1676},
    };
    return keys;
}
