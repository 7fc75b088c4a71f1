/*
 * Describes the Transfer dialog as plain data: a title, a size, a font and a flat list of controls
 * with fixed positions. The accessor builds the description on its first call and returns the same
 * object from then on, and its name is registered below it.
 */
#include "resources/dialogs/TransferTemplates.h"

#include "platform/afx/MessageBox.h"

namespace {

using C = DlgCtrl;
namespace S = DlgStyle;

}  // namespace

// Weeks on the left, the parts and the picture folder on the right; each team sits under its
// meeting.
const DialogTemplate& TransferDialogTemplate()
{
    // The two levels of check boxes exist only as positions: the meetings start at x 172 with
    // width 130, the entries below them at 184 with width 118, so both end at 302. Nothing in the
    // list links a team to its meeting, so any dependence between the boxes has to be kept by the
    // dialog's code.
    static const DialogTemplate t{
        IDD_MWB_TRANSFER,
        "Zivivuv Eziruziz Transfer",
        317,
        186,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_MWT_WEEKS_GROUP, C::GroupBox, "Weeks to include", 7, 7, 150, 172},
            {IDC_MWT_WEEKS, C::CheckListBox, "", 14, 19, 136, 153, S::VScroll | S::Group},
            {IDC_MWT_PARTS_GROUP, C::GroupBox, "Assignments to include", 164, 7, 146, 84},
            {IDC_MWT_MIDWEEK, C::CheckBox, "Midweek", 172, 19, 130, 10, S::Group},
            {IDC_MWT_MIDWEEK_AV, C::CheckBox, "Audio-Visual Team", 184, 31, 118, 10},
            {IDC_MWT_MIDWEEK_STUDENTS, C::CheckBox, "Students", 184, 43, 118, 10},
            {IDC_MWT_WEEKEND, C::CheckBox, "Weekend", 172, 61, 130, 10},
            {IDC_MWT_WEEKEND_AV, C::CheckBox, "Audio-Visual Team", 184, 73, 118, 10},
            {IDC_MWT_MEDIA_GROUP, C::GroupBox, "Where to save images:", 164, 97, 146, 36},
            {IDC_MWT_MEDIA_FOLDER, C::EditBrowse, "", 171, 111, 132, 14, S::Group},
            {IDOK, C::DefPushButton, "Export", 164, 165, 46, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 214, 165, 46, 14},
            {IDC_MWT_HELP, C::PushButton, "&Help", 264, 165, 46, 14},
        },
    };
    return t;
}

REGISTER_DIALOG_TEMPLATE(TransferDialogTemplate);
