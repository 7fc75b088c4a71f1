#pragma once
// Templates of the restore dialog, the update download dialog and the automatic backup and update
// pages of the settings sheet, with the ids of their controls.
#include "resources/dialogs/DialogTemplateTypes.h"

// Restore Settings.
inline constexpr UINT IDD_RESTORE_SETTINGS = 6252;
inline constexpr int IDC_RESTORE_GROUP = 29000;
inline constexpr int IDC_RESTORE_GRID = 1820;
inline constexpr int IDC_RESTORE_RESTORE = 1821;
inline constexpr int IDC_RESTORE_BROWSE = 1819;
inline constexpr int IDC_RESTORE_OPEN_LOCATION = 34567;
inline constexpr int IDC_RESTORE_HELP = 34447;

// Check For Update (download).
inline constexpr UINT IDD_CHECK_FOR_UPDATE = 6272;
inline constexpr int IDC_UPDATE_PROMPT = 34471;
inline constexpr int IDC_UPDATE_BROWSER = 34559;
inline constexpr int IDC_UPDATE_ICON = 34560;
inline constexpr int IDC_UPDATE_PROGRESS = 34561;
inline constexpr int IDC_UPDATE_TIME_LEFT = 34562;

// Automatic Backup page.
inline constexpr UINT IDD_SETTINGS_AUTOMATIC_BACKUP = 6251;
inline constexpr int IDC_BACKUP_KIND_NONE = 1800;
inline constexpr int IDC_BACKUP_KIND_COMPLETE = 1801;
inline constexpr int IDC_BACKUP_KIND_ESSENTIAL = 1802;
inline constexpr int IDC_BACKUP_MODE_AUTOMATIC = 1804;
inline constexpr int IDC_BACKUP_MODE_PROMPT = 1805;
inline constexpr int IDC_BACKUP_INTERVAL = 1806;
inline constexpr int IDC_BACKUP_INTERVAL_LABEL = 1807;
inline constexpr int IDC_BACKUP_MAINTENANCE_NOTE = 1808;
inline constexpr int IDC_BACKUP_FOLDER = 34499;
inline constexpr int IDC_BACKUP_APPLY = 1219;

// Check For Update page.
inline constexpr UINT IDD_SETTINGS_UPDATE = 6268;
inline constexpr int IDC_UPDATE_MODE_AUTOMATIC = 34554;
inline constexpr int IDC_UPDATE_INTERVAL = 34555;
inline constexpr int IDC_UPDATE_MODE_ASK = 34556;
inline constexpr int IDC_UPDATE_MODE_NEVER = 34557;

const DialogTemplate& RestoreSettingsDialogTemplate();
const DialogTemplate& CheckForUpdateDialogTemplate();
const DialogTemplate& AutomaticBackupPageTemplate();
const DialogTemplate& UpdatePageTemplate();
