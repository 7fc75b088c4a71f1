/*
 * Holds the ids of the Transfer dialog and its controls, shared by the template and the code that
 * handles the dialog.
 */
#pragma once
// The template of the transfer dialog (weeks and parts of a transfer file).
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_MWB_TRANSFER = 6302;
inline constexpr int IDC_MWT_WEEKS_GROUP = 29000;
inline constexpr int IDC_MWT_PARTS_GROUP = 29001;
// The ids from 34488 to 34598 exceed 32767, so they must not pass through a signed 16-bit type.
inline constexpr int IDC_MWT_WEEKS = 34488;
inline constexpr int IDC_MWT_MIDWEEK = 34592;
inline constexpr int IDC_MWT_MIDWEEK_STUDENTS = 34593;
inline constexpr int IDC_MWT_WEEKEND = 34594;
inline constexpr int IDC_MWT_MEDIA_FOLDER = 34595;
inline constexpr int IDC_MWT_MEDIA_GROUP = 34596;
inline constexpr int IDC_MWT_MIDWEEK_AV = 34597;
inline constexpr int IDC_MWT_WEEKEND_AV = 34598;
inline constexpr int IDC_MWT_HELP = 1087;

const DialogTemplate& TransferDialogTemplate();
