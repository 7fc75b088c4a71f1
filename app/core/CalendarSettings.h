#pragma once
// The calendar options of Google (through the companion program Ferrowind) and Outlook (through
// the tools program): profile getters, the reminder rules both pages share, the companion's
// argument lists and exchange files, and the week choice of the update-calendars question.
// Outside programs always get an argument list, never a command line for a shell.
#include "midweek/data/CalendarOptions.h"  // the getters the week's calendar document shares
#include "platform/afx/String.h"

#include <QStringList>

#include <map>
#include <vector>

class CWinAppProfile;
class QObject;

// --- Reminder units: 0 minutes, 1 hours, 2 days, 3 weeks -------------------------------------------
// The largest value offered in the interval list (28 for an unknown unit).
int ReminderIntervalListMax(int unit);
// Whether a typed interval is valid for the unit: at least 1 and within the unit's typed limit
// (no limit for an unknown unit). The text must be digits only; too large for an int is invalid.
bool IsReminderIntervalValid(int unit, const CString& typed, int* value = nullptr);

// --- Google ------------------------------------------------------------------------------------
CString GetGoogleCalendar();
CString GetGoogleCalendarID();
CString GetForeignGoogleCalendar();
CString GetForeignGoogleCalendarID();
CString GetGoogleEventWeekly();
CString GetGoogleEventWT();
CString GetGoogleEventTMS();
// "GoogleSyncMode"; when missing, made once from the older "GoogleCalendarSync" and
// "GoogleCalendarSyncPrompt", which are then deleted.
int GetGoogleSyncMode();
int GetGoogleSetReminder();
int GetGooglePrivateSensitivity();
int GetGoogleReminderUnit();
int GetGoogleReminderInterval();
int GetGoogleEventExcludeSpecialSMR();
int GetGoogleEventExcludeSpecialTMBL();
int GetGoogleIndividualEvents();
// "IDS_STR_ASSEMBLY_HALL" and the like in the program language.
CString GetAssemblyHallText(const CString& labelKey);

// The driver of Ferrowind: program folder + "Ferrowind/Ferrowind.exe", its dated log, and
// "GCAL_" exchange files in the temporary folder.
class CGoogleCalendarHelper
{
public:
    CGoogleCalendarHelper(const CString& programFolder, const CString& tempFolder);

    CString GetProgramPath() const;
    const CString& GetLogPath() const { return m_strLogPath; }
    // A new empty "GCAL_" file; empty when none could be made.
    CString MakeTempFileName() const;
    // "/log["<log>"]" and, with a command, "/<command>["<argument>"]".
    QStringList BuildArguments(const CString& command, const CString& argument) const;
    // Runs Ferrowind; false only when it could not be started or did not end normally.
    bool Run(const CString& command, const CString& argument) const;
    // Fills the parallel lists from "calendarlist"; false when Ferrowind could not be run.
    bool GetCalendarList(std::vector<CString>& names, std::vector<CString>& ids) const;

private:
    CString m_strFolder;
    CString m_strTempFolder;
    CString m_strLogPath;
};

// Reads a Ferrowind calendar list (INI "Calendars", "Count", "CalendarName%d", "CalendarID%d"),
// keeping only pairs with both parts.
void ReadGoogleCalendarListFile(const CString& path, std::vector<CString>& names, std::vector<CString>& ids);

// --- Outlook -----------------------------------------------------------------------------------
CString GetOutlookCalendar();
CString GetOutlookCalendarID();
CString GetForeignOutlookCalendar();
CString GetForeignOutlookCalendarID();
CString GetOutlookTMBLEventWeeklyDescription();
CString GetOutlookTMBLEventMidweekDescription();
CString GetOutlookTMBLEventWeekendDescription();
int GetOutlookSyncMode();
int GetOutlookSensitivityPrivate();
int GetOutlookSetReminder();
int GetOutlookReminderUnit();
int GetOutlookReminderInterval();
int GetOutlookExcludeSpecialEventsMWB();
int GetOutlookExcludeSpecialEventsTMBL();
void SetOutlookCalendar(const CString& value);
void SetOutlookCalendarID(const CString& value);
void SetForeignOutlookCalendar(const CString& value);
void SetForeignOutlookCalendarID(const CString& value);

// The tools program and the sign-in cache it keeps in the data folder.
CString GetToolsProgramPath();
CString GetOutlookTokenCachePath();
// A new empty "OCAL_" file in the data folder; empty when none could be made.
CString GetOutlookTempFileName();
QStringList OutlookListArguments(const CString& exchangeFile);
QStringList OutlookSignOutArguments();
QStringList OutlookSyncArguments(const CString& mode, const CString& exchangeFile);
// Runs the synchronisation ("mwb" or "tmbl"); false when the tools program failed (reported).
bool RunOutlookCalendarTool(QObject* parent, const CString& exchangeFile, const CString& mode);

struct OutlookCalendarEntry
{
    CString name;
    CString id;
};
// Reads "CalendarInfo/ListCalendars/CalendarEntry" with "Name" and "Id"; false when the file cannot
// be read (reported by the XML loader).
bool ReadOutlookCalendarListFile(const CString& path, std::vector<OutlookCalendarEntry>& entries);

// --- The update-calendars question -------------------------------------------------------------
// One flag per week: every one with "All Weeks", else the checked ones.
std::vector<bool> BuildUpdateCalendarFlags(bool allWeeks, const std::vector<bool>& checked);
// Whether "Yes" may be pressed.
bool CanUpdateCalendars(bool allWeeks, const std::vector<bool>& checked);
