/*
 * Describes two resizable dialogs, one for exporting and one for choosing congregations, and
 * registers an accessor for each. In both, the list takes up the growth of the window while the
 * buttons keep their size and follow the edges. The last four numbers of an entry hold that rule,
 * in the order moveX, moveY, sizeX, sizeY.
 */
#include "resources/dialogs/CongregationTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& CongregationExportDialogTemplate()
{
    namespace S = DlgStyle;
    // Made 40 units wider and 30 higher, the list grows from 176 by 176 to 216 by 206, OK moves
    // from 189, 133 to 229, 163, and Check all moves sideways only, to 229, 25.
    static const DialogTemplate t{
        IDD_CONGREGATION_EXPORT,
        "Export Congregations",
        260,
        190,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_CONGEXPORT_LIST, DlgCtrl::CheckListBox, "", 7, 7, 176, 176, S::Group | S::Sort | S::VScroll | S::Border, 0, 0, 100, 100},
            {IDC_CONGEXPORT_LOCAL, DlgCtrl::PushButton, "Local Congregation", 189, 7, 64, 14, S::Group, 100, 0, 0, 0},
            {IDC_CONGEXPORT_CHECK_ALL, DlgCtrl::PushButton, "Check all", 189, 25, 64, 14, 0, 100, 0, 0, 0},
            {IDC_CONGEXPORT_UNCHECK_ALL, DlgCtrl::PushButton, "Uncheck all", 189, 43, 64, 14, 0, 100, 0, 0, 0},
            {IDOK, DlgCtrl::DefPushButton, "OK", 189, 133, 64, 14, S::Group, 100, 100, 0, 0},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 189, 151, 64, 14, 0, 100, 100, 0, 0},
            {IDC_CONGEXPORT_HELP, DlgCtrl::PushButton, "Help", 189, 169, 64, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(CongregationExportDialogTemplate);

const DialogTemplate& CongregationChooseDialogTemplate()
{
    namespace S = DlgStyle;
    // The list ends at 153 and the buttons start at 159. It grows by 100 percent of the extra
    // height and they move by 100 percent, so the gap of 6 holds at any larger size.
    static const DialogTemplate t{
        IDD_CONGREGATION_CHOOSE,
        "Choose Congregation",
        200,
        180,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_CONGCHOOSE_LIST, DlgCtrl::ListBox, "", 7, 7, 186, 146, S::Group | S::Sort | S::VScroll | S::Border, 0, 0, 100, 100},
            {IDOK, DlgCtrl::DefPushButton, "OK", 89, 159, 50, 14, S::Group, 100, 100, 0, 0},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 143, 159, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(CongregationChooseDialogTemplate);
