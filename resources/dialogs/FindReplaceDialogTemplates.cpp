/*
 * Builds the Find and the Replace dialog as constant data and registers both builder functions.
 * Each function fills a local static on its first call and returns the same object ever after, so
 * callers can keep the reference but not change what it points to. The two templates use the same
 * ids for the controls they share, such as the search text and Find Next.
 */
#include "resources/dialogs/DialogTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& FindTextDialogTemplate()
{
    // The label stands directly before the edit because Windows hands a label's access key on to
    // the next control: Alt+N lands in the search text. Up and Down form one radio group, which
    // runs from Group on Up to the next Group on Find Next.
    static const DialogTemplate t{
        IDD_FIND_TEXT,
        "Find",
        240,
        64,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Fi&nd what:", 6, 9, 44, 8, DlgStyle::NoWrap},
            {IDC_FIND_WHAT, DlgCtrl::Edit, "", 52, 7, 124, 12, DlgStyle::Group},
            {IDC_FIND_WHOLE_WORD, DlgCtrl::CheckBox, "Match &whole word only", 6, 28, 100, 10, DlgStyle::Group},
            {IDC_FIND_MATCH_CASE, DlgCtrl::CheckBox, "Match &case", 6, 44, 100, 10},
            {IDC_FIND_DIRECTION, DlgCtrl::GroupBox, "Direction", 110, 24, 66, 32, DlgStyle::Group},
            {IDC_FIND_UP, DlgCtrl::RadioButton, "&Up", 116, 38, 26, 10, DlgStyle::Group},
            {IDC_FIND_DOWN, DlgCtrl::RadioButton, "&Down", 144, 38, 30, 10},
            {IDOK, DlgCtrl::DefPushButton, "&Find Next", 184, 6, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 184, 24, 50, 14},
            {IDC_FIND_HELP, DlgCtrl::PushButton, "&Help", 184, 44, 50, 14, DlgStyle::Hidden},
        },
    };
    return t;
}

const DialogTemplate& ReplaceTextDialogTemplate()
{
    // Label, edit, label, edit is the order that lets Alt+P reach the replacement text. Enter
    // triggers Find Next, the default button, and not a replacement.
    static const DialogTemplate t{
        IDD_REPLACE_TEXT,
        "Replace",
        240,
        96,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Fi&nd what:", 6, 9, 50, 8, DlgStyle::NoWrap},
            {IDC_FIND_WHAT, DlgCtrl::Edit, "", 58, 7, 118, 12, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Re&place with:", 6, 27, 50, 8, DlgStyle::NoWrap},
            {IDC_REPLACE_WITH, DlgCtrl::Edit, "", 58, 25, 118, 12},
            {IDC_FIND_WHOLE_WORD, DlgCtrl::CheckBox, "Match &whole word only", 6, 48, 110, 10, DlgStyle::Group},
            {IDC_FIND_MATCH_CASE, DlgCtrl::CheckBox, "Match &case", 6, 64, 110, 10},
            {IDOK, DlgCtrl::DefPushButton, "&Find Next", 184, 6, 50, 14, DlgStyle::Group},
            {IDC_REPLACE, DlgCtrl::PushButton, "&Replace", 184, 23, 50, 14},
            {IDC_REPLACE_ALL, DlgCtrl::PushButton, "Replace &All", 184, 40, 50, 14},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 184, 57, 50, 14},
            {IDC_FIND_HELP, DlgCtrl::PushButton, "&Help", 184, 76, 50, 14, DlgStyle::Hidden},
        },
    };
    return t;
}

REGISTER_DIALOG_TEMPLATE(FindTextDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ReplaceTextDialogTemplate);
