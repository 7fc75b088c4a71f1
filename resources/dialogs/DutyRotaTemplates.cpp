/*
 * Builds the layouts of the rota editor window and of its Insert Meeting dialog. The editor is
 * resizable, so many of its controls carry four numbers after the style: the percentages of the
 * window's growth by which a control moves right, moves down, widens and gets taller. Controls
 * without these numbers keep their place and size. Insert Meeting has no frame flags and none of
 * its controls carry them.
 */
#include "resources/dialogs/DutyRotaTemplates.h"

#include "platform/afx/MessageBox.h"

// The top row serves two purposes. The hint and the hidden style label both start at 7, 6, and the
// style controls lie over the hint, so the hint has to be hidden when they are shown. When the
// window widens, the hint grows as far as the buttons beside it move: 60 units more take the
// hint's end from 325 to 385 and Full Screen's start from 328 to 388.
const DialogTemplate& CreateReportDialogTemplate()
{
    // The three side lists split added height as 34 + 33 + 33 = 100, and the lower labels and
    // lists move down by what the lists above them gain, 34 and then 67. With 100 units more, the
    // last list runs from 286 to 368, level with the grid's end at 33 + 335. The fields are
    // positional, so a control without a style still needs a 0 before its four percentages.
    static const DialogTemplate t{
        IDD_CREATE_REPORT,
        "Assignments Editor",
        480,
        286,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable | DlgFrame::MinimizeBox | DlgFrame::MaximizeBox,
        {
            {IDC_REPORT_HINT, DlgCtrl::LText,
             "Right-click schedule to insert meetings, set special events, swap brothers and modify the schedule "
             "notes.",
             7, 6, 318, 9, DlgStyle::NoWrap, 0, 0, 100, 0},
            {IDC_REPORT_STYLE_LABEL, DlgCtrl::LText, "Style:", 7, 6, 24, 9, DlgStyle::NoWrap | DlgStyle::Hidden},
            {IDC_REPORT_STYLE, DlgCtrl::ComboBox, "", 32, 4, 150, 120, DlgStyle::Sort | DlgStyle::VScroll | DlgStyle::Hidden},
            {IDC_REPORT_INSTALL_STYLE, DlgCtrl::PushButton, "+", 185, 3, 14, 13, DlgStyle::Hidden},
            {IDC_REPORT_SETTINGS_BUTTON, DlgCtrl::PushButton, "", 201, 3, 14, 13, DlgStyle::Hidden},
            {IDC_REPORT_FULL_SCREEN, DlgCtrl::PushButton, "Full Screen", 328, 3, 68, 13, DlgStyle::Disabled, 100, 0, 0, 0},
            {IDC_REPORT_AVAILABILITY, DlgCtrl::PushButton, "Availability Report", 399, 3, 74, 13, DlgStyle::Disabled, 100, 0,
             0, 0},
            {IDC_REPORT_TABS, DlgCtrl::Custom, "", 7, 18, 466, 14, 0, 0, 0, 100, 0},
            {IDC_REPORT_GRID, DlgCtrl::Custom, "", 7, 33, 330, 235, DlgStyle::Group | DlgStyle::Border, 0, 0, 100, 100},
            // The names the report highlights.
            {IDC_REPORT_HIGHLIGHT_GROUP, DlgCtrl::GroupBox, "Highlight Brother", 343, 31, 130, 60, 0, 100, 0, 0, 0},
            {IDC_REPORT_HIGHLIGHT, DlgCtrl::ComboBox, "", 350, 43, 116, 150, DlgStyle::VScroll | DlgStyle::Group, 100, 0, 0, 0},
            {IDC_REPORT_SELECT_BROTHERS, DlgCtrl::PushButton, "Select Brothers", 350, 59, 96, 13, DlgStyle::Disabled, 100, 0,
             0, 0},
            {IDC_REPORT_REFRESH_HIGHLIGHT, DlgCtrl::PushButton, "", 450, 59, 16, 13, 0, 100, 0, 0, 0},
            {IDC_REPORT_NOTICE_BOARD, DlgCtrl::CheckBox, "Notice Board", 350, 76, 116, 10, DlgStyle::Disabled, 100, 0, 0, 0},
            // The side lists of the focus row.
            {IDC_REPORT_NOT_AVAILABLE_LABEL, DlgCtrl::LText, "Not Available", 343, 95, 130, 8, DlgStyle::NoWrap, 100, 0, 0, 0},
            {IDC_REPORT_NOT_AVAILABLE, DlgCtrl::ListBox, "", 343, 105, 130, 40,
             DlgStyle::Sort | DlgStyle::ExtendedSel | DlgStyle::VScroll | DlgStyle::Border | DlgStyle::NoTabStop, 100, 0, 0, 34},
            {IDC_REPORT_MIDWEEK_LABEL, DlgCtrl::LText, "Midweek Meeting Assignments:", 343, 149, 130, 8, DlgStyle::NoWrap,
             100, 34, 0, 0},
            {IDC_REPORT_MIDWEEK_ASSIGNMENTS, DlgCtrl::CheckListBox, "", 343, 159, 130, 46,
             DlgStyle::VScroll | DlgStyle::Border, 100, 34, 0, 33},
            {IDC_REPORT_WEEKEND_LABEL, DlgCtrl::LText, "Weekend Meeting Assignments:", 343, 209, 130, 8, DlgStyle::NoWrap,
             100, 67, 0, 0},
            {IDC_REPORT_WEEKEND_ASSIGNMENTS, DlgCtrl::CheckListBox, "", 343, 219, 130, 49,
             DlgStyle::VScroll | DlgStyle::Border, 100, 67, 0, 33},
            {IDC_REPORT_STATUS, DlgCtrl::Custom, "", 0, 272, 480, 14, 0, 0, 100, 100, 0},
        },
    };
    return t;
}

const DialogTemplate& InsertMeetingDialogTemplate()
{
    // Sort places the rows by text, so code has to match a checked row to its assignment by
    // something other than the order of adding.
    static const DialogTemplate t{
        IDD_INSERT_MEETING,
        "Insert Meeting",
        155,
        204,
        "MS Shell Dlg",
        8,
        0,
        {
            {29000, DlgCtrl::GroupBox, "Meeting Details", 7, 7, 141, 46},
            {IDC_STATIC, DlgCtrl::LText, "Date:", 14, 21, 30, 8, DlgStyle::NoWrap},
            {IDC_INSERT_DATE, DlgCtrl::DateTimePicker, "", 48, 19, 93, 13, DlgStyle::Group},
            {IDC_INSERT_RECURRENCE, DlgCtrl::CheckBox, "Recurrence", 48, 37, 93, 10},
            {29001, DlgCtrl::GroupBox, "Assignments to exclude", 7, 58, 141, 118},
            {IDC_INSERT_ASSIGNMENTS, DlgCtrl::CheckListBox, "", 14, 71, 127, 98,
             DlgStyle::Sort | DlgStyle::VScroll | DlgStyle::Border | DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 44, 183, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 98, 183, 50, 14},
        },
    };
    return t;
}

REGISTER_DIALOG_TEMPLATE(CreateReportDialogTemplate);
REGISTER_DIALOG_TEMPLATE(InsertMeetingDialogTemplate);
