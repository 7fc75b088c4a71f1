#pragma once
// Making and restoring a settings archive, without the window: the main window shows the progress,
// the errors and the messages these report.
#include "platform/afx/String.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

struct SettingsBackupCallbacks
{
    std::function<void(int percent, const QString& entryName)> progress;
    // The zip kit's error text of a step that failed; the backup goes on where it can.
    std::function<void(const QString& errorText)> error;
    const std::atomic<bool>* cancel = nullptr;
};

// Kind 1 complete (with "AssignmentSlips/"), 2 essential. Writes "Registry.BIN" (temporary folder)
// and one registry file per schedule type (data folder), the data folder's files and, for kind 1,
// the slips folder; the registry files are gone afterwards. True when the archive was written.
bool WriteSettingsArchive(const CString& zipPath, int kind, const SettingsBackupCallbacks& callbacks);

enum class SettingsRestoreResult {
    OpenFailed,      // the zip could not be read (error reported)
    NotAnArchive,    // the comment is no settings archive's
    Refused,         // an entry would land outside the data folder (error reported); nothing written
    Restored,        // files extracted; registryImported tells whether a restart is needed
    Failed,          // something went wrong half-way: the files were put back (error reported)
};

struct SettingsRestoreCallbacks
{
    std::function<void(int percent, const QString& text)> progress;
    std::function<void(const QString& errorText)> error;
    // The older archive format: called once before its files are restored.
    std::function<void()> oldFormat;
};

struct SettingsRestoreOutcome
{
    SettingsRestoreResult result = SettingsRestoreResult::OpenFailed;
    bool registryImported = false;
};

// Extracts the archive into dataFolder, then imports its registry files (the program's key is
// replaced by the first one), deleting each one imported.
SettingsRestoreOutcome RestoreSettingsArchiveFiles(const CString& zipPath, const CString& dataFolder,
                                                   const SettingsRestoreCallbacks& callbacks);
// "Registry.BIN", or a name starting with "RegistrySchedule".
bool IsRegistryFileEntry(const QString& entryName);
