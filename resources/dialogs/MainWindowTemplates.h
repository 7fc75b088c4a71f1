#pragma once
// The main window: dialog template 102 and menu 128.
#include "resources/dialogs/DialogTemplateTypes.h"
#include "resources/dialogs/MidweekEditorTemplates.h"

#include <vector>

inline constexpr UINT IDD_HALVORN_DIALOG = 102;
inline constexpr UINT IDR_MAIN_MENU = 128;
inline constexpr UINT IDR_MAIN_TOOLBAR = 6230;

inline constexpr int IDC_MAIN_CALENDAR = 1216;
inline constexpr int IDC_MAIN_DATE_RANGE_GROUP = 29000;
inline constexpr int IDC_MAIN_RANGE_TEXT = 6499;
inline constexpr int IDC_MAIN_MEETING_GROUP = 29001;
inline constexpr int IDC_MAIN_CREATE_MEETING = 6485;
inline constexpr int IDC_MAIN_EDIT_MEETING = 6489;
inline constexpr int IDC_MAIN_GROUP_COMBO = 34477;
inline constexpr int IDC_MAIN_REFERENCE_LINK = 7048;
inline constexpr int IDC_MAIN_PICTURE = 7114;
inline constexpr int IDC_MAIN_ASSIGNMENTS_GROUP = 29002;
inline constexpr int IDC_MAIN_CREATE_ASSIGNMENTS = 6487;
inline constexpr int IDC_MAIN_EDIT_ASSIGNMENTS = 6490;
inline constexpr int IDC_MAIN_SCHEDULE_TYPE_LABEL = 1264;
inline constexpr int IDC_MAIN_SCHEDULE_TYPE = 237;
inline constexpr int IDC_MAIN_OVERVIEW_GROUP = 29003;
inline constexpr int IDC_MAIN_WEEK_OVERVIEW = 35492;

const DialogTemplate& MainWindowDialogTemplate();
// The menu bar; the "Language" popup is filled by the window from its language table.
const std::vector<MenuItemTemplate>& MainWindowMenuTemplate();
// The Ctrl+Shift keys of the main window (accelerator table 96).
const std::vector<AcceleratorTemplate>& MainWindowAccelerators();
