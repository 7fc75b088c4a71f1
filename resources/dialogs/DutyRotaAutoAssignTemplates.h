/*
 * Gives numbers to the dialogs and controls of the rota's automatic assignment and declares one
 * accessor per dialog that returns its layout. A layout and the code behind its dialog have to use
 * the same number for a control, because a control is found by its id and not by its place in the
 * list. An id must be unique within its own dialog, not across the header.
 */
#pragma once
// The duty rota editor's automatic assignment dialogs: Auto Assign Settings, Select Starting Names
// and Auto Assign Single Column.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_DUTY_AUTO_ASSIGN_SETTINGS = 1111;
inline constexpr UINT IDD_SELECT_STARTING_NAMES = 310;
inline constexpr UINT IDD_ASSIGN_SINGLE_COLUMN = 3002;

// Auto Assign Settings.
inline constexpr int IDC_RAS_SOUND_LABEL = 1209;
inline constexpr int IDC_RAS_SOUND_MEETINGS = 32784;
inline constexpr int IDC_RAS_AVOID_BACK2BACK = 32783;
inline constexpr int IDC_RAS_CHECK_CONFLICTS = 1235;
inline constexpr int IDC_RAS_SELECT_NAMES = 1271;
inline constexpr int IDC_RAS_EXCLUDE_LIST = 1272;
inline constexpr int IDC_RAS_HELP = 1087;

// Select Starting Names.
inline constexpr int IDC_RSN_GRID = 1045;
inline constexpr int IDC_RSN_HISTORY = 1344;
inline constexpr int IDC_RSN_ABORT = 3;

// Auto Assign Single Column.
inline constexpr int IDC_ASC_ACTION_GROUP = 2114;
inline constexpr int IDC_ASC_ACTION_GRID = 2106;
inline constexpr int IDC_ASC_ADD = 2112;
inline constexpr int IDC_ASC_DELETE = 1318;
inline constexpr int IDC_ASC_MOVE_UP = 2108;
inline constexpr int IDC_ASC_MOVE_DOWN = 2109;
inline constexpr int IDC_ASC_POPULATE_SINGLE = 2110;
inline constexpr int IDC_ASC_REDISPLAY = 2117;
// Equal to IDC_RAS_CHECK_CONFLICTS, which belongs to another dialog, so a handler must know which
// dialog it serves before it acts on the number.
inline constexpr int IDC_ASC_SHOW_CONFLICTS = 1235;
inline constexpr int IDC_ASC_SETTINGS_GROUP = 2071;
inline constexpr int IDC_ASC_ASSIGNMENT = 2101;
inline constexpr int IDC_ASC_CANDIDATE_GRID = 1045;
inline constexpr int IDC_ASC_MEETINGS = 2103;
inline constexpr int IDC_ASC_AVOID_CONFLICTS = 2104;
inline constexpr int IDC_ASC_APPLY = 1219;
inline constexpr int IDC_ASC_CANCEL_CHANGES = 2113;
inline constexpr int IDC_ASC_HELP = 1087;

const DialogTemplate& AutoAssignSettingsDialogTemplate();
const DialogTemplate& SelectStartingNamesDialogTemplate();
const DialogTemplate& AssignSingleColumnDialogTemplate();
