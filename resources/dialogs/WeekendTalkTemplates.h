/*
 * Shares the ids of the four talk assignment dialogs between their templates and the code that
 * runs them. The move and swap dialogs have a common set of control ids, with extra ones for the
 * second half of the swap dialog, so a change to a shared id affects both.
 */
#pragma once
// The away talk dialog, the confirmations of moving and exchanging talk assignments, and the
// symposium dialog.
#include "resources/dialogs/DialogTemplateTypes.h"

// Away Talk (6500).
inline constexpr UINT IDD_AWAY_TALK = 6500;
inline constexpr int IDC_AWAY_DATE = 6464;
inline constexpr int IDC_AWAY_TIME = 6465;
inline constexpr int IDC_AWAY_OVERRIDE_TIME = 6466;
inline constexpr int IDC_AWAY_SPEAKER = 6467;
inline constexpr int IDC_AWAY_CONGREGATION = 6468;
inline constexpr int IDC_AWAY_TALK = 6469;
inline constexpr int IDC_AWAY_SPEAKER_MENU = 6718;
inline constexpr int IDC_AWAY_TALK_MENU = 6719;
inline constexpr int IDC_AWAY_CONFIRMED_INFO = 7134;
inline constexpr int IDC_AWAY_CONFIRMED = 7135;
inline constexpr int IDC_AWAY_MEDIA_TEXT = 7275;
inline constexpr int IDC_AWAY_MEDIA_ICON = 7276;
// Same number as IDC_TALK_MOVE_HELP, so one help handler can serve all three dialogs that have the
// button.
inline constexpr int IDC_AWAY_HELP = 1087;

// Move Assignment (6572) and Swap Assignments (6555).
inline constexpr UINT IDD_MOVE_TALK = 6572;
inline constexpr UINT IDD_SWAP_TALKS = 6555;
// In the swap dialog this and the other source ids name the left half, while in the move dialog
// they name the upper box.
inline constexpr int IDC_MOVE_SOURCE_DATE = 6565;
inline constexpr int IDC_MOVE_SPEAKER = 6558;
inline constexpr int IDC_MOVE_CONGREGATION = 6559;
inline constexpr int IDC_MOVE_TALK_NUMBER = 6560;
inline constexpr int IDC_MOVE_TARGET_DATE = 6566;
// The swap template has no time field and no override box, so code shared by the two dialogs must
// not expect this control or the next one there.
inline constexpr int IDC_MOVE_TIME = 6601;
inline constexpr int IDC_MOVE_OVERRIDE_TIME = 6602;
inline constexpr int IDC_MOVE_IMAGE = 6569;
inline constexpr int IDC_MOVE_SPEAKER2 = 7122;
inline constexpr int IDC_MOVE_SYMPOSIUM = 7124;
// The target ids exist because both halves of the swap dialog are in one window, where a repeated
// id would make lookups ambiguous.
inline constexpr int IDC_SWAP_TARGET_SPEAKER = 6562;
inline constexpr int IDC_SWAP_TARGET_CONGREGATION = 6563;
inline constexpr int IDC_SWAP_TARGET_TALK_NUMBER = 6564;
inline constexpr int IDC_SWAP_TARGET_SPEAKER2 = 7123;
inline constexpr int IDC_SWAP_TARGET_SYMPOSIUM = 7125;
inline constexpr int IDC_TALK_MOVE_HELP = 1087;

// Symposium (7119).
inline constexpr UINT IDD_SYMPOSIUM = 7119;
inline constexpr int IDC_SYMPOSIUM_SPEAKER1 = 6461;
inline constexpr int IDC_SYMPOSIUM_SPEAKER2 = 7120;

const DialogTemplate& AwayTalkDialogTemplate();
const DialogTemplate& MoveTalkAssignmentDialogTemplate();
const DialogTemplate& SwapTalkAssignmentsDialogTemplate();
const DialogTemplate& SymposiumDialogTemplate();
