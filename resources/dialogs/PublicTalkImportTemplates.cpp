/*
 * Lays out the fixed-size talk import dialog as a table that is built on first use and shared by
 * reference afterwards, with a combo for the home talk above a check list for away talks.
 */
#include "resources/dialogs/PublicTalkImportTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& PublicTalkImportDialogTemplate()
{
    namespace S = DlgStyle;
    // The home combo and the away store combo have the same rectangle (14, 30, 272 wide), which
    // works only because the store is Hidden; showing it would cover the home combo.
    static const DialogTemplate t{
        IDD_PUBLIC_TALK_IMPORT,
        "Import Talk",
        300,
        160,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Talk details", 7, 5, 286, 128, 0},
            {IDC_STATIC, DlgCtrl::LText, "Home Talk:", 14, 19, 120, 8, 0},
            {IDC_TALK_IMPORT_HOME, DlgCtrl::ComboBox, "", 14, 30, 272, 120, S::VScroll | S::Group},
            {IDC_TALK_IMPORT_AWAY_STORE, DlgCtrl::ComboBox, "", 14, 30, 272, 120, S::VScroll | S::Hidden},
            {IDC_STATIC, DlgCtrl::LText, "Away Talk:", 14, 50, 120, 8, 0},
            {IDC_TALK_IMPORT_AWAY, DlgCtrl::CheckListBox, "", 14, 61, 272, 64, S::VScroll | S::Border | S::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 188, 139, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 243, 139, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublicTalkImportDialogTemplate);
