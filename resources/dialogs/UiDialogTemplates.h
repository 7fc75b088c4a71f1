#pragma once
// Templates of the small common dialogs of the window layer (log viewer, schedule notes) and the
// editor's view menu, with the ids of their controls.
#include "resources/dialogs/DialogTemplateTypes.h"

#include <vector>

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

// A menu as data (as the other menu tables): depth, id (0 for a pop-up) and text (null: separator).
struct UiMenuItem
{
    int depth = 0;
    UINT id = 0;
    const char* text = nullptr;
};
// Menu 6596: the editor's view toggles.
const std::vector<UiMenuItem>& EditorMenuTemplate();
