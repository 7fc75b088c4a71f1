/*
 * Assigns the ids of three windows and their controls and declares the accessor of each table.
 * Some control ids serve two windows: the description and left heading appear in both assignment
 * windows, the alignment buttons in the manager and the headings window.
 */
#pragma once
// The custom assignments window, its small add dialog, and the default column headings window.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_CUSTOM_ASSIGN_MANAGER = 308;
inline constexpr UINT IDD_CUSTOM_ASSIGNMENT = 312;
inline constexpr UINT IDD_HEADINGS = 136;

// Custom Assignments.
inline constexpr int IDC_CUSTOM_LIST = 1262;
inline constexpr int IDC_CUSTOM_DESCRIPTION = 1260;
inline constexpr int IDC_CUSTOM_HEADING_LEFT = 1261;
// The centre and right edits are in the manager's table only, where they lie over the left one.
inline constexpr int IDC_CUSTOM_HEADING_CENTRE = 1332;
inline constexpr int IDC_CUSTOM_HEADING_RIGHT = 1333;
inline constexpr int IDC_CUSTOM_APPLY = 1219;
inline constexpr int IDC_CUSTOM_DELETE = 1259;
inline constexpr int IDC_CUSTOM_CLOSE = 1250;
inline constexpr int IDC_CUSTOM_CANCEL_CHANGES = 1248;
inline constexpr int IDC_CUSTOM_ADD = 1258;
inline constexpr int IDC_CUSTOM_HELP = 1087;

// Alignment buttons of both windows.
inline constexpr int IDC_ALIGN_LEFT = 34378;
inline constexpr int IDC_ALIGN_CENTRE = 34379;
inline constexpr int IDC_ALIGN_RIGHT = 34380;

// Headings.
inline constexpr int IDC_HEADINGS_TITLE = 1030;
inline constexpr int IDC_HEADINGS_GRID = 2070;
inline constexpr int IDC_HEADINGS_INSERT_DATE = 34016;
// Differs from the 1087 of IDC_CUSTOM_HELP, so a handler for that id does not catch this button.
inline constexpr int IDC_HEADINGS_HELP = 1040;

const DialogTemplate& CustomAssignManagerDialogTemplate();
const DialogTemplate& CustomAssignmentDialogTemplate();
const DialogTemplate& HeadingsDialogTemplate();
