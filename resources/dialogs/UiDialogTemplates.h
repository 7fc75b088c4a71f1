#pragma once
// Templates of the small common dialogs of the window layer (log viewer, schedule notes), with the
// ids of their controls.
#include "resources/dialogs/DialogTemplateTypes.h"

// The log viewer.
inline constexpr UINT IDD_LOG = 391;
inline constexpr int IDC_LOG_ICON = 34402;
inline constexpr int IDC_LOG_EDITOR = 7090;

// The schedule notes dialog.
inline constexpr UINT IDD_SCHEDULE_NOTES = 304;
inline constexpr int IDC_NOTES_TEXT = 1393;
inline constexpr int IDC_NOTES_SHOW = 1232;
inline constexpr int IDC_NOTES_SET_DEFAULT = 1234;

const DialogTemplate& LogDialogTemplate();
const DialogTemplate& ScheduleNotesDialogTemplate();
