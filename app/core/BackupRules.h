#pragma once
// The rules of backups that need no window: the backup log, the automatic backup's file name and
// settings, and when the reminder is due.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <optional>
#include <vector>

inline constexpr int kBackupComplete = 1;
inline constexpr int kBackupEssential = 2;
inline constexpr int kBackupModeAutomatic = 0;
inline constexpr int kBackupModeManual = 1;

// The backup log in the data folder.
CString GetBackupLogPath();
// Appends one "LogEntry" to "BackupLog.xml" (a missing log is started afresh; a damaged one is set
// aside as "BackupLog.xml.damaged", with a message, and started afresh). Raises CFileException when
// the log cannot be read or written.
void WriteBackupLogEntry(int kind, int mode, const COleDateTime& when, const CString& zipPath);

// One row of the restore list: "Date Time24" and the zip path; one row per path, the first entry
// of a path wins. Raises CFileException when the log cannot be read.
struct BackupLogRow
{
    CString when;
    CString path;
};
std::vector<BackupLogRow> ReadBackupLogRows(const CString& logPath);

// "HLVN-BACKUP-FULL-D20261214-T1507.ZIP" (kind 1) or "…-ESSENTIAL-…" (kind 2) in folder; the name
// alone for an empty folder.
CString MakeAutomaticBackupPath(const CString& folder, int kind, const COleDateTime& when);
// Whether a file name is one MakeAutomaticBackupPath gives.
bool IsAutomaticBackupName(const CString& name);

// The four settings of the automatic backup ("Options"; machine-wide values as defaults).
struct AutomaticBackupSettings
{
    CString folder;   // "BackupAtShutdownLocalPath"
    int kind = 0;     // "BackupAtShutdownWhat": 0 none, 1 complete, 2 essential
    int mode = 1;     // "BackupAtShutdownMode": 0 automatic, 1 prompt
    int interval = 0; // "BackupPromptMode": 0 never, 1 daily, 2 weekly, 3 monthly

    void Load();
    void Save() const;
};

// "BackupLastBackupDate": 8 bytes, an automation date. Missing or of another size: nothing.
std::optional<COleDateTime> ReadLastBackupDate();
void WriteLastBackupDate(const COleDateTime& when);

// Whole days from last to now, rounded to the nearest second first.
int WholeDaysBetween(const COleDateTime& last, const COleDateTime& now);
// Whether the reminder is due: never for interval or kind 0; always without a stored date; else
// once the interval's days (1, 7, 30) have passed since the last automatic backup.
bool IsBackupReminderDue(int interval, int kind, const std::optional<COleDateTime>& last, const COleDateTime& now);
