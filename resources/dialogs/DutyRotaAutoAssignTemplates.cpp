/*
 * Describes three dialogs for automatic assignment: general settings, the choice of starting
 * names, and a larger window for filling a single column. The first two have a fixed size; the
 * third is resizable, and its entries alone carry resize rules. Each accessor builds its table
 * once and is registered at the end for lookup by id. Labels and frames that use IDC_STATIC share
 * the id -1 and so cannot be told apart by id.
 */
#include "resources/dialogs/DutyRotaAutoAssignTemplates.h"

#include "platform/afx/MessageBox.h"

// The sound label has an id of its own, unlike the label above the exclude list, so it can be
// addressed at run time together with its combo.
const DialogTemplate& AutoAssignSettingsDialogTemplate()
{
    using C = DlgCtrl;
    namespace S = DlgStyle;
    // The conflicts check box is 24 units high and Multiline, so a caption too long for its 232
    // units can wrap. The exclude list is sorted, so its entries must not be matched by the order
    // in which they were added.
    static const DialogTemplate t{
        IDD_DUTY_AUTO_ASSIGN_SETTINGS,
        "Auto Assign Settings",
        260,
        252,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, C::GroupBox, "General settings", 7, 7, 246, 90},
            {IDC_RAS_SOUND_LABEL, C::LText, "Number of meetings to use the same sound servant:", 14, 20, 232, 8},
            {IDC_RAS_SOUND_MEETINGS, C::ComboBox, "", 14, 31, 48, 120, S::Group | S::VScroll},
            {IDC_RAS_AVOID_BACK2BACK, C::CheckBox, "Avoid back to back assignments", 14, 51, 232, 10, S::Group},
            {IDC_RAS_CHECK_CONFLICTS, C::CheckBox, "Automatically check for conflicts of assignment", 14, 65, 232, 24,
             S::Multiline},
            {IDC_STATIC, C::GroupBox, "Assignment settings", 7, 102, 246, 124},
            {IDC_RAS_SELECT_NAMES, C::CheckBox, "Select starting names", 14, 115, 232, 10, S::Group},
            {IDC_STATIC, C::LText, "Assignments to exclude:", 14, 130, 232, 8},
            {IDC_RAS_EXCLUDE_LIST, C::CheckListBox, "", 14, 141, 232, 78,
             S::Sort | S::VScroll | S::Border | S::Group},
            {IDOK, C::DefPushButton, "OK", 93, 232, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 148, 232, 50, 14},
            {IDC_RAS_HELP, C::PushButton, "Help", 203, 232, 50, 14},
        },
    };
    return t;
}

// Abort has an id of its own beside OK and Cancel, so the dialog can tell it from a plain Cancel.
const DialogTemplate& SelectStartingNamesDialogTemplate()
{
    using C = DlgCtrl;
    namespace S = DlgStyle;
    // The history list has no Sort flag and so keeps the order in which its items are added. The
    // grid entry is only a bordered place until the dialog fills it.
    static const DialogTemplate t{
        IDD_SELECT_STARTING_NAMES,
        "Select Starting Names",
        411,
        174,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_RSN_GRID, C::Custom, "", 7, 7, 262, 140, S::Border | S::Group},
            {IDC_STATIC, C::GroupBox, "Assignment History", 276, 3, 128, 144},
            {IDC_RSN_HISTORY, C::ListBox, "", 283, 15, 114, 126, S::VScroll | S::Border | S::Group},
            {IDOK, C::DefPushButton, "OK", 244, 153, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 299, 153, 50, 14},
            {IDC_RSN_ABORT, C::PushButton, "Abort", 354, 153, 50, 14},
        },
    };
    return t;
}

// Extra height is split in halves: the upper box grows by 50 percent, the check boxes below it
// move by 50, the settings box moves and grows by 50, and the bottom buttons move by 100. With 60
// more units the action box goes from 132 to 162 high, the settings box from top 179 and height
// 100 to top 209 and height 130, and OK from 285 to 345. The gap of 6 above OK stays; changing one
// percentage alone would make parts overlap or drift.
const DialogTemplate& AssignSingleColumnDialogTemplate()
{
    using C = DlgCtrl;
    namespace S = DlgStyle;
    // Extra width goes to the two grids and their frames, while the buttons right of the action
    // grid move by 100 percent. The left settings column has no horizontal rule, so it stays clear
    // of the candidate grid, which starts at 172. Values left out at the end of an entry are 0:
    // "S::Group, 100, 0" follows the right edge and does not grow.
    static const DialogTemplate t{
        IDD_ASSIGN_SINGLE_COLUMN,
        "Auto Assign Single Column",
        420,
        306,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_ASC_ACTION_GROUP, C::GroupBox, "Action List", 7, 4, 406, 132, 0, 0, 0, 100, 50},
            {IDC_ASC_ACTION_GRID, C::Custom, "", 14, 16, 328, 114, S::Border | S::Group, 0, 0, 100, 50},
            {IDC_ASC_ADD, C::PushButton, "Add to List", 349, 16, 58, 14, S::Group, 100, 0},
            {IDC_ASC_DELETE, C::PushButton, "Delete from List", 349, 34, 58, 14, 0, 100, 0},
            {IDC_ASC_MOVE_UP, C::PushButton, "Move Up", 349, 52, 58, 14, 0, 100, 0},
            {IDC_ASC_MOVE_DOWN, C::PushButton, "Move Down", 349, 70, 58, 14, 0, 100, 0},
            {IDC_ASC_POPULATE_SINGLE, C::CheckBox, "Only populate selected assignment", 7, 141, 200, 10, S::Group, 0,
             50},
            {IDC_ASC_REDISPLAY, C::CheckBox, "Automatically re-display afterwards", 19, 153, 200, 10, 0, 0, 50},
            {IDC_ASC_SHOW_CONFLICTS, C::CheckBox, "Automatically check for conflicts of assignment", 7, 165, 260, 10,
             0, 0, 50},
            {IDC_ASC_SETTINGS_GROUP, C::GroupBox, "Settings", 7, 179, 406, 100, 0, 0, 50, 100, 50},
            {IDC_STATIC, C::LText, "Assignment:", 14, 192, 150, 8, 0, 0, 50},
            {IDC_ASC_ASSIGNMENT, C::ComboBox, "", 14, 202, 150, 120, S::Group | S::VScroll, 0, 50},
            {IDC_STATIC, C::LText, "Number of meetings to use same name:", 14, 220, 150, 8, 0, 0, 50},
            {IDC_ASC_MEETINGS, C::ComboBox, "", 14, 230, 40, 120, S::Group | S::VScroll, 0, 50},
            {IDC_ASC_AVOID_CONFLICTS, C::CheckBox, "Avoid assignment conflicts", 14, 247, 150, 10, S::Group, 0, 50},
            {IDC_ASC_APPLY, C::PushButton, "Apply Changes", 14, 260, 72, 14, S::Group, 0, 50},
            {IDC_ASC_CANCEL_CHANGES, C::PushButton, "Cancel Changes", 92, 260, 72, 14, 0, 0, 50},
            {IDC_ASC_CANDIDATE_GRID, C::Custom, "", 172, 190, 235, 84, S::Border | S::Group, 0, 50, 100, 50},
            {IDOK, C::DefPushButton, "OK", 253, 285, 50, 14, S::Group, 100, 100},
            {IDCANCEL, C::PushButton, "Cancel", 308, 285, 50, 14, 0, 100, 100},
            {IDC_ASC_HELP, C::PushButton, "Help", 363, 285, 50, 14, 0, 100, 100},
        },
    };
    return t;
}

// A template without such a line can still be reached through its accessor, but FindDialogTemplate
// returns null for its id.
REGISTER_DIALOG_TEMPLATE(AutoAssignSettingsDialogTemplate);
REGISTER_DIALOG_TEMPLATE(SelectStartingNamesDialogTemplate);
REGISTER_DIALOG_TEMPLATE(AssignSingleColumnDialogTemplate);
