/*
 * Lays out the dialogs that shape the rota's reports: inserting a date, general appearance, the
 * slip and the headings. Each accessor builds one constant template on its first call and returns
 * the same object afterwards. Coordinates are dialog units, which scale with the template's font,
 * so changing the font or its size resizes the whole dialog. Plain labels share IDC_STATIC and
 * cannot be looked up one by one, while the controls that take input have ids of their own.
 */
#include "resources/dialogs/DutyRotaReportTemplates.h"

#include "platform/afx/MessageBox.h"

// Combines two independent choices, which date and in what form. The custom format controls are
// set 10 units further in than the radio buttons, at 24 against 14, yet both end at the same right
// edge: 24 + 145 = 169 and 14 + 155 = 169.
const DialogTemplate& InsertDateDialogTemplate()
{
    // Each radio set needs Group on its first button. Without it on Full Month, the format buttons
    // would join the date buttons and only one of the six could be chosen. The combo box's height
    // of 100 includes its dropped list, which is why the edit field can start only 15 units below
    // it, at 114 against 99.
    static const DialogTemplate t{
        IDD_INSERT_DATE,
        "Insert Date",
        183,
        166,
        "MS Shell Dlg",
        8,
        0,
        {
            {29100, DlgCtrl::GroupBox, "Date", 7, 7, 169, 38},
            {IDC_INSERT_DATE_START, DlgCtrl::RadioButton, "Start Date", 14, 22, 50, 10, DlgStyle::Group},
            {IDC_INSERT_DATE_END, DlgCtrl::RadioButton, "End Date", 66, 22, 48, 10},
            {IDC_INSERT_DATE_MEETING, DlgCtrl::RadioButton, "Meeting Date", 116, 22, 56, 10},
            {29101, DlgCtrl::GroupBox, "Format", 7, 50, 169, 92},
            {IDC_INSERT_DATE_FULL_MONTH, DlgCtrl::RadioButton, "Full Month", 14, 63, 155, 10, DlgStyle::Group},
            {IDC_INSERT_DATE_ABBREVIATED, DlgCtrl::RadioButton, "Abbreviated Month", 14, 75, 155, 10},
            {IDC_INSERT_DATE_CUSTOM, DlgCtrl::RadioButton, "Use Custom Date", 14, 87, 155, 10},
            {IDC_INSERT_DATE_FORMATS, DlgCtrl::ComboBox, "", 24, 99, 145, 100, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_INSERT_DATE_FORMAT, DlgCtrl::Edit, "", 24, 114, 145, 12, DlgStyle::Group},
            {IDC_INSERT_DATE_SAMPLE, DlgCtrl::LText, "Sample Date Goes Here", 24, 129, 145, 9, DlgStyle::NoWrap},
            {IDOK, DlgCtrl::DefPushButton, "OK", 72, 147, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 126, 147, 50, 14},
        },
    };
    return t;
}

// Stacks group boxes in two columns with gaps of 4 units. The left column ends its boxes at 7 +
// 104 = 111, 115 + 46 = 161 and 165 + 50 = 215, the right one at 7 + 60 = 67, 71 + 80 = 151 and
// 155 + 60 = 215, so both finish level above the buttons. Making one box taller means shifting the
// boxes and controls below it and matching the other column again.
const DialogTemplate& ReportSettingsDialogTemplate()
{
    // There is no OK or Cancel button, only Close with its own id. The standard dialog manager can
    // still send IDOK for Enter and IDCANCEL for Esc, so the dialog code has to reckon with both.
    // Three buttons read Select, and only the id tells which colour is meant.
    static const DialogTemplate t{
        IDD_REPORT_SETTINGS,
        "Report Settings",
        330,
        241,
        "MS Shell Dlg",
        8,
        0,
        {
            {29200, DlgCtrl::GroupBox, "Fonts", 7, 7, 156, 104},
            {IDC_STATIC, DlgCtrl::LText, "Font to set:", 14, 20, 142, 8, DlgStyle::NoWrap},
            {IDC_RS_FONT_TO_SET, DlgCtrl::ComboBox, "", 14, 30, 142, 100, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_RS_SAMPLE_LABEL, DlgCtrl::LText, "Sample:", 14, 47, 142, 8, DlgStyle::NoWrap},
            {IDC_RS_SAMPLE, DlgCtrl::Custom, "", 14, 57, 142, 30},
            {IDC_RS_SELECT_FONT, DlgCtrl::PushButton, "Select Font", 14, 91, 64, 14, DlgStyle::Group},
            {29201, DlgCtrl::GroupBox, "Background", 7, 115, 156, 46},
            {IDC_STATIC, DlgCtrl::LText, "Background colour to set:", 14, 128, 142, 8, DlgStyle::NoWrap},
            {IDC_RS_BACKGROUND_TO_SET, DlgCtrl::ComboBox, "", 14, 139, 88, 100, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_RS_BACKGROUND_SWATCH, DlgCtrl::Custom, "", 106, 139, 16, 13},
            {IDC_RS_BACKGROUND_SELECT, DlgCtrl::PushButton, "Select", 126, 139, 30, 14},
            {29202, DlgCtrl::GroupBox, "Dates", 7, 165, 156, 50},
            {IDC_STATIC, DlgCtrl::LText, "Date Text Case:", 14, 180, 62, 8, DlgStyle::NoWrap},
            {IDC_RS_DATE_CASE, DlgCtrl::ComboBox, "", 78, 178, 78, 100, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_RS_DUTY_SLIP, DlgCtrl::PushButton, "Duty Slip", 14, 195, 64, 14},
            {29203, DlgCtrl::GroupBox, "Table", 170, 7, 153, 60},
            {IDC_STATIC, DlgCtrl::LText, "Cell Padding:", 177, 21, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_CELL_PADDING, DlgCtrl::ComboBox, "", 248, 19, 68, 120,
             DlgStyle::VScroll | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Cell Spacing:", 177, 36, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_CELL_SPACING, DlgCtrl::ComboBox, "", 248, 34, 68, 120,
             DlgStyle::VScroll | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Table Width:", 177, 51, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_TABLE_WIDTH, DlgCtrl::ComboBox, "", 248, 49, 68, 100, DlgStyle::VScroll | DlgStyle::Group},
            {29204, DlgCtrl::GroupBox, "Borders", 170, 71, 153, 80},
            {IDC_STATIC, DlgCtrl::LText, "Frame borders:", 177, 85, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_FRAME_BORDERS, DlgCtrl::ComboBox, "", 248, 83, 68, 100, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Grid lines:", 177, 100, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_GRID_LINES, DlgCtrl::ComboBox, "", 248, 98, 68, 100, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Size:", 177, 115, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_BORDER_SIZE, DlgCtrl::ComboBox, "", 248, 113, 68, 120,
             DlgStyle::VScroll | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Border colour:", 177, 132, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_BORDER_SWATCH, DlgCtrl::Custom, "", 248, 130, 16, 13},
            {IDC_RS_BORDER_SELECT, DlgCtrl::PushButton, "Select", 268, 130, 48, 14},
            {29205, DlgCtrl::GroupBox, "Months", 170, 155, 153, 60},
            {IDC_RS_SEPARATE_MONTHS, DlgCtrl::CheckBox, "Separate Months", 177, 168, 139, 10, DlgStyle::Group},
            {IDC_RS_REPEAT_HEADINGS, DlgCtrl::CheckBox, "Repeat Column Headings", 177, 181, 139, 10},
            {IDC_RS_SEPARATOR_LABEL, DlgCtrl::LText, "Separater colour:", 177, 197, 66, 8, DlgStyle::NoWrap},
            {IDC_RS_SEPARATOR_SWATCH, DlgCtrl::Custom, "", 248, 195, 16, 13},
            {IDC_RS_SEPARATOR_SELECT, DlgCtrl::PushButton, "Select", 268, 195, 48, 14},
            {IDC_RS_CLOSE, DlgCtrl::PushButton, "Close", 219, 221, 50, 14, DlgStyle::Group},
            {IDC_RS_HELP, DlgCtrl::PushButton, "Help", 273, 221, 50, 14},
        },
    };
    return t;
}

// The buttons fill the bottom row with gaps of 4 units. The first three are 44 wide, but Apply is
// 42, because it starts at 151 and has to end at 193, the right edge of the group box.
const DialogTemplate& DutySlipDialogTemplate()
{
    // Apply starts disabled and stays so until code enables it.
    static const DialogTemplate t{
        IDD_DUTY_SLIP,
        "Duty Slip",
        200,
        100,
        "MS Shell Dlg",
        8,
        0,
        {
            {29210, DlgCtrl::GroupBox, "Heading Settings", 7, 7, 186, 66},
            {IDC_STATIC, DlgCtrl::LText, "Report Title:", 14, 22, 62, 8, DlgStyle::NoWrap},
            {IDC_SLIP_TITLE, DlgCtrl::Edit, "", 78, 20, 108, 12, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Date:", 14, 38, 62, 8, DlgStyle::NoWrap},
            {IDC_SLIP_DATE, DlgCtrl::Edit, "", 78, 36, 108, 12, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Assignments:", 14, 54, 62, 8, DlgStyle::NoWrap},
            {IDC_SLIP_ASSIGNMENTS, DlgCtrl::Edit, "", 78, 52, 108, 12, DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 7, 79, 44, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 55, 79, 44, 14},
            {IDC_SLIP_HELP, DlgCtrl::PushButton, "&Help", 103, 79, 44, 14},
            {IDC_SLIP_APPLY, DlgCtrl::PushButton, "Apply", 151, 79, 42, 14, DlgStyle::Disabled},
        },
    };
    return t;
}

// The alignment buttons form a strip to the right of the grid, stepping down by 21 units, a button
// of 18 and a gap of 3: 45, 66, 87.
const DialogTemplate& ReportHeadingsDialogTemplate()
{
    // The alignment buttons have empty captions, so whatever they are to show has to be set after
    // the controls exist.
    static const DialogTemplate t{
        IDD_REPORT_HEADINGS,
        "Headings",
        290,
        201,
        "MS Shell Dlg",
        8,
        0,
        {
            {29220, DlgCtrl::GroupBox, "Settings", 7, 7, 276, 32},
            {IDC_STATIC, DlgCtrl::LText, "Report Title:", 14, 22, 50, 8, DlgStyle::NoWrap},
            {IDC_RH_TITLE, DlgCtrl::Edit, "", 66, 20, 148, 12, DlgStyle::Group},
            {IDC_RH_INSERT_DATE, DlgCtrl::PushButton, "Insert Date", 218, 19, 58, 14},
            {IDC_RH_GRID, DlgCtrl::Custom, "", 7, 45, 246, 130, DlgStyle::Group | DlgStyle::Border},
            {IDC_RH_ALIGN_LEFT, DlgCtrl::PushButton, "", 259, 45, 24, 18},
            {IDC_RH_ALIGN_CENTRE, DlgCtrl::PushButton, "", 259, 66, 24, 18},
            {IDC_RH_ALIGN_RIGHT, DlgCtrl::PushButton, "", 259, 87, 24, 18},
            {IDOK, DlgCtrl::DefPushButton, "OK", 125, 181, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 179, 181, 50, 14},
            {IDC_RH_HELP, DlgCtrl::PushButton, "&Help", 233, 181, 50, 14},
        },
    };
    return t;
}

// Each line takes an accessor's name and not a template object. A local static is built when its
// accessor is first called, so a template is ready even if it is asked for during static start-up.
REGISTER_DIALOG_TEMPLATE(InsertDateDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ReportSettingsDialogTemplate);
REGISTER_DIALOG_TEMPLATE(DutySlipDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ReportHeadingsDialogTemplate);
