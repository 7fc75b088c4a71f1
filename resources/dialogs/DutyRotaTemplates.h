/*
 * Gives the ids of the editor, of its menu commands and of the Insert Meeting dialog, and declares
 * the two layout accessors. Menu commands and controls of one window both arrive through
 * WM_COMMAND, so a command id has to differ from the editor's control ids as well as from the
 * other commands.
 */
#pragma once
// The duty rota editor and its Insert Meeting dialog.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_CREATE_REPORT = 133;
inline constexpr UINT IDD_INSERT_MEETING = 140;

// Editor.
inline constexpr int IDC_REPORT_GRID = 1020;
inline constexpr int IDC_REPORT_HINT = 1230;
inline constexpr int IDC_REPORT_NOT_AVAILABLE = 1227;
inline constexpr int IDC_REPORT_NOT_AVAILABLE_LABEL = 1228;
// Above 32767, so it survives in a 16-bit id only when that is read as unsigned.
inline constexpr int IDC_REPORT_STATUS = 0xE801;
inline constexpr int IDC_REPORT_HIGHLIGHT_GROUP = 29002;
inline constexpr int IDC_REPORT_HIGHLIGHT = 1024;
inline constexpr int IDC_REPORT_SELECT_BROTHERS = 1237;
inline constexpr int IDC_REPORT_REFRESH_HIGHLIGHT = 34381;
inline constexpr int IDC_REPORT_NOTICE_BOARD = 1256;
// Commands of the editor's menu.
inline constexpr UINT ID_ROTA_EXCLUSIONS = 32889;
inline constexpr UINT ID_ROTA_EXPORT_CSV = 35454;
// Its preview: the tabs, the style list and the preview's buttons.
inline constexpr int IDC_REPORT_TABS = 7285;
inline constexpr int IDC_REPORT_STYLE_LABEL = 34494;
inline constexpr int IDC_REPORT_STYLE = 1170;
inline constexpr int IDC_REPORT_INSTALL_STYLE = 34451;
inline constexpr int IDC_REPORT_SETTINGS_BUTTON = 34495;
inline constexpr int IDC_REPORT_FULL_SCREEN = 34612;
inline constexpr int IDC_REPORT_AVAILABILITY = 34614;
inline constexpr int IDC_REPORT_MIDWEEK_LABEL = 7053;
inline constexpr int IDC_REPORT_MIDWEEK_ASSIGNMENTS = 7052;
inline constexpr int IDC_REPORT_WEEKEND_LABEL = 1011;
inline constexpr int IDC_REPORT_WEEKEND_ASSIGNMENTS = 1009;

// Insert Meeting.
inline constexpr int IDC_INSERT_DATE = 1103;
inline constexpr int IDC_INSERT_RECURRENCE = 1338;
// The layout puts this list under the caption "Assignments to exclude", so a check mark stands for
// leaving an assignment out.
inline constexpr int IDC_INSERT_ASSIGNMENTS = 1272;

const DialogTemplate& CreateReportDialogTemplate();
const DialogTemplate& InsertMeetingDialogTemplate();
