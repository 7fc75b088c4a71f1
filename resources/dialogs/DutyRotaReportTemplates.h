/*
 * Holds the ids and accessors of the dialogs that shape the rota's reports, with the control ids
 * kept next to the dialog they belong to. A value may recur in another dialog, since a control id
 * is looked up within one dialog window, but within one dialog it must stay unique.
 */
#pragma once
// The dialogs of the duty rota's reports.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_INSERT_DATE = 115;

// Insert Date.
inline constexpr int IDC_INSERT_DATE_FORMATS = 1281;
// One letter apart from IDC_INSERT_DATE_FORMATS: that one is the combo box, this one the edit
// field below it.
inline constexpr int IDC_INSERT_DATE_FORMAT = 1101;
inline constexpr int IDC_INSERT_DATE_SAMPLE = 1339;
inline constexpr int IDC_INSERT_DATE_START = 34030;
// The three date buttons have consecutive ids, and so have the three format buttons, so a
// first-to-last range such as the one CheckRadioButton takes can cover each set. Renumbering one
// button would break its range.
inline constexpr int IDC_INSERT_DATE_END = 34031;
inline constexpr int IDC_INSERT_DATE_MEETING = 34032;
inline constexpr int IDC_INSERT_DATE_FULL_MONTH = 34013;
inline constexpr int IDC_INSERT_DATE_ABBREVIATED = 34014;
inline constexpr int IDC_INSERT_DATE_CUSTOM = 34015;

const DialogTemplate& InsertDateDialogTemplate();

// Report Settings.
inline constexpr UINT IDD_REPORT_SETTINGS = 137;
inline constexpr int IDC_RS_FONT_TO_SET = 210;
inline constexpr int IDC_RS_SAMPLE_LABEL = 1098;
inline constexpr int IDC_RS_SAMPLE = 1062;
inline constexpr int IDC_RS_SELECT_FONT = 1063;
inline constexpr int IDC_RS_BACKGROUND_TO_SET = 2125;
inline constexpr int IDC_RS_BACKGROUND_SWATCH = 200;
inline constexpr int IDC_RS_BACKGROUND_SELECT = 2126;
inline constexpr int IDC_RS_CELL_PADDING = 211;
inline constexpr int IDC_RS_CELL_SPACING = 212;
inline constexpr int IDC_RS_TABLE_WIDTH = 214;
inline constexpr int IDC_RS_FRAME_BORDERS = 208;
inline constexpr int IDC_RS_GRID_LINES = 209;
inline constexpr int IDC_RS_BORDER_SIZE = 213;
inline constexpr int IDC_RS_BORDER_SWATCH = 203;
inline constexpr int IDC_RS_BORDER_SELECT = 442;
inline constexpr int IDC_RS_DATE_CASE = 34333;
inline constexpr int IDC_RS_SEPARATE_MONTHS = 34008;
inline constexpr int IDC_RS_REPEAT_HEADINGS = 34334;
// Has an id of its own, unlike the labels of the other two colours, which use IDC_STATIC, so code
// can reach this one.
inline constexpr int IDC_RS_SEPARATOR_LABEL = 34009;
inline constexpr int IDC_RS_SEPARATOR_SWATCH = 445;
inline constexpr int IDC_RS_SEPARATOR_SELECT = 444;
inline constexpr int IDC_RS_DUTY_SLIP = 34452;
// The dialog has no OK or Cancel button, so a click on Close arrives under this id instead.
inline constexpr int IDC_RS_CLOSE = 8;
inline constexpr int IDC_RS_HELP = 1070;

const DialogTemplate& ReportSettingsDialogTemplate();

// Duty Slip.
inline constexpr UINT IDD_DUTY_SLIP = 108;
inline constexpr int IDC_SLIP_TITLE = 1030;
inline constexpr int IDC_SLIP_DATE = 1073;
inline constexpr int IDC_SLIP_ASSIGNMENTS = 245;
inline constexpr int IDC_SLIP_HELP = 1087;
inline constexpr int IDC_SLIP_APPLY = 1219;

const DialogTemplate& DutySlipDialogTemplate();

// Headings.
inline constexpr UINT IDD_REPORT_HEADINGS = 1323;
inline constexpr int IDC_RH_TITLE = 2069;
inline constexpr int IDC_RH_GRID = 2070;
inline constexpr int IDC_RH_INSERT_DATE = 34016;
inline constexpr int IDC_RH_ALIGN_LEFT = 34378;
inline constexpr int IDC_RH_ALIGN_CENTRE = 34379;
inline constexpr int IDC_RH_ALIGN_RIGHT = 34380;
inline constexpr int IDC_RH_HELP = 1040;

const DialogTemplate& ReportHeadingsDialogTemplate();
