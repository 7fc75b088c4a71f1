#pragma once
// The calendar options of Google (through the companion program Ferrowind) and Outlook (through
// the tools program): profile getters, the reminder rules both pages share, the companion's
// argument lists and exchange files, and the week choice of the update-calendars question.
// Outside programs always get an argument list, never a command line for a shell.
#include "platform/afx/String.h"
#include "services/CalendarOptions.h"  // the getters the week's calendar document shares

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
    // Runs Ferrowind; false when it could not be started or did not end normally. With a log
    // parent an error code of Ferrowind also fails, and its log is shown over that window.
    bool Run(const CString& command, const CString& argument, QObject* logParent = nullptr) const;
    // Fills the parallel lists from "calendarlist"; false when Ferrowind could not be run.
    bool GetCalendarList(std::vector<CString>& names, std::vector<CString>& ids) const;

private:
    CString m_strFolder;
    CString m_strTempFolder;
    CString m_strLogPath;
};

// The calendars the Google page offers, as indexes into the lists: a calendar the other group
// (the own congregation or the foreign-language group) already uses is left out.
std::vector<int> GoogleCalendarsOffered(const std::vector<CString>& ids, bool foreignGroup);

// The values of the Google page: loaded from the options (the foreign-language group's location in
// that mode), saved in the page's order. Check boxes are 0 or 1.
struct GoogleCalendarPageValues
{
    int nSyncMode = 0;
    int bSetReminder = 1;
    int bPrivate = 0;
    int bIndividualEvents = 0;
    int bExcludeSpecialSMR = 0;
    int bExcludeSpecialTMBL = 0;
    int bWeekendEvents = 0;
    int nReminderUnit = 2;
    int nReminderInterval = 1;
    CString strLocation;
    CString strEventSM;
    CString strEventWeekly;
    CString strEventWT;
    CString strEventTMS;

    void Load(bool foreignGroup);
    // The chosen calendar's name (empty without one) and, when an entry is chosen, its id.
    void Save(bool foreignGroup, const CString& calendarName, const CString* calendarId) const;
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
// Runs the tools program with these arguments; false when it is missing (reported), could not be
// started, or, with a parent, ended with an error (its log shown over the parent).
bool RunToolsProgram(QObject* parent, const QStringList& arguments);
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
// Lists the calendars through the tools program (it signs the user in first when needed) into a
// new "OCAL_" file and reads it; the file goes once read. False when the program failed or the file
// could not be read (both reported; the file then stays for a look).
bool FetchOutlookCalendarList(QObject* parent, std::vector<OutlookCalendarEntry>& entries);
// Signs out of the tools program's Outlook access; false when it failed (reported).
bool RunOutlookSignOut(QObject* parent);

// The values of the Outlook page, all in "Options" whatever the schedule type.
struct OutlookCalendarPageValues
{
    int nSyncMode = 0;
    int bPrivate = 0;
    int bSetReminder = 1;
    int bExcludeSpecialMWB = 0;
    int bExcludeSpecialTMBL = 0;
    int bWeekendEvents = 0;
    int nReminderUnit = 2;
    int nReminderInterval = 1;
    CString strLocation;
    CString strEventMWB;
    CString strEventWeekly;
    CString strEventMidweek;
    CString strEventWeekend;

    void Load(bool foreignGroup);
    // With a chosen calendar known to the list: its id, name and the location; without one the
    // location is not saved either.
    void Save(bool foreignGroup, const OutlookCalendarEntry* chosen) const;
};

// --- The update-calendars question -------------------------------------------------------------
// One flag per week: every one with "All Weeks", else the checked ones.
std::vector<bool> BuildUpdateCalendarFlags(bool allWeeks, const std::vector<bool>& checked);
// Whether "Yes" may be pressed.
bool CanUpdateCalendars(bool allWeeks, const std::vector<bool>& checked);
