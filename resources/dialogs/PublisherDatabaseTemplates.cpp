/*
 * Describes the publisher database window and the dialogs around it as tables of controls. Each
 * function builds its table once, on the first call, and returns a reference to it, so callers
 * share one copy that lives until the program ends. The main window and the report viewer can be
 * resized, and their rows carry percentages that say how a control follows the frame; the other
 * dialogs have a fixed size and leave them out. Every function is followed by its own registration
 * line, and a new template needs one too.
 */
#include "resources/dialogs/PublisherDatabaseTemplates.h"

#include "platform/afx/MessageBox.h"

// The window has three columns: the filters and list at 7 to 170, the details of one person at 180
// to 400, and assignments and availability at 407 to 608. When the window widens, the first two
// columns keep their width and the third takes all the extra space.
const DialogTemplate& PublishersDatabaseDialogTemplate()
{
    namespace S = DlgStyle;
    // The last four numbers of a row are percentages of the extra width and height: the first two
    // move the control, the last two enlarge it. In the right column the vertical shares must add
    // up to 100. With 100 units of extra height the grid grows from 128 to 188, the date list
    // moves from 156 to 216 and grows from 95 to 135, so it ends at 351, still 7 above the Apply
    // button, which moves from 258 to 358.
    static const DialogTemplate t{
        IDD_PUBLISHERS_DATABASE,
        "Publishers Database",
        615,
        281,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable | DlgFrame::MaximizeBox,
        {
            {IDC_STATIC, DlgCtrl::LText, "Display:", 7, 9, 34, 8, 0},
            {IDC_PUBDB_DISPLAY, DlgCtrl::ComboBox, "", 42, 7, 128, 100, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Group:", 7, 26, 34, 8, 0},
            {IDC_PUBDB_GROUP_FILTER, DlgCtrl::ComboBox, "", 42, 24, 128, 100, S::Sort},
            {IDC_PUBDB_FILTER, DlgCtrl::MenuButton, "Filter", 7, 41, 48, 14, 0},
            {IDC_PUBDB_CLEAR_FILTER, DlgCtrl::PushButton, "", 57, 41, 16, 14, 0},
            {IDC_PUBDB_SEARCH, DlgCtrl::Edit, "", 76, 41, 94, 14, S::Border},
            {IDC_PUBDB_LIST, DlgCtrl::ListBox, "", 7, 59, 163, 192, S::Sort | S::VScroll | S::Border, 0, 0, 0, 100},
            {IDC_PUBDB_ADD, DlgCtrl::PushButton, "Add", 7, 258, 50, 16, S::Group, 0, 100, 0, 0},
            {IDC_PUBDB_DELETE, DlgCtrl::PushButton, "Delete", 60, 258, 50, 16, 0, 0, 100, 0, 0},
            {IDC_PUBDB_LOOKUP, DlgCtrl::MenuButton, "Lookup", 113, 258, 57, 16, 0, 0, 100, 0, 0},

            {IDC_STATIC, DlgCtrl::LText, "Name:", 180, 9, 50, 8, 0},
            {IDC_PUBDB_NAME, DlgCtrl::Edit, "", 232, 7, 168, 14, S::Group | S::Border},
            {IDC_STATIC, DlgCtrl::LText, "Gender:", 180, 26, 50, 8, 0},
            {IDC_PUBDB_GENDER, DlgCtrl::ComboBox, "", 232, 24, 168, 100, 0},
            {IDC_STATIC, DlgCtrl::LText, "Serving as:", 180, 43, 50, 8, 0},
            {IDC_PUBDB_SERVING, DlgCtrl::ComboBox, "", 232, 41, 168, 100, 0},
            {IDC_STATIC, DlgCtrl::LText, "Appointed as:", 180, 60, 50, 8, 0},
            {IDC_PUBDB_APPOINTED, DlgCtrl::ComboBox, "", 232, 58, 168, 100, 0},
            {IDC_PUBDB_ASSIGNED_GROUP, DlgCtrl::GroupBox, "Assigned To", 180, 76, 220, 30, 0},
            {IDC_PUBDB_CONGREGATION, DlgCtrl::CheckBox, "Congregation", 188, 89, 80, 10, S::Group},
            {IDC_PUBDB_FOREIGN_GROUP, DlgCtrl::CheckBox, "Foreign-Language Group", 275, 89, 120, 10, 0},
            {IDC_PUBDB_FSG_GROUP, DlgCtrl::GroupBox, "Field Service Group", 180, 110, 220, 50, 0},
            {IDC_STATIC, DlgCtrl::LText, "Group:", 188, 125, 30, 8, 0},
            {IDC_PUBDB_GROUP_NAME, DlgCtrl::Edit, "", 220, 123, 118, 14, S::ReadOnly | S::Border},
            {IDC_PUBDB_MANAGE, DlgCtrl::PushButton, "Manage", 342, 123, 52, 14, 0},
            {IDC_PUBDB_OVERSEER, DlgCtrl::CheckBox, "Group Overseer", 188, 143, 80, 10, S::Group},
            {IDC_PUBDB_ASSISTANT, DlgCtrl::CheckBox, "Group Assistant", 275, 143, 100, 10, 0},
            {IDC_STATIC, DlgCtrl::LText, "&Notes:", 180, 166, 60, 8, 0},
            {IDC_PUBDB_NOTES, DlgCtrl::Edit, "", 180, 176, 220, 75, S::Multiline | S::VScroll | S::WantReturn | S::Border,
             0, 0, 0, 100},

            {IDC_PUBDB_GRID, DlgCtrl::Custom, "", 407, 7, 201, 128, S::Group, 0, 0, 100, 60},
            {IDC_PUBDB_CUSTOM, DlgCtrl::PushButton, "Custom Assignments", 407, 139, 96, 14, 0, 0, 60, 0, 0},
            {IDC_PUBDB_AVAILABILITY, DlgCtrl::GroupBox, "Availability", 407, 156, 96, 40, 0, 0, 60, 0, 0},
            {IDC_PUBDB_MIDWEEK, DlgCtrl::CheckBox, "Midweek Meeting", 413, 168, 86, 10, S::Group, 0, 60, 0, 0},
            {IDC_PUBDB_WEEKEND, DlgCtrl::CheckBox, "&Weekend Meeting", 413, 181, 86, 10, 0, 0, 60, 0, 0},
            {IDC_PUBDB_DATE_RANGE, DlgCtrl::PushButton, "Date Range", 407, 201, 96, 14, 0, 0, 60, 0, 0},
            {IDC_STATIC, DlgCtrl::LText, "Uncheck dates when not available:", 508, 139, 100, 16, 0, 0, 60, 100, 0},
            {IDC_PUBDB_DATES, DlgCtrl::CheckListBox, "", 508, 156, 100, 95, S::VScroll | S::Border, 0, 60, 100, 40},
            {IDC_PUBDB_APPLY, DlgCtrl::PushButton, "Apply Changes", 447, 258, 78, 16, S::Group, 100, 100, 0, 0},
            {IDC_PUBDB_CANCEL, DlgCtrl::PushButton, "Cancel Changes", 530, 258, 78, 16, 0, 100, 100, 0, 0},
        },
    };
    // Apply and Cancel Changes use their own ids, not IDOK and IDCANCEL, so the dialog's standard
    // Enter and Escape commands do not arrive as clicks on them. WantReturn lets Enter start a new
    // line in the notes. The "&Notes:" label must stay directly before its edit, because Alt+N
    // moves the focus to the control that follows the label.
    return t;
}
REGISTER_DIALOG_TEMPLATE(PublishersDatabaseDialogTemplate);

// Two like halves, each a group combo above a list of 145 by 150, stand on either side of the Add
// and Remove buttons. The halves mirror each other around the button column at 158 to 214, so a
// change of width on one side has to be made on the other as well.
const DialogTemplate& FieldServiceGroupManagerDialogTemplate()
{
    namespace S = DlgStyle;
    // ExtendedSel allows several rows to be selected in either list, so code that moves entries
    // must handle a set of rows, not one. Sort is on for the lists and both combos: a row's index
    // depends on its text and shifts as entries come and go, so data has to be tied to the item
    // and not to a remembered index.
    static const DialogTemplate t{
        IDD_FIELD_SERVICE_GROUPS,
        "Field Service Group Manager",
        372,
        222,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_FSG_LEFT_COMBO, DlgCtrl::ComboBox, "", 7, 7, 145, 120, S::Group | S::Sort},
            {IDC_FSG_LEFT_LIST, DlgCtrl::ListBox, "", 7, 24, 145, 150, S::Sort | S::ExtendedSel | S::VScroll | S::Border},
            {IDC_FSG_ADD, DlgCtrl::PushButton, "Add >>", 158, 70, 56, 14, S::Group},
            {IDC_FSG_REMOVE, DlgCtrl::PushButton, "<< Remove", 158, 90, 56, 14, 0},
            {IDC_FSG_RIGHT_COMBO, DlgCtrl::ComboBox, "", 220, 7, 145, 120, S::Group | S::Sort},
            {IDC_FSG_RIGHT_LIST, DlgCtrl::ListBox, "", 220, 24, 145, 150, S::Sort | S::ExtendedSel | S::VScroll | S::Border},
            {IDC_FSG_ADD_GROUP, DlgCtrl::PushButton, "Add Group", 7, 180, 62, 14, S::Group},
            {IDC_FSG_EDIT_GROUP, DlgCtrl::PushButton, "Edit Group", 73, 180, 62, 14, 0},
            {IDC_FSG_DELETE_GROUP, DlgCtrl::PushButton, "Delete Group", 139, 180, 62, 14, 0},
            {IDC_FSG_RESET, DlgCtrl::PushButton, "Reset", 205, 180, 62, 14, 0},
            {IDOK, DlgCtrl::DefPushButton, "OK", 185, 201, 58, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 246, 201, 58, 14, 0},
            {IDC_FSG_HELP, DlgCtrl::PushButton, "Help", 307, 201, 58, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(FieldServiceGroupManagerDialogTemplate);

const DialogTemplate& DatabaseOptionsDialogTemplate()
{
    namespace S = DlgStyle;
    // The Custom row only reserves the area from 7 to 313 across and 7 to 233 down; the option
    // rows shown there are not part of this table. The buttons start at 241, which leaves a gap of
    // 8 below the area.
    static const DialogTemplate t{
        IDD_DATABASE_OPTIONS,
        "Options",
        320,
        262,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_DBOPT_GRID, DlgCtrl::Custom, "", 7, 7, 306, 226, S::Group | S::Border},
            {IDOK, DlgCtrl::DefPushButton, "OK", 133, 241, 58, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 194, 241, 58, 14, 0},
            {IDC_DBOPT_HELP, DlgCtrl::PushButton, "Help", 255, 241, 58, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(DatabaseOptionsDialogTemplate);

// The tab strip and the browser area start Hidden and have no text, so at first they only mark
// rectangles. Code has to show them or put other windows in their place before a report can be
// seen.
const DialogTemplate& DatabaseReportViewerDialogTemplate()
{
    namespace S = DlgStyle;
    // The bottom row splits extra width in two: the style combo grows by half, Import and Setup
    // move by half, and Print and Close move by all of it. With 100 extra units the combo ends at
    // 251 instead of 201 and Import starts at 255 instead of 205, so the gap of 4 stays. Close is
    // the IDOK button and the default, so Enter closes the viewer unless another button has the
    // focus.
    static const DialogTemplate t{
        IDD_DATABASE_REPORT_VIEWER,
        "Report Viewer",
        440,
        260,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable | DlgFrame::MaximizeBox | DlgFrame::MinimizeBox,
        {
            {IDC_DBRV_TAB_PLACE, DlgCtrl::Custom, "", 7, 5, 426, 16, S::Hidden, 0, 0, 100, 0},
            {IDC_DBRV_BROWSER, DlgCtrl::Custom, "", 7, 23, 426, 210, S::Hidden, 0, 0, 100, 100},
            {IDC_DBRV_STYLE_LABEL, DlgCtrl::LText, "Style:", 7, 241, 22, 8, 0, 0, 100, 0, 0},
            {IDC_DBRV_STYLE, DlgCtrl::ComboBox, "", 31, 239, 170, 120, S::Group | S::Sort, 0, 100, 50, 0},
            {IDC_DBRV_IMPORT, DlgCtrl::PushButton, "Import", 205, 238, 50, 16, 0, 50, 100, 0, 0},
            {IDC_DBRV_SETUP, DlgCtrl::PushButton, "Setup", 258, 238, 50, 16, 0, 50, 100, 0, 0},
            {IDC_DBRV_PRINT, DlgCtrl::PushButton, "Print", 321, 238, 54, 16, S::Group, 100, 100, 0, 0},
            {IDOK, DlgCtrl::DefPushButton, "Close", 379, 238, 54, 16, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(DatabaseReportViewerDialogTemplate);

const DialogTemplate& BroDateRangeDialogTemplate()
{
    namespace S = DlgStyle;
    // Nothing in the table ties the two date pickers together, so whether the start may lie after
    // the end is for the code that reads them to decide. The single check box applies to the range
    // as a whole.
    static const DialogTemplate t{
        IDD_BRO_DATE_RANGE,
        "Brother Availability",
        200,
        112,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Date Range", 7, 7, 186, 48, 0},
            {IDC_STATIC, DlgCtrl::LText, "Start Date:", 14, 21, 50, 8, 0},
            {IDC_BRODR_START, DlgCtrl::DateTimePicker, "", 70, 19, 116, 14, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "End Date:", 14, 38, 50, 8, 0},
            {IDC_BRODR_END, DlgCtrl::DateTimePicker, "", 70, 36, 116, 14, 0},
            {IDC_STATIC, DlgCtrl::GroupBox, "Availability", 7, 59, 186, 26, 0},
            {IDC_BRODR_NOT_AVAILABLE, DlgCtrl::CheckBox, "Not available", 14, 70, 120, 10, S::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 81, 92, 54, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 139, 92, 54, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(BroDateRangeDialogTemplate);

// The notes choice and the removal choice are separate radio sets in one dialog. The table carries
// no checked state, so the first selection in each set has to be made by code when the dialog
// opens.
const DialogTemplate& ImportFromClmExplorerDialogTemplate()
{
    namespace S = DlgStyle;
    // Group on Email Address opens the first radio set, Group on the "Yes" row opens the second,
    // and Group on OK ends it. Without the flag on "Yes", all five radio buttons would form one
    // set, and answering the removal question would clear the notes choice. The warning picture
    // has an id but no image here, so the image must be set at run time.
    static const DialogTemplate t{
        IDD_IMPORT_CLM_EXPLORER,
        "Import from CLM Explorer",
        330,
        262,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_CLM_STUDENTS_GROUP, DlgCtrl::GroupBox, "Students Database (CSV):", 7, 7, 316, 30, 0},
            {IDC_CLM_STUDENTS, DlgCtrl::EditBrowse, "", 14, 18, 302, 14, S::Group | S::Border},
            {IDC_CLM_IMPORT_CALENDAR, DlgCtrl::CheckBox, "Import Calendar Database (CSV):", 14, 42, 200, 10, S::Group},
            {IDC_CLM_CALENDAR, DlgCtrl::EditBrowse, "", 14, 54, 302, 14, S::Border},
            {IDC_CLM_OTHER_GROUP, DlgCtrl::GroupBox, "Other Settings", 7, 74, 316, 80, 0},
            {IDC_CLM_LANGUAGE_LABEL, DlgCtrl::LText, "Language:", 14, 86, 100, 8, 0},
            {IDC_CLM_LANGUAGE, DlgCtrl::ListBox, "", 14, 96, 150, 52, S::Sort | S::VScroll | S::Border | S::Group},
            {IDC_CLM_NOTES_LABEL, DlgCtrl::LText, "Import as Notes:", 176, 86, 100, 8, 0},
            {IDC_CLM_NOTES_EMAIL, DlgCtrl::RadioButton, "Email Address", 176, 98, 120, 10, S::Group},
            {IDC_CLM_NOTES_PHONE, DlgCtrl::RadioButton, "Phone #", 176, 111, 120, 10, 0},
            {IDC_CLM_NOTES_REMARKS, DlgCtrl::RadioButton, "Remarks", 176, 124, 120, 10, 0},
            {IDC_CLM_REMOVE_GROUP, DlgCtrl::GroupBox, "Remove all existing publishers from the database before importing?", 7,
             158, 316, 42, 0},
            {IDC_CLM_REMOVE_YES, DlgCtrl::RadioButton, "Yes. Note that the Assignment History databases will also be reset.",
             14, 170, 302, 10, S::Group},
            {IDC_CLM_REMOVE_NO, DlgCtrl::RadioButton, "No. Try to merge into the existing Publishers Database.", 14, 184,
             302, 10, 0},
            {IDC_CLM_WARNING, DlgCtrl::Picture, "", 7, 208, 12, 12, 0},
            {IDC_STATIC, DlgCtrl::LText,
             "It is recommended to perform a backup before importing as this operation cannot be undone.", 24, 208, 299,
             16, 0},
            {IDOK, DlgCtrl::DefPushButton, "OK", 151, 240, 54, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 210, 240, 54, 14, 0},
            {IDC_CLM_HELP, DlgCtrl::PushButton, "Help", 269, 240, 54, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(ImportFromClmExplorerDialogTemplate);
