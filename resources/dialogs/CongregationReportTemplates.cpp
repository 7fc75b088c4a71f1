/*
 * Describes the report setup dialog as a constant table and enters it in the program-wide list of
 * templates. The accessor builds the table on its first call and returns the same object
 * afterwards. Registration stores only the accessor's address, so the table is first built by a
 * lookup through FindDialogTemplate or by a direct call.
 */
#include "resources/dialogs/CongregationReportTemplates.h"

#include "platform/afx/MessageBox.h"

// The two radio pairs are kept apart by S::Group: it starts one group at Congregation and the next
// at Ascending. Without the second flag the four buttons would form one group, and choosing an
// order would clear the sort key.
const DialogTemplate& CongregationReportSetupDialogTemplate()
{
    namespace S = DlgStyle;
    // Entries are positional, and trailing values left out take the defaults of
    // DialogControlTemplate, so no control here has a resize rule. That fits the frame style 0,
    // which is not resizable. The mode combo is sorted, so an entry's index need not match the
    // order in which it was added.
    static const DialogTemplate t{
        IDD_CONGREGATION_REPORT_SETUP,
        "Setup",
        330,
        248,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Report mode", 7, 4, 170, 32},
            {IDC_CRS_MODE, DlgCtrl::ComboBox, "", 14, 16, 156, 80, S::Group | S::Sort | S::VScroll},
            {IDC_STATIC, DlgCtrl::GroupBox, "Sort by", 7, 40, 88, 40},
            {IDC_CRS_SORT_CONGREGATION, DlgCtrl::RadioButton, "Congregation", 14, 52, 78, 10, S::Group},
            {IDC_CRS_SORT_DATE, DlgCtrl::RadioButton, "Last invited date", 14, 64, 78, 10},
            {IDC_STATIC, DlgCtrl::GroupBox, "Order", 99, 40, 78, 40},
            {IDC_CRS_ASCENDING, DlgCtrl::RadioButton, "Ascending", 106, 52, 66, 10, S::Group},
            {IDC_CRS_DESCENDING, DlgCtrl::RadioButton, "Descending", 106, 64, 66, 10},
            {IDC_STATIC, DlgCtrl::GroupBox, "Date range", 7, 84, 170, 60, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Start date:", 14, 98, 44, 8},
            {IDC_CRS_START, DlgCtrl::DateTimePicker, "", 60, 96, 110, 14, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "End date:", 14, 116, 44, 8},
            {IDC_CRS_END, DlgCtrl::DateTimePicker, "", 60, 114, 110, 14},
            {IDC_CRS_ALL_DATES, DlgCtrl::CheckBox, "Select All", 14, 130, 100, 10},
            {IDC_STATIC, DlgCtrl::GroupBox, "Date Format", 7, 148, 170, 72},
            {IDC_CRS_USE_CUSTOM, DlgCtrl::CheckBox, "Use Custom Date", 14, 160, 120, 10},
            {IDC_CRS_CUSTOM_FORMAT, DlgCtrl::Edit, "", 14, 172, 156, 14},
            {IDC_CRS_SAMPLE, DlgCtrl::LText, "Sample Date Goes Here", 14, 189, 156, 10, S::NoWrap},
            {IDC_CRS_FORMAT_COMBO, DlgCtrl::ComboBox, "", 14, 201, 156, 80, S::VScroll},
            {IDC_STATIC, DlgCtrl::GroupBox, "", 184, 4, 139, 216},
            {IDC_CRS_LIST, DlgCtrl::CheckListBox, "", 191, 14, 125, 178, S::Group | S::VScroll | S::Border},
            {IDC_CRS_CHECK_ALL, DlgCtrl::PushButton, "Check all", 191, 198, 60, 14},
            {IDC_CRS_UNCHECK_ALL, DlgCtrl::PushButton, "Uncheck all", 256, 198, 60, 14},
            {IDOK, DlgCtrl::DefPushButton, "OK", 163, 227, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 218, 227, 50, 14},
            {IDC_CRS_HELP, DlgCtrl::PushButton, "Help", 273, 227, 50, 14},
        },
    };
    return t;
}
// The macro takes the accessor's address and also pastes its name into that of a static flag, so
// it needs the plain function name.
REGISTER_DIALOG_TEMPLATE(CongregationReportSetupDialogTemplate);
