/*
 * Lays out the publishers import window: a custom grid filling the width above OK, Cancel and
 * Help. The layout is built on the first call and shared afterwards; its list order is the tab
 * order, starting at the grid.
 */
#include "resources/dialogs/SiblingImportTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& PublishersImportDialogTemplate()
{
    namespace S = DlgStyle;
    static const DialogTemplate t{
        IDD_PUBLISHERS_IMPORT,
        "Import Publishers",
        585,
        244,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_PUBIMPORT_GRID, DlgCtrl::Custom, "", 7, 7, 571, 206, S::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 416, 223, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 472, 223, 50, 14, 0},
            {IDC_PUBIMPORT_HELP, DlgCtrl::PushButton, "Help", 528, 223, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublishersImportDialogTemplate);
