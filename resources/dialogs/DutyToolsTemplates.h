#pragma once
// Templates of the duty rota's side dialogs: Highlight Selected Brothers, Exclude Brothers and
// Edit Duty Assignments.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_SELECTED_BRO_HIGHLIGHT = 305;
inline constexpr UINT IDD_BROTHER_EXCLUDE = 328;
inline constexpr UINT IDD_EDIT_DUTY_ASSIGNMENTS = 6307;
inline constexpr UINT IDD_SYNC_EXCLUSIONS = 1322;

// Highlight Selected Brothers.
inline constexpr int IDC_HIGHLIGHT_NAMES = 1004;

// Exclude Brothers.
inline constexpr int IDC_EXCLUDE_BROTHER_LABEL = 5005;
inline constexpr int IDC_EXCLUDE_BROTHER = 5002;
inline constexpr int IDC_EXCLUDE_GRID = 5001;
inline constexpr int IDC_EXCLUDE_CHECK_ALL = 2067;
inline constexpr int IDC_EXCLUDE_UNCHECK_ALL = 2068;
inline constexpr int IDC_EXCLUDE_APPLY_TO_SELECTION = 7003;
inline constexpr int IDC_EXCLUDE_UNDO = 1001;
inline constexpr int IDC_EXCLUDE_SYNCHRONIZE = 2066;

// Synchronize Exclusions (Check all, Uncheck all and Apply to selection as in Exclude Brothers).
inline constexpr int IDC_SYNC_SETTINGS = 2071;
inline constexpr int IDC_SYNC_GRID = 2065;
inline constexpr int IDC_SYNC_TEXT = 2072;

// Edit Duty Assignments.
inline constexpr int IDC_DUTY_REPORT_FILE = 282;
inline constexpr int IDC_DUTY_UPDATE_CALENDARS = 34600;
inline constexpr int IDC_DUTY_CLOSE_REPORT = 1250;
inline constexpr int IDC_DUTY_MEETING_DATE = 34599;
inline constexpr int IDC_DUTY_GRID = 239;

inline constexpr int IDC_DUTY_TOOLS_HELP = 1087;

const DialogTemplate& SelectedBroHighlightDialogTemplate();
const DialogTemplate& BrotherExcludeDialogTemplate();
const DialogTemplate& EditDutyAssignmentsDialogTemplate();
const DialogTemplate& SyncExclusionsDialogTemplate();
