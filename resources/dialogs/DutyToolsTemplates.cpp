/*
 * Lays out four dialogs around the duty assignments: choosing names to highlight, excluding
 * brothers, editing a saved report and synchronizing exclusions. The two grid dialogs for
 * exclusions are resizable, and their controls carry percentages of the window's growth for moving
 * right, moving down, widening and getting taller, while the other two have no frame flags and no
 * such numbers. Some ids serve more than one dialog here, such as the check buttons and Help, so a
 * handler has to belong to the right dialog.
 */
#include "resources/dialogs/DutyToolsTemplates.h"

#include "platform/afx/MessageBox.h"

// The first two help texts describe what ExtendedSel does in the list above them, so they hold
// only while that style is set. Their height of 26 and the lack of NoWrap let them run over
// several lines.
const DialogTemplate& SelectedBroHighlightDialogTemplate()
{
    // Adjacent string pieces are joined by the compiler, so the space at the end of a piece is
    // needed to keep two words apart.
    static const DialogTemplate t{
        IDD_SELECTED_BRO_HIGHLIGHT,
        "Highlight Selected Brothers",
        197,
        238,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Brothers", 7, 7, 183, 118},
            {IDC_HIGHLIGHT_NAMES, DlgCtrl::ListBox, "", 14, 19, 169, 100,
             DlgStyle::Sort | DlgStyle::ExtendedSel | DlgStyle::VScroll | DlgStyle::Border | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText,
             "To select a range of brothers, select the first name as normal, hold down <Shift> and then click the "
             "last name.",
             7, 130, 183, 26},
            {IDC_STATIC, DlgCtrl::LText,
             "To add or remove a brother to / from the existing selection, hold down <Ctrl> and then click the name. "
             "It will toggle.",
             7, 158, 183, 26},
            {IDC_STATIC, DlgCtrl::LText,
             "Remember that a schedule will only be printed / exported if the selected brother(s) actually have "
             "assignments.",
             7, 186, 183, 26},
            {IDOK, DlgCtrl::DefPushButton, "OK", 86, 217, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 140, 217, 50, 14},
        },
    };
    return t;
}

// The grid takes up all added space, the row below it only moves down, and OK, Cancel and Help
// move both right and down. In a window 50 units wider and 30 taller the grid becomes 436 by 220
// and ends at 245, Check all moves from 221 to 251, and OK goes from 235, 241 to 285, 271.
const DialogTemplate& BrotherExcludeDialogTemplate()
{
    // Apply to selection, Undo and Synchronize start disabled, so code has to enable them once
    // they can be used.
    static const DialogTemplate t{
        IDD_BROTHER_EXCLUDE,
        "Exclude Brothers",
        400,
        262,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_EXCLUDE_BROTHER_LABEL, DlgCtrl::LText, "Select Brother:", 7, 9, 55, 8, DlgStyle::NoWrap},
            {IDC_EXCLUDE_BROTHER, DlgCtrl::ComboBox, "", 64, 7, 150, 200, DlgStyle::Sort | DlgStyle::VScroll | DlgStyle::Group},
            {IDC_EXCLUDE_GRID, DlgCtrl::Custom, "", 7, 25, 386, 190, DlgStyle::Border, 0, 0, 100, 100},
            {IDC_EXCLUDE_CHECK_ALL, DlgCtrl::PushButton, "Check all", 7, 221, 55, 14, 0, 0, 100, 0, 0},
            {IDC_EXCLUDE_UNCHECK_ALL, DlgCtrl::PushButton, "Uncheck all", 66, 221, 55, 14, 0, 0, 100, 0, 0},
            {IDC_EXCLUDE_APPLY_TO_SELECTION, DlgCtrl::CheckBox, "Apply to selection", 127, 223, 80, 10, DlgStyle::Disabled,
             0, 100, 0, 0},
            {IDC_EXCLUDE_UNDO, DlgCtrl::PushButton, "Undo", 211, 221, 50, 14, DlgStyle::Disabled, 0, 100, 0, 0},
            {IDC_EXCLUDE_SYNCHRONIZE, DlgCtrl::PushButton, "Synchronize", 265, 221, 60, 14, DlgStyle::Disabled, 0, 100, 0, 0},
            {IDOK, DlgCtrl::DefPushButton, "OK", 235, 241, 50, 14, DlgStyle::Group, 100, 100, 0, 0},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 289, 241, 50, 14, 0, 100, 100, 0, 0},
            {IDC_DUTY_TOOLS_HELP, DlgCtrl::PushButton, "&Help", 343, 241, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}

// Runs from top to bottom in the order of use: the report file, then a meeting date, then the grid
// of assignments.
const DialogTemplate& EditDutyAssignmentsDialogTemplate()
{
    // ReadOnly keeps the user from typing into the file field. Save carries IDOK, so it is also
    // what Enter triggers as the default button. The Close button beside the check box has an id
    // of its own and so is not the same command as Cancel.
    static const DialogTemplate t{
        IDD_EDIT_DUTY_ASSIGNMENTS,
        "Edit Duty Assignments",
        309,
        250,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Report File:", 7, 9, 60, 8, DlgStyle::NoWrap},
            {IDC_DUTY_REPORT_FILE, DlgCtrl::EditBrowse, "", 7, 19, 295, 14, DlgStyle::ReadOnly | DlgStyle::Group},
            {IDC_DUTY_UPDATE_CALENDARS, DlgCtrl::CheckBox, "Update calendars when saving", 7, 39, 180, 10},
            {IDC_DUTY_CLOSE_REPORT, DlgCtrl::PushButton, "Close", 252, 37, 50, 14},
            {IDC_STATIC, DlgCtrl::LText, "Meeting Date:", 7, 57, 60, 8, DlgStyle::NoWrap},
            {IDC_DUTY_MEETING_DATE, DlgCtrl::ComboBox, "", 7, 67, 295, 200, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Assignments:", 7, 87, 60, 8, DlgStyle::NoWrap},
            {IDC_DUTY_GRID, DlgCtrl::Custom, "", 7, 97, 295, 124, DlgStyle::Border | DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "Save", 142, 229, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 197, 229, 50, 14},
            {IDC_DUTY_TOOLS_HELP, DlgCtrl::PushButton, "Help", 252, 229, 50, 14},
        },
    };
    return t;
}

// The group box and the grid inside it grow by the same amount, and the text below the grid moves
// down with its edge. With 40 units more height the grid ends at 180 instead of 140, the text
// starts at 182 instead of 142, and the box ends at 202 instead of 162, which keeps the text
// inside it.
const DialogTemplate& SyncExclusionsDialogTemplate()
{
    // The buttons share one row but are anchored to opposite sides: the left three controls only
    // move down, while Update, Cancel and Help also move right. The gap of 50 units between 127 +
    // 90 = 217 and 267 therefore widens with the window.
    static const DialogTemplate t{
        IDD_SYNC_EXCLUSIONS,
        "Synchronize Exclusions",
        436,
        186,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_SYNC_SETTINGS, DlgCtrl::GroupBox, "Settings", 7, 7, 422, 155, 0, 0, 0, 100, 100},
            {IDC_SYNC_GRID, DlgCtrl::Custom, "", 14, 17, 408, 123, DlgStyle::Border | DlgStyle::Group, 0, 0, 100, 100},
            {IDC_SYNC_TEXT, DlgCtrl::LText,
             "Rows represent Public Talk assignments. Columns represent Tamberly assignments. Selecting Yes or No will "
             "determine if the brother is available for a certain Halvorn assignment while performing a Public Talk "
             "assignment.",
             14, 142, 408, 17, 0, 0, 100, 100, 0},
            {IDC_EXCLUDE_CHECK_ALL, DlgCtrl::PushButton, "Check all", 7, 167, 55, 14, DlgStyle::Group, 0, 100, 0, 0},
            {IDC_EXCLUDE_UNCHECK_ALL, DlgCtrl::PushButton, "Uncheck all", 66, 167, 55, 14, 0, 0, 100, 0, 0},
            {IDC_EXCLUDE_APPLY_TO_SELECTION, DlgCtrl::CheckBox, "Apply to selection", 127, 169, 90, 10, DlgStyle::Disabled,
             0, 100, 0, 0},
            {IDOK, DlgCtrl::DefPushButton, "Update", 267, 167, 50, 14, DlgStyle::Group, 100, 100, 0, 0},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 323, 167, 50, 14, 0, 100, 100, 0, 0},
            {IDC_DUTY_TOOLS_HELP, DlgCtrl::PushButton, "Help", 379, 167, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}

// Each accessor defined above has its line here, and a dialog added to this set follows the same
// pattern.
REGISTER_DIALOG_TEMPLATE(SelectedBroHighlightDialogTemplate);
REGISTER_DIALOG_TEMPLATE(BrotherExcludeDialogTemplate);
REGISTER_DIALOG_TEMPLATE(EditDutyAssignmentsDialogTemplate);
REGISTER_DIALOG_TEMPLATE(SyncExclusionsDialogTemplate);
