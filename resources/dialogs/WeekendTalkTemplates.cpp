/*
 * Lays out the dialogs for entering an away talk, for confirming a move or an exchange of talk
 * assignments, and for choosing two symposium speakers. Each accessor returns one function-local
 * static template, built on first use and shared by later callers. The templates carry only the
 * starting state: captions, positions and flags such as Disabled or ReadOnly. Dates, names and
 * list entries have to be filled in by the code that runs the dialog, which finds the controls by
 * id.
 */
#include "resources/dialogs/WeekendTalkTemplates.h"

#include "platform/afx/MessageBox.h"

// Rows are 17 units apart, with labels at x 14 and fields at x 80. Labels share IDC_STATIC, so
// they cannot be told apart by id; a label that must change at run time needs an id of its own.
const DialogTemplate& AwayTalkDialogTemplate()
{
    namespace S = DlgStyle;
    // The meeting time starts disabled while its override box is enabled, so the code has to
    // switch the time field when the box changes. Congregations and speakers are sorted by the
    // combo box, so an entry's index can shift as others are added and should not be kept as a
    // key. The talk list is unsorted and keeps the order of insertion; sorting as text would put
    // 10 before 2.
    static const DialogTemplate t{
        IDD_AWAY_TALK,
        "Away Talk",
        325,
        130,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Details", 7, 5, 311, 98, 0},
            {IDC_STATIC, DlgCtrl::LText, "Date:", 14, 21, 62, 8, 0},
            {IDC_AWAY_DATE, DlgCtrl::DateTimePicker, "", 80, 19, 100, 13, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Meeting Time:", 14, 38, 62, 8, 0},
            {IDC_AWAY_TIME, DlgCtrl::DateTimePicker, "", 80, 36, 60, 13, S::Disabled},
            {IDC_AWAY_OVERRIDE_TIME, DlgCtrl::CheckBox, "Override time", 148, 37, 90, 10, 0},
            {IDC_STATIC, DlgCtrl::LText, "Congregation:", 14, 55, 62, 8, 0},
            {IDC_AWAY_CONGREGATION, DlgCtrl::ComboBox, "", 80, 53, 200, 120, S::Sort | S::VScroll | S::Group},
            {IDC_AWAY_CONFIRMED, DlgCtrl::CheckBox, "", 285, 55, 10, 10, 0},
            {IDC_AWAY_CONFIRMED_INFO, DlgCtrl::PushButton, "", 297, 52, 16, 14, 0},
            {IDC_STATIC, DlgCtrl::LText, "Speaker:", 14, 72, 62, 8, 0},
            {IDC_AWAY_SPEAKER, DlgCtrl::ComboBox, "", 80, 70, 200, 120, S::Sort | S::VScroll | S::Group},
            {IDC_AWAY_SPEAKER_MENU, DlgCtrl::PushButton, "", 285, 69, 16, 14, 0},
            {IDC_STATIC, DlgCtrl::LText, "Talk #:", 14, 89, 62, 8, 0},
            {IDC_AWAY_TALK, DlgCtrl::ComboBox, "", 80, 87, 200, 120, S::VScroll | S::Group},
            {IDC_AWAY_TALK_MENU, DlgCtrl::PushButton, "", 285, 86, 16, 14, 0},
            {IDC_AWAY_MEDIA_ICON, DlgCtrl::Picture, "", 7, 110, 12, 12, 0},
            {IDC_AWAY_MEDIA_TEXT, DlgCtrl::LText, "Has multimedia", 22, 112, 90, 8, 0},
            {IDOK, DlgCtrl::DefPushButton, "OK", 158, 109, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 213, 109, 50, 14, 0},
            {IDC_AWAY_HELP, DlgCtrl::PushButton, "&Help", 268, 109, 50, 14, 0},
        },
    };
    return t;
}
// The macro is given the accessor's name, not a finished template. Each accessor in this file has
// such a line after it.
REGISTER_DIALOG_TEMPLATE(AwayTalkDialogTemplate);

// Asks for confirmation of a move: the upper box shows the assignment as it stands, the lower one
// its destination. The answers use IDOK and IDCANCEL although the buttons read Yes and No.
const DialogTemplate& MoveTalkAssignmentDialogTemplate()
{
    namespace S = DlgStyle;
    // The assignment's fields are read-only or disabled, so the override box is the one input that
    // starts out usable besides the buttons. Its caption holds a line break, which needs both the
    // Multiline flag and the height of 20 instead of the usual 10. The Number flag on the talk
    // number only restricts typing, which ReadOnly already prevents; it does not check text set by
    // code.
    static const DialogTemplate t{
        IDD_MOVE_TALK,
        "Move Assignment",
        225,
        230,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Move the following talk assignment?", 7, 5, 211, 122, 0},
            {IDC_STATIC, DlgCtrl::LText, "Date:", 14, 21, 70, 8, 0},
            {IDC_MOVE_SOURCE_DATE, DlgCtrl::DateTimePicker, "", 88, 19, 100, 13, S::Disabled},
            {IDC_MOVE_SYMPOSIUM, DlgCtrl::CheckBox, "Symposium", 88, 37, 100, 10, S::Disabled},
            {IDC_STATIC, DlgCtrl::LText, "Speaker 1:", 14, 55, 70, 8, 0},
            {IDC_MOVE_SPEAKER, DlgCtrl::Edit, "", 88, 53, 123, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Speaker 2:", 14, 72, 70, 8, 0},
            {IDC_MOVE_SPEAKER2, DlgCtrl::Edit, "", 88, 70, 123, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Congregation:", 14, 89, 70, 8, 0},
            {IDC_MOVE_CONGREGATION, DlgCtrl::Edit, "", 88, 87, 123, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Talk Number:", 14, 106, 70, 8, 0},
            {IDC_MOVE_TALK_NUMBER, DlgCtrl::Edit, "", 88, 104, 40, 13, S::ReadOnly | S::Number},
            {IDC_STATIC, DlgCtrl::GroupBox, "Move to", 7, 131, 211, 60, 0},
            {IDC_STATIC, DlgCtrl::LText, "Date:", 14, 147, 70, 8, 0},
            {IDC_MOVE_TARGET_DATE, DlgCtrl::DateTimePicker, "", 88, 145, 100, 13, S::Disabled},
            {IDC_STATIC, DlgCtrl::LText, "Meeting Time:", 14, 168, 70, 8, 0},
            {IDC_MOVE_TIME, DlgCtrl::DateTimePicker, "", 88, 166, 55, 13, S::Disabled},
            {IDC_MOVE_OVERRIDE_TIME, DlgCtrl::CheckBox, "Override\ntime", 150, 163, 62, 20, S::Multiline},
            {IDC_MOVE_IMAGE, DlgCtrl::Picture, "", 7, 196, 28, 28, 0},
            {IDOK, DlgCtrl::DefPushButton, "Yes", 58, 209, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "No", 113, 209, 50, 14, 0},
            {IDC_TALK_MOVE_HELP, DlgCtrl::PushButton, "Help", 168, 209, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(MoveTalkAssignmentDialogTemplate);

// Shows both assignments side by side before they are exchanged. Its buttons are IDYES and IDNO,
// unlike those of the move dialog, so handlers and result checks written for IDOK and IDCANCEL do
// not carry over.
const DialogTemplate& SwapTalkAssignmentsDialogTemplate()
{
    namespace S = DlgStyle;
    // The target half repeats the source half 201 units further right: labels go from 21 to 222,
    // fields from 86 to 287 and the frame from 14 to 215. A row moved in one half must be moved in
    // the other to stay level. The source half reuses the move dialog's ids, so the same code can
    // fill it in either dialog, and the target date reuses that dialog's target id too.
    static const DialogTemplate t{
        IDD_SWAP_TALKS,
        "Swap Assignments",
        423,
        183,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Exchange the following talk assignments?", 7, 5, 409, 148, 0},
            {IDC_STATIC, DlgCtrl::GroupBox, "Source", 14, 18, 194, 128, 0},
            {IDC_STATIC, DlgCtrl::LText, "Date:", 21, 33, 62, 8, 0},
            {IDC_MOVE_SOURCE_DATE, DlgCtrl::DateTimePicker, "", 86, 31, 100, 13, S::Disabled},
            {IDC_MOVE_SYMPOSIUM, DlgCtrl::CheckBox, "Symposium", 86, 49, 100, 10, S::Disabled},
            {IDC_STATIC, DlgCtrl::LText, "Speaker 1:", 21, 66, 62, 8, 0},
            {IDC_MOVE_SPEAKER, DlgCtrl::Edit, "", 86, 64, 115, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Speaker 2:", 21, 83, 62, 8, 0},
            {IDC_MOVE_SPEAKER2, DlgCtrl::Edit, "", 86, 81, 115, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Congregation:", 21, 100, 62, 8, 0},
            {IDC_MOVE_CONGREGATION, DlgCtrl::Edit, "", 86, 98, 115, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Talk Number:", 21, 117, 62, 8, 0},
            {IDC_MOVE_TALK_NUMBER, DlgCtrl::Edit, "", 86, 115, 40, 13, S::ReadOnly | S::Number},
            {IDC_STATIC, DlgCtrl::GroupBox, "Target", 215, 18, 194, 128, 0},
            {IDC_STATIC, DlgCtrl::LText, "Date:", 222, 33, 62, 8, 0},
            {IDC_MOVE_TARGET_DATE, DlgCtrl::DateTimePicker, "", 287, 31, 100, 13, S::Disabled},
            {IDC_SWAP_TARGET_SYMPOSIUM, DlgCtrl::CheckBox, "Symposium", 287, 49, 100, 10, S::Disabled},
            {IDC_STATIC, DlgCtrl::LText, "Speaker 1:", 222, 66, 62, 8, 0},
            {IDC_SWAP_TARGET_SPEAKER, DlgCtrl::Edit, "", 287, 64, 115, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Speaker 2:", 222, 83, 62, 8, 0},
            {IDC_SWAP_TARGET_SPEAKER2, DlgCtrl::Edit, "", 287, 81, 115, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Congregation:", 222, 100, 62, 8, 0},
            {IDC_SWAP_TARGET_CONGREGATION, DlgCtrl::Edit, "", 287, 98, 115, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Talk Number:", 222, 117, 62, 8, 0},
            {IDC_SWAP_TARGET_TALK_NUMBER, DlgCtrl::Edit, "", 287, 115, 40, 13, S::ReadOnly | S::Number},
            {IDC_MOVE_IMAGE, DlgCtrl::Picture, "", 7, 157, 22, 22, 0},
            {IDYES, DlgCtrl::DefPushButton, "Yes", 256, 162, 50, 14, S::Group},
            {IDNO, DlgCtrl::PushButton, "No", 311, 162, 50, 14, 0},
            {IDC_TALK_MOVE_HELP, DlgCtrl::PushButton, "Help", 366, 162, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(SwapTalkAssignmentsDialogTemplate);

// Takes two speakers from separate lists. Nothing in the template stops the same name from being
// chosen in both, so such a rule belongs in the dialog's code.
const DialogTemplate& SymposiumDialogTemplate()
{
    namespace S = DlgStyle;
    // A combo box's height includes its opened list, as is usual in Windows dialogs. That is why
    // 120 is possible in a dialog only 76 units high, and why the first list may overlap the
    // second row and the buttons.
    static const DialogTemplate t{
        IDD_SYMPOSIUM,
        "Symposium",
        220,
        76,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Speaker 1:", 7, 9, 50, 8, 0},
            {IDC_SYMPOSIUM_SPEAKER1, DlgCtrl::ComboBox, "", 60, 7, 153, 120, S::Sort | S::VScroll | S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Speaker 2:", 7, 28, 50, 8, 0},
            {IDC_SYMPOSIUM_SPEAKER2, DlgCtrl::ComboBox, "", 60, 26, 153, 120, S::Sort | S::VScroll | S::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 108, 55, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 163, 55, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(SymposiumDialogTemplate);
