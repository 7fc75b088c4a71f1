/*
 * Gives the ids of three dialogs and their controls and declares the accessors that return their
 * layouts. Code that works with one of these dialogs reaches its controls through the same ids.
 */
#pragma once
// The duty rota editor's Columns, Clear Assignments and Exclude Assignment dialogs.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_COLUMN_ORDER = 114;
inline constexpr UINT IDD_CLEAR_ASSIGNMENTS = 5085;
inline constexpr UINT IDD_EXCLUDE_FROM = 3004;

// Columns.
inline constexpr int IDC_COLUMNS_GRID = 1020;
inline constexpr int IDC_COLUMNS_SPIN = 2053;
inline constexpr int IDC_COLUMNS_ADJUST = 2055;
inline constexpr int IDC_COLUMNS_RESET = 218;
inline constexpr int IDC_COLUMNS_HELP = 1070;

// Clear Assignments.
inline constexpr int IDC_CLEAR_ALL = 34337;
// Directly follows IDC_CLEAR_ALL, so a first-to-last id range can cover the pair.
inline constexpr int IDC_CLEAR_SELECTED = 34338;
inline constexpr int IDC_CLEAR_COLUMNS = 1272;

// Exclude Assignment.
inline constexpr int IDC_EXCLUDE_ASSIGNMENT = 1274;
inline constexpr int IDC_EXCLUDE_DATES = 1225;

const DialogTemplate& ColumnOrderDialogTemplate();
const DialogTemplate& ClearAssignmentsDialogTemplate();
const DialogTemplate& ExcludeFromDialogTemplate();
