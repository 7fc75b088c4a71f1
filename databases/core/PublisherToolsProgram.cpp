/*
 * Builds argument lists for an outside tools program and runs a multi-step import with it, undoing
 * the history changes when a later step fails. Each list starts with the same log arguments and
 * adds its mode's own. The import takes the function that starts the program as a parameter and
 * judges each step by its true or false. It reads every history and its default into memory before
 * it overwrites the first one, and these copies are what the undo writes back.
 */
#include "databases/core/PublisherToolsProgram.h"

#include "platform/afx/AtomicFile.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/Languages.h"

#include <QFile>
#include <QFileInfo>

namespace {

QStringList ToolsLogArguments(const CString& logFile)
{
    return {QStringLiteral("hlvn"), QStringLiteral("--log"), logFile.ToQString()};
}

// A missing file is a success with existed false and bytes left alone, so the caller decides
// whether that is acceptable. False means that a file is there but could not be read.
bool ReadHistoryBytes(const CString& path, QByteArray& bytes, bool& existed)
{
    QFile file(path.ToQString());
    existed = file.exists();
    if (!existed)
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // readAll has no failure result of its own and may return only part of the data, so the file's
    // error state decides.
    return file.error() == QFileDevice::NoError;
}

}  // namespace

bool IsToolsProgramInstalled()
{
    const QFileInfo info(GetToolsProgramPath().ToQString());
    return info.isFile() && info.isExecutable();
}

CString ToolsNotesFieldName(int choice)
{
    switch (choice) {
    case 0:
        return CString(u"EmailAddress");
    case 1:
        return CString(u"PhoneNumber");
    case 2:
        return CString(u"Remarks");
    default:
        return CString();
    }
}

QStringList ToolsStudentsImportArguments(const CString& logFile, const CString& studentsLanguage,
                                         const CString& studentsCsv, int notesChoice, bool removeExisting)
{
    QStringList args = ToolsLogArguments(logFile);
    // With no notes choice the field name is empty, but "-n" is still followed by an argument of
    // its own, so the positions in the list do not shift.
    args << QStringLiteral("--mode") << QStringLiteral("Students") << QStringLiteral("--lang")
         << studentsLanguage.ToQString() << QStringLiteral("--csv") << studentsCsv.ToQString() << QStringLiteral("-n")
         << ToolsNotesFieldName(notesChoice).ToQString();
    if (removeExisting)
        args << QStringLiteral("-r");
    return args;
}

QStringList ToolsCalendarImportArguments(const CString& logFile, const CString& studentsLanguage,
                                         const CString& programLanguage, const CString& calendarCsv,
                                         const CString& historyPath)
{
    QStringList args = ToolsLogArguments(logFile);
    args << QStringLiteral("--mode") << QStringLiteral("CLM") << QStringLiteral("--lang") << studentsLanguage.ToQString()
         << QStringLiteral("--hlvnlang") << programLanguage.ToQString() << QStringLiteral("--csv")
         << calendarCsv.ToQString() << QStringLiteral("--xml") << historyPath.ToQString();
    return args;
}

QStringList ToolsHistoryImportArguments(const CString& logFile, const CString& programLanguage, const CString& csv,
                                        const CString& historyPath)
{
    QStringList args = ToolsLogArguments(logFile);
    args << QStringLiteral("--mode") << QStringLiteral("Generic") << QStringLiteral("--hlvnlang")
         << programLanguage.ToQString() << QStringLiteral("--csv") << csv.ToQString() << QStringLiteral("--xml")
         << historyPath.ToQString();
    return args;
}

QStringList ToolsEmptyCsvArguments(const CString& logFile, const CString& csv)
{
    QStringList args = ToolsLogArguments(logFile);
    args << QStringLiteral("-c") << QStringLiteral("--csv") << csv.ToQString();
    return args;
}

ClmExplorerImportResult RunClmExplorerImport(const ClmExplorerImportOptions& options, int programLanguage,
                                             const CString& logFile,
                                             const std::vector<ClmExplorerHistoryFile>& histories,
                                             const std::function<bool(const QStringList&)>& run)
{
    // The option holds an answer index, not a flag: 0 is Yes, so zero turns replacing on.
    const bool replace = options.removeExisting == 0;
    const CString studentsLanguage = GetLanguageCode(options.language);
    if (!run(ToolsStudentsImportArguments(logFile, studentsLanguage, options.studentsCsv, options.notesField, replace)))
        return ClmExplorerImportResult::StudentsFailed;
    // The calendar import is part of the replacing path. When publishers are only added, or there
    // is no history to reset, it does not run even if importCalendar is set.
    if (!replace || histories.empty())
        return ClmExplorerImportResult::Imported;

    // The user's histories are kept in memory until the reset (and the calendar) is through.
    struct Kept
    {
        QByteArray previous;
        bool existed = false;
        QByteArray fresh;
    };
    std::vector<Kept> kept(histories.size());
    // All reading is finished before any writing, so an unreadable file ends the reset with
    // nothing to undo. A history that does not exist yet is fine, but its default must exist, as
    // there would be nothing to reset to.
    for (size_t i = 0; i < histories.size(); ++i) {
        bool defaultExists = false;
        if (!ReadHistoryBytes(histories[i].path, kept[i].previous, kept[i].existed) ||
            !ReadHistoryBytes(histories[i].defaultPath, kept[i].fresh, defaultExists) || !defaultExists)
            return ClmExplorerImportResult::ResetFailed;  // nothing touched yet
    }
    // Restores the first count files. One that did not exist before is removed instead of written,
    // so that no reset copy stays behind.
    const auto putBack = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (kept[i].existed)
                WriteFileAtomically(histories[i].path, kept[i].previous);
            else
                QFile::remove(histories[i].path.ToQString());
        }
    };
    for (size_t i = 0; i < histories.size(); ++i) {
        if (!WriteFileAtomically(histories[i].path, kept[i].fresh)) {
            // Only the files before i have been replaced: if the third write fails, i is 2 and the
            // first two are restored.
            putBack(i);
            return ClmExplorerImportResult::ResetFailed;
        }
    }
    if (!options.importCalendar)
        return ClmExplorerImportResult::Imported;
    // The calendar goes into the history that was just reset, so the order of reset and run
    // matters. front() is valid because an empty list has already returned above.
    if (run(ToolsCalendarImportArguments(logFile, studentsLanguage, GetLanguageCode(programLanguage),
                                         options.calendarCsv, histories.front().path)))
        return ClmExplorerImportResult::Imported;
    // By now every history has been reset and the first may hold part of a calendar, so all of
    // them are restored. The students import is not undone.
    putBack(histories.size());
    return ClmExplorerImportResult::CalendarFailed;
}
