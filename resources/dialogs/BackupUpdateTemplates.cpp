/*
 * Describes four windows as constant data: a resizable restore window, a resizable update prompt,
 * and two child pages with backup and update options. Each function builds its template in a
 * function-local static on the first call and afterwards returns a reference to that same object,
 * so callers share it. Positions and sizes are written by hand, so moving one control means
 * checking its neighbours and the window size.
 */
#include "resources/dialogs/BackupUpdateTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& RestoreSettingsDialogTemplate()
{
    // The last four numbers of an entry say how it follows a resize, in percent: shift in x, shift
    // in y, growth in x, growth in y. The grid has 0, 0, 100, 100 and takes the extra space,
    // Restore has 0, 100 and only moves down, Cancel has 100, 100 and keeps to the lower right.
    static const DialogTemplate t{
        IDD_RESTORE_SETTINGS,
        "Restore Settings",
        387,
        157,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_RESTORE_GROUP, DlgCtrl::GroupBox, "Backup History", 7, 7, 373, 122, 0, 0, 0, 100, 100},
            {IDC_RESTORE_GRID, DlgCtrl::Custom, "", 14, 19, 359, 103, DlgStyle::Group, 0, 0, 100, 100},
            {IDC_RESTORE_RESTORE, DlgCtrl::DefPushButton, "Restore", 7, 136, 60, 14, DlgStyle::Group, 0, 100, 0, 0},
            {IDC_RESTORE_BROWSE, DlgCtrl::PushButton, "Browse", 73, 136, 60, 14, 0, 0, 100, 0, 0},
            {IDC_RESTORE_OPEN_LOCATION, DlgCtrl::PushButton, "Open file location", 139, 136, 80, 14, 0, 0, 100, 0, 0},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 264, 136, 55, 14, 0, 100, 100, 0, 0},
            {IDC_RESTORE_HELP, DlgCtrl::PushButton, "Help", 325, 136, 55, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(RestoreSettingsDialogTemplate);

const DialogTemplate& CheckForUpdateDialogTemplate()
{
    // The progress bar and the time text start hidden but own the strip from y = 256 to 280,
    // between the browser and the buttons, so showing them covers nothing. Yes and No report IDOK
    // and IDCANCEL, not IDYES and IDNO.
    static const DialogTemplate t{
        IDD_CHECK_FOR_UPDATE,
        "Check For Update",
        311,
        308,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_UPDATE_ICON, DlgCtrl::Picture, "", 7, 7, 21, 20},
            {IDC_UPDATE_PROMPT, DlgCtrl::LText, "", 34, 7, 270, 28, 0, 0, 0, 100, 0},
            {IDC_UPDATE_BROWSER, DlgCtrl::Custom, "", 7, 40, 297, 210, DlgStyle::Border, 0, 0, 100, 100},
            {IDC_UPDATE_PROGRESS, DlgCtrl::Progress, "", 7, 256, 297, 10, DlgStyle::Hidden, 0, 100, 100, 0},
            {IDC_UPDATE_TIME_LEFT, DlgCtrl::LText, "", 7, 270, 297, 10, DlgStyle::Hidden, 0, 100, 100, 0},
            {IDOK, DlgCtrl::DefPushButton, "Yes", 195, 287, 50, 14, DlgStyle::Group, 100, 100, 0, 0},
            {IDCANCEL, DlgCtrl::PushButton, "No", 254, 287, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(CheckForUpdateDialogTemplate);

const DialogTemplate& AutomaticBackupPageTemplate()
{
    // DlgStyle::Group on the first radio button of each set keeps the two choices independent,
    // because a set runs until the next control with that style. The combo box is 60 high because
    // a combo's height includes its dropped list; closed, it does not reach the note at y = 128.
    static const DialogTemplate t{
        IDD_SETTINGS_AUTOMATIC_BACKUP,
        "Automatic Backup",
        320,
        230,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "What to backup", 7, 7, 306, 50},
            {IDC_BACKUP_KIND_NONE, DlgCtrl::RadioButton, "Don't perform any backup when the program shuts down", 14, 19, 290, 10, DlgStyle::Group},
            {IDC_BACKUP_KIND_COMPLETE, DlgCtrl::RadioButton, "Make a complete backup when the program shuts down", 14, 31, 290, 10},
            {IDC_BACKUP_KIND_ESSENTIAL, DlgCtrl::RadioButton, "Only make an essential backup when the program shuts down", 14, 43, 290, 10},
            {IDC_STATIC, DlgCtrl::GroupBox, "How to backup", 7, 62, 306, 88},
            {IDC_BACKUP_MODE_AUTOMATIC, DlgCtrl::RadioButton, "Perform automatically when the program is shut down", 14, 74, 290, 10, DlgStyle::Group},
            {IDC_BACKUP_MODE_PROMPT, DlgCtrl::RadioButton, "Prompt the user when the program is shut down", 14, 86, 290, 10},
            {IDC_BACKUP_INTERVAL_LABEL, DlgCtrl::LText, "Also prompt to backup at the following intervals while the application is running:", 14, 100, 290, 10},
            {IDC_BACKUP_INTERVAL, DlgCtrl::ComboBox, "", 14, 112, 180, 60, DlgStyle::Group},
            {IDC_BACKUP_MAINTENANCE_NOTE, DlgCtrl::LText, "(You should restart the application atleast once a week to let it perform database maintenance)", 14, 128, 290, 18},
            {IDC_STATIC, DlgCtrl::GroupBox, "Where to backup", 7, 155, 306, 34},
            {IDC_BACKUP_FOLDER, DlgCtrl::EditBrowse, "", 14, 168, 292, 14, DlgStyle::Group},
            {IDC_BACKUP_APPLY, DlgCtrl::PushButton, "Apply Changes", 233, 199, 80, 14, DlgStyle::Group | DlgStyle::Disabled},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(AutomaticBackupPageTemplate);

const DialogTemplate& UpdatePageTemplate()
{
    // The interval combo box sits beside the first radio button and completes its sentence, yet is
    // listed last with its own Group style to stay out of the radio set. Its id, 34555, lies
    // between those of the radio buttons.
    static const DialogTemplate t{
        IDD_SETTINGS_UPDATE,
        "Check For Update",
        320,
        230,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Check For Update", 7, 7, 306, 70},
            {IDC_UPDATE_MODE_AUTOMATIC, DlgCtrl::RadioButton, "Check automatically when application starts every:", 14, 21, 200, 10, DlgStyle::Group},
            {IDC_UPDATE_MODE_ASK, DlgCtrl::RadioButton, "Ask before checking, once a week", 14, 39, 200, 10},
            {IDC_UPDATE_MODE_NEVER, DlgCtrl::RadioButton, "Do not check for updates", 14, 57, 200, 10},
            {IDC_UPDATE_INTERVAL, DlgCtrl::ComboBox, "", 218, 19, 60, 40, DlgStyle::Group},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(UpdatePageTemplate);
