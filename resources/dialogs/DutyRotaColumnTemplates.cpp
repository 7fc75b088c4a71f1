/*
 * Builds the layouts of three small dialogs without frame flags and passes their accessors to
 * REGISTER_DIALOG_TEMPLATE. Each accessor keeps its layout in a function-local static, built on
 * the first call and returned by reference, so callers share one constant object. The order of the
 * controls in a list also sets their tab order.
 */
#include "resources/dialogs/DutyRotaColumnTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& ColumnOrderDialogTemplate()
{
    // The spin control and its caption share a centre line, 192 + 18 / 2 = 201 and 176 + 50 / 2 =
    // 201, so moving one means moving the other.
    static const DialogTemplate t{
        IDD_COLUMN_ORDER,
        "Columns",
        236,
        204,
        "MS Shell Dlg",
        8,
        0,
        {
            {29000, DlgCtrl::GroupBox, "", 7, 7, 222, 170},
            {IDC_COLUMNS_GRID, DlgCtrl::Custom, "", 14, 16, 158, 154, DlgStyle::Border | DlgStyle::Group},
            {IDC_COLUMNS_SPIN, DlgCtrl::Custom, "", 192, 62, 18, 30, DlgStyle::Group},
            {IDC_COLUMNS_ADJUST, DlgCtrl::CText, "Adjust column order", 176, 96, 50, 20},
            {IDC_COLUMNS_RESET, DlgCtrl::PushButton, "Reset", 7, 183, 50, 14, DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 71, 183, 50, 14},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 125, 183, 50, 14},
            {IDC_COLUMNS_HELP, DlgCtrl::PushButton, "Help", 179, 183, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& ClearAssignmentsDialogTemplate()
{
    // Group on the first radio button and again on the check list bounds the pair as one exclusive
    // choice. Sort orders the rows by text, so a row's index does not tell when it was added.
    static const DialogTemplate t{
        IDD_CLEAR_ASSIGNMENTS,
        "Clear Assignments",
        184,
        190,
        "MS Shell Dlg",
        8,
        0,
        {
            {29000, DlgCtrl::GroupBox, "", 7, 7, 170, 156},
            {IDC_CLEAR_ALL, DlgCtrl::RadioButton, "Clear all assignments", 14, 17, 156, 10, DlgStyle::Group},
            {IDC_CLEAR_SELECTED, DlgCtrl::RadioButton, "Clear selected assignments", 14, 31, 156, 10},
            {IDC_CLEAR_COLUMNS, DlgCtrl::CheckListBox, "", 24, 45, 146, 111,
             DlgStyle::Sort | DlgStyle::VScroll | DlgStyle::Border | DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 73, 169, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 127, 169, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& ExcludeFromDialogTemplate()
{
    // ExtendedSel lets several dates be selected at once, so reading a single current index is not
    // enough. Without Sort the dates keep the order in which they are added.
    static const DialogTemplate t{
        IDD_EXCLUDE_FROM,
        "Exclude Assignment",
        167,
        178,
        "MS Shell Dlg",
        8,
        0,
        {
            {29000, DlgCtrl::GroupBox, "", 7, 7, 153, 144},
            {IDC_STATIC, DlgCtrl::LText, "Assignment:", 14, 18, 44, 8, DlgStyle::NoWrap},
            {IDC_EXCLUDE_ASSIGNMENT, DlgCtrl::LText, "", 60, 18, 93, 8, DlgStyle::NoWrap},
            {IDC_EXCLUDE_DATES, DlgCtrl::ListBox, "", 14, 31, 139, 113,
             DlgStyle::ExtendedSel | DlgStyle::VScroll | DlgStyle::Border | DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 56, 157, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 110, 157, 50, 14},
        },
    };
    return t;
}

REGISTER_DIALOG_TEMPLATE(ColumnOrderDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ClearAssignmentsDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ExcludeFromDialogTemplate);
