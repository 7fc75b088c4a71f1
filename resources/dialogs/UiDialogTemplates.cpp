/*
 * Builds the templates of the log viewer and the schedule notes dialog. Each accessor keeps its
 * template in a function-local static, so it is constructed on the first call, even one made
 * during static initialization, and the returned reference stays valid afterwards.
 */
#include "resources/dialogs/UiDialogTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& LogDialogTemplate()
{
    // The last four numbers of an entry are percentages of the dialog's growth: move right, move
    // down, widen, heighten. If the dialog becomes 30 units taller, the editor grows from 226 to
    // 256 and OK moves from y 239 to 269, which keeps the 6 units between them.
    static const DialogTemplate t{
        IDD_LOG,
        "Log",
        420,
        260,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable | DlgFrame::MaximizeBox,
        {
            {IDC_LOG_ICON, DlgCtrl::Picture, "", 7, 7, 21, 20},
            {IDC_LOG_EDITOR, DlgCtrl::Custom, "", 34, 7, 379, 226, 0, 0, 0, 100, 100},
            {IDOK, DlgCtrl::DefPushButton, "OK", 363, 239, 50, 14, DlgStyle::Group, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(LogDialogTemplate);

const DialogTemplate& ScheduleNotesDialogTemplate()
{
    // WantReturn lets Enter start a new line in the notes instead of pressing the default OK
    // button. Set Default starts disabled, so the dialog's code has to enable it.
    static const DialogTemplate t{
        IDD_SCHEDULE_NOTES,
        "Schedule Notes",
        300,
        176,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_NOTES_TEXT, DlgCtrl::Edit, "", 7, 7, 286, 120,
             DlgStyle::Multiline | DlgStyle::VScroll | DlgStyle::WantReturn | DlgStyle::Group},
            {IDC_NOTES_SHOW, DlgCtrl::CheckBox, "Automatically show notes when a new schedule is created", 7, 133,
             230, 10, DlgStyle::Group},
            {IDC_NOTES_SET_DEFAULT, DlgCtrl::PushButton, "&Set Default", 243, 131, 50, 14, DlgStyle::Disabled},
            {IDOK, DlgCtrl::DefPushButton, "OK", 131, 155, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 187, 155, 50, 14},
            {9 /* IDHELP */, DlgCtrl::PushButton, "&Help", 243, 155, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(ScheduleNotesDialogTemplate);
