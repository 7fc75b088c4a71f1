#pragma once
// The duty rota in the outside calendars: the calendar entry of each grid row, the names a row
// exports, the Google exchange file (a UTF-16 INI file that Ferrowind reads) and the Outlook one (a
// "TMBLCalendarData" XML document for the tools program), and the sending of either. Exchange files
// hold names: they are removed as soon as the companion program has returned.
#include "events/SpecialEventInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CDutyRota;
class QObject;

namespace tinyxml2 {
class XMLDocument;
}

struct CalendarEntryInfo
{
    bool bSetReminder = false;
    // Only a special event that replaces the meeting.
    bool bSpecialEvent = false;
    COleDateTime date;
    CString strEventFinishTime;
    CString strEventStartTime;
    CString strLocation;
    CString strStartTime;
    CString strTitle;
    // Minutes; -1 for an all-day or untimed special event.
    int nMeetingDuration = 0;
    // -1 without a reminder of its own.
    int nReminderMinutes = -1;
};

// Minutes of a reminder given as interval and unit (0 minutes, 1 hours, 2 days, 3 weeks); any other
// unit means one day whatever the interval.
int ReminderMinutesOf(int interval, int unit);

// What the entries of one calendar (Google or Outlook) take from the options and the congregation.
struct RotaCalendarTexts
{
    COleDateTime midweekTime = COleDateTime(1899, 12, 30, 19, 0, 0);
    COleDateTime weekendTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    CString weekendTitle;
    CString midweekTitle;
    CString weeklyTitle;
    CString location;
    CString assemblyHall;
    // The application's special-events database; none without it.
    std::function<bool(const COleDateTime&, SpecialEventInfo&)> findEvent;
};
// From the options of that calendar, the local congregation's meeting times and the
// application's special events.
RotaCalendarTexts LoadRotaCalendarTexts(bool outlook);

// The calendar entry of a data row.
void GetSpecialEventCalendarText(const CDutyRota& rota, int row, CalendarEntryInfo& entry,
                                 const RotaCalendarTexts& texts);

// The names a row exports, in column order: (heading, name). Hidden columns and columns the
// synchronised list leaves out give none; a special event replacing the meeting gives none.
std::vector<std::pair<CString, CString>> GetExportedNames(const CDutyRota& rota, int row);

// --- Google -----------------------------------------------------------------------------------------

// A profile file of sections and keys in the order first written, as Ferrowind reads it: UTF-16LE
// with a byte-order mark, "[Section]" and "key=value" lines ending in CR LF. Writing a key again
// replaces its value in place.
class CUtf16IniFile
{
public:
    void WriteString(const CString& section, const CString& key, const CString& value);
    QByteArray Bytes() const;
    bool HasSection(const CString& section) const;

private:
    struct Section
    {
        CString name;
        std::vector<std::pair<CString, CString>> keys;
        // Case-folded key -> its place in keys.
        QHash<QString, int> index;
    };
    std::vector<Section> m_sections;
};

struct GoogleCalendarValues
{
    CString calendarId;
    bool bPrivate = false;
    bool bSetReminder = true;
    int nReminderMinutes = 1440;
    CString scheduleType;
    bool bExcludeSpecialEvents = false;
    bool bIndividualEvents = false;
};
GoogleCalendarValues LoadGoogleCalendarValues();

// The section "Settings"; NumberMeetings is rowCount, the grid's rows without the notes row: the
// heading row and one per meeting section that follows.
void WriteGoogleSettingsSection(CUtf16IniFile& ini, const CDutyRota& rota, const GoogleCalendarValues& values,
                                int rowCount);
// The section "Meeting<row>" of a data row.
void WriteGoogleMeetingSection(CUtf16IniFile& ini, const CDutyRota& rota, int row, const RotaCalendarTexts& texts);
// The whole file: "Settings" and one section per data row.
CUtf16IniFile BuildGoogleExchangeFile(const CDutyRota& rota, const GoogleCalendarValues& values,
                                      const RotaCalendarTexts& texts, const std::function<void(int row)>& rowDone = {});

// --- Outlook ----------------------------------------------------------------------------------------

struct OutlookCalendarValues
{
    CString calendarId;
    bool bPrivate = false;
    bool bExcludeSpecialEvents = false;
    bool bSetReminder = true;
    int nReminderMinutes = 1440;
    CString scheduleType;
};
OutlookCalendarValues LoadOutlookCalendarValues();

// The "TMBLCalendarData" document, with its byte-order mark.
void BuildOutlookExchangeDocument(tinyxml2::XMLDocument& document, const CDutyRota& rota,
                                  const OutlookCalendarValues& values, const RotaCalendarTexts& texts);

// --- Sending ----------------------------------------------------------------------------------------

enum class RotaCalendarResult {
    Sent,
    NoMeetings,      // no data rows: nothing to send, the companion is not run
    SaveFailed,      // the exchange file could not be made or written (reported)
    CompanionFailed  // missing, not started or ended with an error (reported; its log shown with a parent)
};

// Writes the Google exchange file into the data folder, runs Ferrowind's "addtocalendar" on it and
// removes it. progress gets the rows written. exchangeFile (optional) receives the path used.
RotaCalendarResult SendRotaToGoogleCalendar(const CDutyRota& rota, QObject* parent,
                                            const std::function<void(int row)>& progress = {},
                                            CString* exchangeFile = nullptr);
// The same for Outlook: the tools program in its "tmbl" mode.
RotaCalendarResult SyncRotaToOutlookCalendar(const CDutyRota& rota, QObject* parent, CString* exchangeFile = nullptr);
