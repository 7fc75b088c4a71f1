/*
 * Lays out the talk titles database, the report setup with its three pages, and the form for
 * submitting a correction. The setup dialog is a frame with an empty area, and the list, review
 * and summary pages are separate child templates sized to fit into it. Each accessor builds its
 * template once, on first use, and returns the same object afterwards. The templates set only the
 * starting state, so filling lists, enabling buttons and showing the page that suits the report
 * mode are left to the dialogs' code.
 */
#include "resources/dialogs/WeekendTemplates.h"

#include "platform/afx/MessageBox.h"

// The list of talks is on the left and the selected talk's data on the right. The upper details
// are disabled or read-only, while the lower fields can be edited and are confirmed with Apply or
// dropped with Cancel.
const DialogTemplate& PublicTalksDatabaseDialogTemplate()
{
    namespace S = DlgStyle;
    // The four numbers after the style are the share of the dialog's growth, in percent: move
    // right, move down, widen, heighten. If it becomes 40 units wider, Talk History grows by 20,
    // while the speakers box moves by 20 and grows by 20, so the gap of 6 between them stays. If
    // it becomes 20 units taller, both boxes grow by 10 and the rows below move down by 10. A new
    // control in those rows needs the same 50, or the boxes will grow over it.
    static const DialogTemplate t{
        IDD_PUBLIC_TALKS_DATABASE,
        "Orvastel Database",
        470,
        290,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable | DlgFrame::MaximizeBox | DlgFrame::MinimizeBox,
        {
            {IDC_STATIC, DlgCtrl::LText, "Category:", 7, 9, 40, 8, 0},
            {IDC_PTDB_CATEGORY_FILTER, DlgCtrl::ComboBox, "", 50, 7, 160, 120, S::Group | S::Sort, 0, 0, 0, 0},
            {IDC_PTDB_LIST, DlgCtrl::ListBox, "", 7, 25, 203, 240, S::Group | S::VScroll, 0, 0, 0, 100},
            {IDC_STATIC, DlgCtrl::GroupBox, "Details", 217, 5, 246, 62, 0, 0, 0, 100, 0},
            {IDC_STATIC, DlgCtrl::LText, "Outline date:", 224, 19, 50, 8, 0},
            {IDC_PTDB_OUTLINE_DATE, DlgCtrl::DateTimePicker, "", 278, 17, 90, 13, S::Disabled},
            {IDC_PTDB_MEDIA, DlgCtrl::CheckBox, "Has multimedia", 376, 19, 80, 10, S::Disabled},
            {IDC_STATIC, DlgCtrl::LText, "Category:", 224, 35, 50, 8, 0},
            {IDC_PTDB_CATEGORY, DlgCtrl::Edit, "", 278, 33, 178, 13, S::ReadOnly, 0, 0, 100, 0},
            {IDC_PTDB_SUBMIT_UPDATE, DlgCtrl::PushButton, "Submit Update", 376, 49, 80, 14, 0, 100, 0, 0, 0},
            {IDC_STATIC, DlgCtrl::GroupBox, "Talk History", 217, 70, 120, 100, 0, 0, 0, 50, 50},
            {IDC_PTDB_HISTORY, DlgCtrl::ListBox, "", 223, 82, 108, 82, S::VScroll | S::HScroll, 0, 0, 50, 50},
            {IDC_STATIC, DlgCtrl::GroupBox, "Speakers who give this talk", 343, 70, 120, 100, 0, 50, 0, 50, 50},
            {IDC_PTDB_SPEAKERS, DlgCtrl::ListBox, "", 349, 82, 108, 82, S::VScroll | S::HScroll, 50, 0, 50, 50},
            {IDC_STATIC, DlgCtrl::LText, "Count:", 217, 178, 55, 8, 0, 0, 50, 0, 0},
            {IDC_PTDB_COUNT, DlgCtrl::Edit, "", 278, 176, 40, 13, S::Number | S::Group, 0, 50, 0, 0},
            {IDC_STATIC, DlgCtrl::LText, "Notes:", 217, 195, 55, 8, 0, 0, 50, 0, 0},
            {IDC_PTDB_NOTES, DlgCtrl::Edit, "", 278, 193, 185, 13, 0, 0, 50, 100, 0},
            {IDC_STATIC, DlgCtrl::LText, "Last given:", 217, 212, 55, 8, 0, 0, 50, 0, 0},
            {IDC_PTDB_LAST_GIVEN, DlgCtrl::DateTimePicker, "", 278, 210, 90, 13, 0, 0, 50, 0, 0},
            {IDC_PTDB_NEVER_GIVEN, DlgCtrl::CheckBox, "Talk never given", 376, 211, 87, 10, 0, 0, 50, 0, 0},
            {IDC_STATIC, DlgCtrl::LText, "Exclude from:", 217, 229, 55, 8, 0, 0, 50, 0, 0},
            {IDC_PTDB_EXCLUDE_FROM, DlgCtrl::DateTimePicker, "", 278, 227, 90, 13, 0, 0, 50, 0, 0},
            {IDC_PTDB_EXCLUDE, DlgCtrl::CheckBox, "Exclude talk", 376, 228, 87, 10, 0, 0, 50, 0, 0},
            {IDC_PTDB_APPLY, DlgCtrl::PushButton, "Apply", 278, 246, 50, 14, S::Disabled | S::Group, 0, 50, 0, 0},
            {IDC_PTDB_CANCEL, DlgCtrl::PushButton, "Cancel", 332, 246, 50, 14, S::Disabled, 0, 50, 0, 0},
            {IDOK, DlgCtrl::DefPushButton, "Close", 359, 270, 50, 14, S::Group, 100, 100, 0, 0},
            {IDC_WEEKEND_HELP, DlgCtrl::PushButton, "Help", 413, 270, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
// Close is IDOK, whereas the Cancel button beside Apply has its own id, so pressing it does not
// run the standard IDCANCEL handling that ends a dialog.
REGISTER_DIALOG_TEMPLATE(PublicTalksDatabaseDialogTemplate);

// Chooses the report mode and the date format. Each of the three modes has a matching page
// template below.
const DialogTemplate& PublicTalksSetupDialogTemplate()
{
    namespace S = DlgStyle;
    // The Group flag on List opens a set of radio buttons that lasts until the next control with
    // that flag, Use Custom Date, so just one mode can be chosen. The hidden control at y 96 draws
    // nothing and only reserves 286 by 108 units. The pages are 280 by 90, which leaves 6 units in
    // width and 18 in height for the tab control around them. NoWrap keeps the date sample on one
    // line, so a long one is cut off at the edge.
    static const DialogTemplate t{
        IDD_PUBLIC_TALKS_SETUP,
        "Setup",
        300,
        230,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Report mode", 7, 5, 286, 26, 0},
            {IDC_PTSU_LIST, DlgCtrl::RadioButton, "List", 15, 16, 60, 10, S::Group},
            {IDC_PTSU_REVIEW, DlgCtrl::RadioButton, "Annual Review", 90, 16, 80, 10, 0},
            {IDC_PTSU_SUMMARY, DlgCtrl::RadioButton, "Summary", 185, 16, 80, 10, 0},
            {IDC_STATIC, DlgCtrl::GroupBox, "Date Format", 7, 34, 286, 58, 0},
            {IDC_PTSU_USE_CUSTOM_DATE, DlgCtrl::CheckBox, "Use Custom Date", 15, 46, 90, 10, S::Group},
            {IDC_PTSU_DATE_FORMATS, DlgCtrl::ComboBox, "", 110, 44, 176, 120, S::Group},
            {IDC_PTSU_CUSTOM_DATE, DlgCtrl::Edit, "", 15, 60, 271, 13, S::Group},
            {IDC_PTSU_SAMPLE, DlgCtrl::LText, "", 15, 77, 271, 10, S::NoWrap},
            {IDC_PTSU_TAB_PLACE, DlgCtrl::Custom, "", 7, 96, 286, 108, S::Hidden},
            {IDOK, DlgCtrl::DefPushButton, "OK", 133, 210, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 188, 210, 50, 14, 0},
            {IDC_WEEKEND_HELP, DlgCtrl::PushButton, "Help", 243, 210, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublicTalksSetupDialogTemplate);

// The page for list mode. The Child frame and the empty title let it sit inside the setup dialog
// instead of opening as a window of its own.
const DialogTemplate& PublicTalksSetupListDialogTemplate()
{
    namespace S = DlgStyle;
    // Ascending carries its own Group flag, which separates the order from the five sort keys.
    // Without it all seven radio buttons would form one set, and choosing an order would clear the
    // sort key. A new sort key must therefore be listed before the Order box and without the flag.
    static const DialogTemplate t{
        IDD_PUBLIC_TALKS_SETUP_LIST,
        "",
        280,
        90,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Sort by", 6, 4, 150, 82, 0},
            {IDC_PTSU_SORT_NUMBER, DlgCtrl::RadioButton, "Talk number", 14, 16, 130, 10, S::Group},
            {IDC_PTSU_SORT_THEME, DlgCtrl::RadioButton, "Theme", 14, 29, 130, 10, 0},
            {IDC_PTSU_SORT_CATEGORY, DlgCtrl::RadioButton, "Category", 14, 42, 130, 10, 0},
            {IDC_PTSU_SORT_LAST, DlgCtrl::RadioButton, "Last invited date", 14, 55, 130, 10, 0},
            {IDC_PTSU_SORT_COUNT, DlgCtrl::RadioButton, "Times heard", 14, 68, 130, 10, 0},
            {IDC_STATIC, DlgCtrl::GroupBox, "Order", 162, 4, 112, 44, 0},
            {IDC_PTSU_ASCENDING, DlgCtrl::RadioButton, "Ascending", 170, 16, 95, 10, S::Group},
            {IDC_PTSU_DESCENDING, DlgCtrl::RadioButton, "Descending", 170, 29, 95, 10, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublicTalksSetupListDialogTemplate);

// The page for the annual review, with two options on top of the range of years.
const DialogTemplate& PublicTalksSetupReviewDialogTemplate()
{
    namespace S = DlgStyle;
    // The year lists are not sorted by the control, so they show the years in the order in which
    // the code adds them. Nothing here keeps the minimum below the maximum.
    static const DialogTemplate t{
        IDD_PUBLIC_TALKS_SETUP_REVIEW,
        "",
        280,
        90,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_PTSU_INCLUDE_COUNT, DlgCtrl::CheckBox, "Include talk count in parentheses", 10, 8, 260, 10, S::Group},
            {IDC_PTSU_INCLUDE_SPEAKER, DlgCtrl::CheckBox, "Include most recent speaker details", 10, 22, 260, 10, 0},
            {IDC_STATIC, DlgCtrl::LText, "Minimum year to include:", 10, 42, 110, 8, 0},
            {IDC_PTSU_MIN_YEAR, DlgCtrl::ComboBox, "", 125, 40, 70, 120, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Maximum year to include:", 10, 60, 110, 8, 0},
            {IDC_PTSU_MAX_YEAR, DlgCtrl::ComboBox, "", 125, 58, 70, 120, S::Group},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublicTalksSetupReviewDialogTemplate);

const DialogTemplate& PublicTalksSetupSummaryDialogTemplate()
{
    namespace S = DlgStyle;
    // The year rows match those of the review page but sit 30 units higher, since there are no
    // check boxes above them. Both pages use the same ids for them, so the code must look the
    // lists up through the page it means, not through a common parent.
    static const DialogTemplate t{
        IDD_PUBLIC_TALKS_SETUP_SUMMARY,
        "",
        280,
        90,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::LText, "Minimum year to include:", 10, 12, 110, 8, 0},
            {IDC_PTSU_MIN_YEAR, DlgCtrl::ComboBox, "", 125, 10, 70, 120, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Maximum year to include:", 10, 30, 110, 8, 0},
            {IDC_PTSU_MAX_YEAR, DlgCtrl::ComboBox, "", 125, 28, 70, 120, S::Group},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublicTalksSetupSummaryDialogTemplate);

// Collects a corrected outline record and a message. The talk number and language are read-only,
// so they identify the talk while the remaining fields can be changed.
const DialogTemplate& PublicTalksSubmitUpdateDialogTemplate()
{
    namespace S = DlgStyle;
    // WantReturn keeps Enter inside the message, where it would otherwise press Submit. The two
    // notices wrap within 286 units and are 18 high, room for two lines of 8, so a longer text
    // needs more height and the controls below it must move down.
    static const DialogTemplate t{
        IDD_PUBLIC_TALKS_SUBMIT_UPDATE,
        "Submit Update",
        300,
        246,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Details", 7, 5, 286, 176, 0},
            {IDC_STATIC, DlgCtrl::LText, "Talk Number:", 14, 19, 60, 8, 0},
            {IDC_PTSUB_NUMBER, DlgCtrl::Edit, "", 80, 17, 40, 13, S::ReadOnly | S::Number},
            {IDC_STATIC, DlgCtrl::LText, "Language:", 14, 36, 60, 8, 0},
            {IDC_PTSUB_LANGUAGE, DlgCtrl::Edit, "", 80, 34, 206, 13, S::ReadOnly},
            {IDC_STATIC, DlgCtrl::LText, "Outline date:", 14, 53, 60, 8, 0},
            {IDC_PTSUB_OUTLINE_DATE, DlgCtrl::DateTimePicker, "", 80, 51, 90, 13, S::Group},
            {IDC_PTSUB_MEDIA, DlgCtrl::CheckBox, "Has multimedia", 180, 53, 100, 10, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Category:", 14, 70, 60, 8, 0},
            {IDC_PTSUB_CATEGORY, DlgCtrl::ComboBox, "", 80, 68, 206, 120, S::Group | S::Sort},
            {IDC_STATIC, DlgCtrl::LText, "Theme:", 14, 87, 60, 8, 0},
            {IDC_PTSUB_THEME, DlgCtrl::Edit, "", 80, 85, 206, 13, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Message:", 14, 104, 60, 8, 0},
            {IDC_PTSUB_MESSAGE, DlgCtrl::Edit, "", 80, 102, 206, 72, S::Multiline | S::WantReturn | S::VScroll | S::Group},
            {IDC_STATIC, DlgCtrl::LText,
             "Please only submit updated Public Talk outline information after you have been officially informed by "
             "the branch office.",
             7, 186, 286, 18, 0},
            {IDC_STATIC, DlgCtrl::LText,
             "This information is sent by email so please make sure your email address is setup correctly in "
             "application settings.",
             7, 206, 286, 18, 0},
            {IDOK, DlgCtrl::DefPushButton, "Submit", 188, 227, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 243, 227, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublicTalksSubmitUpdateDialogTemplate);
