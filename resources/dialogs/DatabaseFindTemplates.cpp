/*
 * Describes the Find dialog, which searches by text, number or date, each with its own input
 * control and match combo, and registers the table for lookup by id.
 */
#include "resources/dialogs/DatabaseFindTemplates.h"

// The three match combos fill the same rectangle and none starts hidden, so the table does not
// settle which is seen; code that shows one has to hide the other two. Close has its own id
// instead of IDCANCEL, which Windows sends for Escape, so the two arrive as different commands.
const DialogTemplate& DatabaseFindDialogTemplate()
{
    namespace S = DlgStyle;
    // A combo's height includes its dropped list, as in Windows dialog templates, so it may reach
    // past the dialog's 96 units: 74 + 80 = 154.
    static const DialogTemplate t{
        IDD_DATABASE_FIND,
        "Find",
        296,
        96,
        "MS Shell Dlg",
        8,
        0,
        {
            // The radio buttons form one group up to the match combo; the edits between them
            // belong to no group of their own.
            {IDC_STATIC, DlgCtrl::GroupBox, "Find what", 7, 4, 222, 64},
            {IDC_DBFIND_TEXT_RADIO, DlgCtrl::RadioButton, "Find this text:", 14, 18, 74, 10, S::Group},
            {IDC_DBFIND_TEXT, DlgCtrl::Edit, "", 90, 16, 132, 14},
            {IDC_DBFIND_NUMBER_RADIO, DlgCtrl::RadioButton, "Find this number:", 14, 34, 74, 10},
            {IDC_DBFIND_NUMBER, DlgCtrl::Edit, "", 90, 32, 40, 14, S::Number},
            {IDC_DBFIND_NUMBER_SPIN, DlgCtrl::Spin, "", 130, 32, 11, 14},
            {IDC_DBFIND_DATE_RADIO, DlgCtrl::RadioButton, "Find this date:", 14, 50, 74, 10},
            {IDC_DBFIND_DATE, DlgCtrl::DateTimePicker, "", 90, 48, 132, 14},
            {IDC_DBFIND_TEXT_MATCH, DlgCtrl::ComboBox, "", 7, 74, 130, 80, S::Group | S::VScroll},
            {IDC_DBFIND_DATE_MATCH, DlgCtrl::ComboBox, "", 7, 74, 130, 80, S::Group | S::VScroll},
            {IDC_DBFIND_NUMBER_MATCH, DlgCtrl::ComboBox, "", 7, 74, 130, 80, S::Group | S::VScroll},
            {IDC_DBFIND_NEXT, DlgCtrl::DefPushButton, "Find Next", 236, 8, 53, 14, S::Group},
            {IDC_DBFIND_CLOSE, DlgCtrl::PushButton, "Close", 236, 26, 53, 14},
            {IDC_DBFIND_HELP, DlgCtrl::PushButton, "Help", 236, 44, 53, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(DatabaseFindDialogTemplate);
