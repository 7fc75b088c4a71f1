#pragma once
// The publishers window's work for the outside tools program: where it is, the exact argument
// lists of its import modes (passed as a list, never through a shell) and the order of the CLM
// Explorer import with the reset of the congregation history.
#include "platform/afx/String.h"

#include <QStringList>

#include <functional>
#include <vector>

// Whether the tools program (GetToolsProgramPath) exists and may be run.
bool IsToolsProgramInstalled();

// "EmailAddress", "PhoneNumber", "Remarks" for the choices 0 to 2; empty otherwise.
CString ToolsNotesFieldName(int choice);

QStringList ToolsStudentsImportArguments(const CString& logFile, const CString& studentsLanguage,
                                         const CString& studentsCsv, int notesChoice, bool removeExisting);
QStringList ToolsCalendarImportArguments(const CString& logFile, const CString& studentsLanguage,
                                         const CString& programLanguage, const CString& calendarCsv,
                                         const CString& historyPath);
QStringList ToolsHistoryImportArguments(const CString& logFile, const CString& programLanguage, const CString& csv,
                                        const CString& historyPath);
QStringList ToolsEmptyCsvArguments(const CString& logFile, const CString& csv);

struct ClmExplorerImportOptions
{
    CString studentsCsv;
    CString calendarCsv;
    int language = 0;        // program language id of the students file
    int notesField = -1;     // 0 e-mail, 1 phone, 2 remarks, -1 none
    bool importCalendar = false;
    int removeExisting = 1;  // 0 Yes, 1 No
};

// ResetFailed: the students are in, the histories are as they were.
enum class ClmExplorerImportResult { Cancelled, StudentsFailed, ResetFailed, CalendarFailed, Imported };

// A history file the import resets, and the installed default it is reset to.
struct ClmExplorerHistoryFile
{
    CString path;
    CString defaultPath;
};

// Runs the students import; when the publishers are replaced (answer Yes), resets the history files
// to their installed defaults, as the question says, and, when the calendar is wanted, runs the
// calendar import into the first of them (the congregation history). When the reset or the calendar
// run fails, every history file is put back as it was. run(arguments) starts the tools program and is
// true for exit code 0. Every result but Cancelled and StudentsFailed means the publisher database
// file was rewritten.
ClmExplorerImportResult RunClmExplorerImport(const ClmExplorerImportOptions& options, int programLanguage,
                                             const CString& logFile,
                                             const std::vector<ClmExplorerHistoryFile>& histories,
                                             const std::function<bool(const QStringList&)>& run);
