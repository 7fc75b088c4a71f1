#pragma once
// The publishers window's work for the outside tools program: where it is, the exact argument
// lists of its import modes (passed as a list, never through a shell) and the order of the CLM
// Explorer import with the reset of the congregation history.
#include "platform/afx/String.h"

#include <QStringList>

#include <functional>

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

enum class ClmExplorerImportResult { Cancelled, StudentsFailed, CalendarFailed, Imported };

// Runs the students import and, when the publishers are replaced and the calendar is wanted, the
// calendar import into a fresh congregation history. Only that history is reset (the duty and the
// foreign-language histories are not the import's), and it is put back as it was when the reset
// or the calendar run fails. run(arguments) starts the tools program and is true for exit code 0.
ClmExplorerImportResult RunClmExplorerImport(const ClmExplorerImportOptions& options, int programLanguage,
                                             const CString& logFile, const CString& historyPath,
                                             const CString& defaultHistoryPath,
                                             const std::function<bool(const QStringList&)>& run);
