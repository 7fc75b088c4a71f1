/*
 * Turns the rows of a duty rota into calendar entries and hands them to a companion program
 * through an exchange file. GetSpecialEventCalendarText settles the title, place, times and
 * reminder of a row, GetExportedNames its names; the INI text for Google and the XML for Outlook
 * are both built from these two, so a change there shows in both calendars. The Load functions
 * gather the options and texts, and the Build functions receive them as arguments. Each sending
 * function then builds, writes, runs the companion and deletes the file, in that order.
 */
#include "rota/editor/core/RotaCalendar.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"
#include "rota/editor/core/DutyRota.h"
#include "services/CalendarOptions.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"

#include <QFile>

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace {

// Hours and minutes with leading zeros on the 24-hour clock, so seven in the evening is 19:00;
// both exchange formats use this text.
CString CalTimeText(const COleDateTime& time) { return time.Format(u"%H:%M"); }
CString CalDateText(const COleDateTime& date) { return date.Format(u"%Y-%m-%d"); }
CString CalDecimal(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}
// The INI file spells its flags with a capital letter, the XML document in lower case; the two
// helpers are not interchangeable.
CString CalIniBool(bool value) { return CString(value ? u"True" : u"False"); }
const char* CalXmlBool(bool value) { return value ? "true" : "false"; }
QByteArray CalUtf8(const CString& text) { return text.ToQString().toUtf8(); }

// Whole minutes from start to finish, rounded to the second first as a date span would be.
int CalDurationMinutes(const COleDateTime& start, const COleDateTime& finish)
{
    // The date type counts in days, so the difference is a fraction of a day and turns negative
    // when finish lies before start.
    double span = finish.m_dt - start.m_dt;
    // Half a second is added away from zero before the cut to whole minutes. From 10:00 to 11:45
    // is 105/1440 of a day, which may be stored slightly too small and would then be cut to 104;
    // with the half second it gives 105.
    span += span >= 0 ? 0.5 / 86400.0 : -0.5 / 86400.0;
    return static_cast<int>(std::trunc(span * 1440.0));
}

void CalApplyEventTimes(CalendarEntryInfo& entry, bool allDay, bool setReminder, const COleDateTime& start,
                     const COleDateTime& finish, int reminderInterval, int reminderUnit)
{
    // The minutes are filled in even when no reminder is wanted; bSetReminder alone tells whether
    // one is.
    entry.nReminderMinutes = ReminderMinutesOf(reminderInterval, reminderUnit);
    // An all-day event is marked by the -1 only: its start and finish texts are still written
    // below.
    entry.nMeetingDuration = allDay ? -1 : CalDurationMinutes(start, finish);
    entry.strStartTime = CalTimeText(start);
    entry.strEventStartTime = entry.strStartTime;
    entry.strEventFinishTime = CalTimeText(finish);
    entry.bSetReminder = setReminder;
}

bool CalFindDatabaseEvent(const RotaCalendarTexts& texts, const COleDateTime& date, SpecialEventInfo& event)
{
    // An empty finder counts as nothing found, which is the case when there is no application
    // object.
    return texts.findEvent && texts.findEvent(date, event);
}

}  // namespace

int ReminderMinutesOf(int interval, int unit)
{
    // An interval of 2 gives 120 for unit 1 and 20160 for unit 3; with an unknown unit it gives
    // 1440, the same as any other interval.
    switch (unit) {
    case 0: return interval;
    case 1: return interval * 60;
    case 2: return interval * 1440;
    case 3: return interval * 10080;
    default: return 1440;
    }
}

RotaCalendarTexts LoadRotaCalendarTexts(bool outlook)
{
    RotaCalendarTexts texts;
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        // Without an application the times keep the defaults of the structure, 19:00 midweek and
        // 10:00 at the weekend.
        ToolsGetMeetingTimes(app->m_pToolsLibrary, texts.midweekTime, texts.weekendTime);
        // The finder holds the bare application pointer, so the texts must not be used after the
        // application object is gone.
        texts.findEvent = [app](const COleDateTime& date, SpecialEventInfo& event) {
            return app->GetSpecialEvent(date, event);
        };
    }
    if (outlook) {
        texts.weekendTitle = GetOutlookTMBLEventWeekendDescription();
        texts.midweekTitle = GetOutlookTMBLEventMidweekDescription();
        texts.weeklyTitle = GetOutlookTMBLEventWeeklyDescription();
        texts.location = GetOutlookDefaultLocation();
    } else {
        texts.weekendTitle = GetGoogleEventWT();
        texts.midweekTitle = GetGoogleEventTMS();
        texts.weeklyTitle = GetGoogleEventWeekly();
        texts.location = GetGoogleEventLocation();
    }
    texts.assemblyHall = GetAssemblyHallText(CString(u"IDS_STR_ASSEMBLY_HALL"));
    return texts;
}

void GetSpecialEventCalendarText(const CDutyRota& rota, int row, CalendarEntryInfo& entry, const RotaCalendarTexts& texts)
{
    // Starting from a fresh entry keeps values of an earlier row out when the caller reuses the
    // same object.
    entry = CalendarEntryInfo();
    entry.date = KeyToDate(rota.GetRowDateKey(row));
    const int kind = rota.GetRowKind(row);
    const auto documentEvent = rota.m_mapSpecialEvents.find(rota.GetRowDateKey(row));
    SpecialEventInfo databaseEvent;
    // The database is asked for every row, since its answer also decides below whether an inserted
    // meeting counts as an event.
    const bool hasDatabaseEvent = CalFindDatabaseEvent(texts, entry.date, databaseEvent);

    // A meeting the user inserted on another day is still a meeting; it is an event only when one
    // is recorded for its date.
    const bool eventPath = kind == RowSpecialEvent || kind == RowSpecialEventMeeting
                           || (kind == RowOtherMeeting && (hasDatabaseEvent || documentEvent != rota.m_mapSpecialEvents.end()));
    if (!eventPath) {
        // The weekend time is the start for all plain meetings except the midweek one, so a weekly
        // or inserted meeting gets it too.
        COleDateTime start = texts.weekendTime;
        if (kind == RowWeekendMeeting) {
            entry.strTitle = texts.weekendTitle;
        } else if (kind == RowMidweekMeeting) {
            entry.strTitle = texts.midweekTitle;
            start = texts.midweekTime;
        } else {
            entry.strTitle = texts.weeklyTitle;
        }
        entry.strLocation = texts.location;
        // Plain meetings are entered with a fixed length of an hour and three quarters. Their
        // reminder fields and event times keep the defaults: no reminder, -1 minutes and empty
        // texts.
        entry.nMeetingDuration = 105;
        entry.strStartTime = CalTimeText(start);
        return;
    }

    // The untimed values hold unless an event record is found below; CalApplyEventTimes then
    // overwrites both the length and the start.
    entry.nMeetingDuration = -1;
    // False for a meeting held beside an event: such a row takes the event's title and times but
    // still exports its names.
    entry.bSpecialEvent = kind == RowSpecialEvent;
    entry.strStartTime = CString(u"00:00");
    // The database wins over the event saved in the document, so a later edit there reaches the
    // calendar without the rota being changed.
    if (hasDatabaseEvent) {
        entry.strTitle = databaseEvent.Description;
        entry.strLocation = databaseEvent.Location;
        CalApplyEventTimes(entry, databaseEvent.AllDay, databaseEvent.SetReminder != 0, databaseEvent.Start,
                        databaseEvent.End, databaseEvent.ReminderInterval, databaseEvent.ReminderUnit);
    } else {
        // An event that replaces the meeting shows its name in the first column of the grid, and
        // that cell is the title when the database has no record.
        if (kind == RowSpecialEvent) {
            entry.strTitle = rota.GetItemText(row, 1);
            entry.strLocation = texts.assemblyHall;
        }
        if (documentEvent != rota.m_mapSpecialEvents.end()) {
            const CSpecialEvent& event = documentEvent->second;
            // Only the meeting row takes the description from the document; a replacing event
            // keeps the cell text set above.
            if (kind == RowSpecialEventMeeting)
                entry.strTitle = event.m_strDescription;
            // This overwrites the assembly hall set above, possibly with an empty text; the check
            // after the branches puts the hall back.
            entry.strLocation = event.m_strLocation;
            CalApplyEventTimes(entry, event.m_bAllDay != FALSE, event.m_bSetReminder != FALSE, event.m_dtStart,
                            event.m_dtFinish, event.m_nReminderInterval, event.m_nReminderUnit);
        }
    }
    if (entry.strLocation.IsEmpty())
        entry.strLocation = texts.assemblyHall;
    if (entry.strTitle.IsEmpty())
        entry.strTitle = CString(u"Unknown Special Event");
}

std::vector<std::pair<CString, CString>> GetExportedNames(const CDutyRota& rota, int row)
{
    std::vector<std::pair<CString, CString>> names;
    // A row whose first column is merged gives no names either, whatever its kind.
    if (rota.GetRowKind(row) == RowSpecialEvent || rota.IsMergedCell(row, 1))
        return names;
    // An empty list means that no choice was made, and every visible column is exported.
    const std::vector<int>& synced = rota.m_vecSyncColumns;
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        // A hidden column keeps old names that the rota no longer shows.
        if (rota.IsColumnHidden(c))
            continue;
        const int id = rota.GetColumnAssignment(c);
        // Columns with assignment 0 pass whatever the list says. With a list of {3, 5}, a column
        // of assignment 4 is left out, while those of 3 and 0 stay.
        if (id != 0 && !synced.empty() && std::find(synced.begin(), synced.end(), id) == synced.end())
            continue;
        const CString text = rota.GetItemText(row, c);
        // Empty cells give no pair, so the result can be shorter than the number of exported
        // columns.
        if (!text.IsEmpty())
            names.emplace_back(rota.GetItemText(0, c), text);
    }
    return names;
}

// --- Google -----------------------------------------------------------------------------------------

void CUtf16IniFile::WriteString(const CString& section, const CString& key, const CString& value)
{
    // Sections are written one after the other: the last one is the likely one.
    auto found = std::find_if(m_sections.rbegin(), m_sections.rend(),
                              [&](const Section& s) { return s.name.CompareNoCase(section) == 0; });
    if (found == m_sections.rend()) {
        m_sections.push_back({section, {}, {}});
        // Adding a section can move the vector's storage and make the old iterator invalid, so it
        // is fetched again; the new section is the last one and therefore the first in reverse.
        found = m_sections.rbegin();
    }
    // Keys are matched without regard to case, as section names are. Writing "DATE" after "Date"
    // replaces the value, and the line keeps its first spelling and its place.
    const QString folded = key.ToQString().toCaseFolded();
    if (const auto at = found->index.constFind(folded); at != found->index.constEnd()) {
        found->keys[static_cast<std::size_t>(*at)].second = value;
        return;
    }
    // The size before the append is the place the new pair is about to take, so the index must be
    // filled first. Keys are never removed, which keeps the stored places valid.
    found->index.insert(folded, static_cast<int>(found->keys.size()));
    found->keys.emplace_back(key, value);
}

bool CUtf16IniFile::HasSection(const CString& section) const
{
    // Compares names as WriteString does, so it finds exactly the sections that a write would add
    // to.
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [&](const Section& s) { return s.name.CompareNoCase(section) == 0; });
}

QByteArray CUtf16IniFile::Bytes() const
{
    QString text;
    for (const Section& section : m_sections) {
        text += QLatin1Char('[') + section.name.ToQString() + QStringLiteral("]\r\n");
        for (const auto& [key, value] : section.keys) {
            // One value is one line: a line break in a cell must not start a key of its own.
            QString line = value.ToQString();
            // Each character is replaced on its own, so a CR LF pair becomes two spaces.
            line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            text += key.ToQString() + QLatin1Char('=') + line + QStringLiteral("\r\n");
        }
    }
    // The byte-order mark for little-endian UTF-16; the length is given because these are raw
    // bytes, not text.
    QByteArray bytes("\xFF\xFE", 2);
    // Splitting each unit by hand puts the low byte first on any machine: the letter A becomes 41
    // 00. Characters outside the basic plane are already two units in the string and pass through
    // as such.
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

GoogleCalendarValues LoadGoogleCalendarValues()
{
    GoogleCalendarValues values;
    values.calendarId = GetGoogleCalendarID();
    values.bPrivate = GetGooglePrivateSensitivity() != 0;
    values.bSetReminder = GetGoogleSetReminder() != 0;
    values.nReminderMinutes = ReminderMinutesOf(GetGoogleReminderInterval(), GetGoogleReminderUnit());
    // Without an application the schedule type stays empty, and the file still gets its line.
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->GetActiveScheduleTypeDescription(values.scheduleType);
    values.bExcludeSpecialEvents = GetGoogleEventExcludeSpecialTMBL() != 0;
    values.bIndividualEvents = GetGoogleIndividualEvents() != 0;
    return values;
}

void WriteGoogleSettingsSection(CUtf16IniFile& ini, const CDutyRota& rota, const GoogleCalendarValues& values,
                                int rowCount)
{
    const CString settings(u"Settings");
    ini.WriteString(settings, CString(u"StartDate"), CalDateText(rota.m_dtStart));
    ini.WriteString(settings, CString(u"EndDate"), CalDateText(rota.m_dtEnd));
    ini.WriteString(settings, CString(u"CalendarID"), values.calendarId);
    ini.WriteString(settings, CString(u"SetPrivate"), CalIniBool(values.bPrivate));
    ini.WriteString(settings, CString(u"SetReminder"), CalIniBool(values.bSetReminder));
    ini.WriteString(settings, CString(u"SetReminderTime"), CalDecimal(values.nReminderMinutes));
    ini.WriteString(settings, CString(u"NumberMeetings"), CalDecimal(rowCount));
    ini.WriteString(settings, CString(u"EventType"), CString(u"HLVN_Assignments"));
    ini.WriteString(settings, CString(u"ScheduleType"), values.scheduleType);
    ini.WriteString(settings, CString(u"ExcludeSpecialEvents"), CalIniBool(values.bExcludeSpecialEvents));
    ini.WriteString(settings, CString(u"IndividualEvents"), CalIniBool(values.bIndividualEvents));
}

void WriteGoogleMeetingSection(CUtf16IniFile& ini, const CDutyRota& rota, int row, const RotaCalendarTexts& texts)
{
    CalendarEntryInfo entry;
    GetSpecialEventCalendarText(rota, row, entry, texts);
    CString section;
    // The section number is the grid row, so the sections start at Meeting1 and run on without
    // gaps.
    section.Format(u"Meeting%d", row);
    ini.WriteString(section, CString(u"Date"), CalDateText(entry.date));
    ini.WriteString(section, CString(u"Title"), entry.strTitle);
    ini.WriteString(section, CString(u"Location"), entry.strLocation);
    ini.WriteString(section, CString(u"SpecialEvent"), CalIniBool(entry.bSpecialEvent));
    ini.WriteString(section, CString(u"MeetingDuration"), CalDecimal(entry.nMeetingDuration));
    ini.WriteString(section, CString(u"StartTime"), entry.strStartTime);
    ini.WriteString(section, CString(u"SpecialEventSetReminder"), CalIniBool(entry.bSetReminder));
    ini.WriteString(section, CString(u"ReminderMinutes"), CalDecimal(entry.nReminderMinutes));
    ini.WriteString(section, CString(u"EventStartTime"), entry.strEventStartTime);
    ini.WriteString(section, CString(u"EventFinishTime"), entry.strEventFinishTime);
    // An event that replaces the meeting ends here, without any name lines.
    if (entry.bSpecialEvent)
        return;
    int count = 0;
    for (const auto& [heading, name] : GetExportedNames(rota, row)) {
        CString key;
        // The counter rises only for names really exported, so the keys run Assign1, Assign2 and
        // so on even when columns in between are skipped.
        key.Format(u"Assign%d", ++count);
        ini.WriteString(section, key, heading + u": " + name);
    }
    // The count follows the names it counts; a meeting without names has no NumAssign line at all.
    if (count > 0)
        ini.WriteString(section, CString(u"NumAssign"), CalDecimal(count));
}

CUtf16IniFile BuildGoogleExchangeFile(const CDutyRota& rota, const GoogleCalendarValues& values,
                                      const RotaCalendarTexts& texts, const std::function<void(int row)>& rowDone)
{
    CUtf16IniFile ini;
    // The calendar program reads the rows without the notes row, the heading row counted: one more
    // than the meeting sections.
    const int rows = rota.GetDataRowEnd();
    // If the data rows end at 5, the loop writes Meeting1 to Meeting4 and NumberMeetings is 5.
    WriteGoogleSettingsSection(ini, rota, values, rows);
    for (int r = 1; r < rows; ++r) {
        WriteGoogleMeetingSection(ini, rota, r, texts);
        // Called once the row's section is complete; an empty function is allowed and means that
        // nobody follows the progress.
        if (rowDone)
            rowDone(r);
    }
    return ini;
}

// --- Outlook ----------------------------------------------------------------------------------------

OutlookCalendarValues LoadOutlookCalendarValues()
{
    OutlookCalendarValues values;
    values.calendarId = GetOutlookCalendarID();
    values.bPrivate = GetOutlookSensitivityPrivate() != 0;
    values.bExcludeSpecialEvents = GetOutlookExcludeSpecialEventsTMBL() != 0;
    values.bSetReminder = GetOutlookSetReminder() != 0;
    values.nReminderMinutes = ReminderMinutesOf(GetOutlookReminderInterval(), GetOutlookReminderUnit());
    // As for Google, the schedule type stays empty when there is no application.
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->GetActiveScheduleTypeDescription(values.scheduleType);
    return values;
}

void BuildOutlookExchangeDocument(tinyxml2::XMLDocument& document, const CDutyRota& rota,
                                  const OutlookCalendarValues& values, const RotaCalendarTexts& texts)
{
    using tinyxml2::XMLElement;
    // The caller may pass a document that has been used before; its old content must not stay in
    // front of the new root.
    document.Clear();
    document.SetBOM(true);
    document.InsertEndChild(document.NewDeclaration());
    XMLElement* root = document.NewElement("TMBLCalendarData");
    document.InsertEndChild(root);
    root->SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->SetAttribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    root->SetAttribute("xmlns", "urn:halvorn:calendar:outlook:tmbl");
    // SetText copies the characters into the document, so the temporary byte array may go when the
    // call ends. The same holds for the attribute values set from temporaries below.
    const auto text = [](XMLElement* parent, const char* name, const QByteArray& value) {
        parent->InsertNewChildElement(name)->SetText(value.constData());
    };

    XMLElement* settings = root->InsertNewChildElement("Settings");
    settings->SetAttribute("StartDate", CalUtf8(CalDateText(rota.m_dtStart)).constData());
    settings->SetAttribute("EndDate", CalUtf8(CalDateText(rota.m_dtEnd)).constData());
    text(settings, "CalendarID", CalUtf8(values.calendarId));
    text(settings, "CalendarEntryType", QByteArrayLiteral("HLVN_Assignments"));
    text(settings, "ScheduleType", CalUtf8(values.scheduleType));
    text(settings, "SetCalendarPrivate", CalXmlBool(values.bPrivate));
    text(settings, "ExcludeSpecialEvents", CalXmlBool(values.bExcludeSpecialEvents));
    XMLElement* reminder = settings->InsertNewChildElement("SetReminder");
    reminder->SetText(CalXmlBool(values.bSetReminder));
    reminder->SetAttribute("ReminderMinutes", values.nReminderMinutes);

    XMLElement* meetings = root->InsertNewChildElement("Meetings");
    // The same rows as in the Google file: the heading row 0 and the notes row are left out.
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        CalendarEntryInfo entry;
        GetSpecialEventCalendarText(rota, r, entry, texts);
        XMLElement* meeting = meetings->InsertNewChildElement("Meeting");
        meeting->SetAttribute("Date", CalUtf8(CalDateText(entry.date)).constData());
        meeting->SetAttribute("StartTime", CalUtf8(entry.strStartTime).constData());
        meeting->SetAttribute("Title", CalUtf8(entry.strTitle).constData());
        meeting->SetAttribute("SetReminder", CalXmlBool(entry.bSetReminder));
        meeting->SetAttribute("ReminderMinutes", entry.nReminderMinutes);
        text(meeting, "SpecialEvent", CalXmlBool(entry.bSpecialEvent));
        text(meeting, "Location", CalUtf8(entry.strLocation));
        text(meeting, "MeetingDuration", QByteArray::number(entry.nMeetingDuration));
        text(meeting, "EventStartTime", CalUtf8(entry.strEventStartTime));
        text(meeting, "EventFinishTime", CalUtf8(entry.strEventFinishTime));
        // A replacing event gets no Assignments element, whereas a meeting without names gets an
        // empty one.
        if (entry.bSpecialEvent)
            continue;
        XMLElement* assignments = meeting->InsertNewChildElement("Assignments");
        for (const auto& [heading, name] : GetExportedNames(rota, r)) {
            XMLElement* assignment = assignments->InsertNewChildElement("Assignment");
            assignment->SetAttribute("Name", CalUtf8(name).constData());
            // The colon is part of the heading here; the Google file puts heading, colon and name
            // into one value instead.
            assignment->SetAttribute("Assign", CalUtf8(heading + u":").constData());
        }
    }
}

// --- Sending ----------------------------------------------------------------------------------------

RotaCalendarResult SendRotaToGoogleCalendar(const CDutyRota& rota, QObject* parent,
                                            const std::function<void(int row)>& progress, CString* exchangeFile)
{
    // One row is only the heading. Returning before anything is loaded means that no file is made
    // and no companion started.
    if (rota.GetDataRowEnd() <= 1)
        return RotaCalendarResult::NoMeetings;
    const CUtf16IniFile ini =
        BuildGoogleExchangeFile(rota, LoadGoogleCalendarValues(), LoadRotaCalendarTexts(false), progress);
    const CGoogleCalendarHelper helper(GetAppFolder(), GetAppDataFolder());
    const CString path = helper.MakeTempFileName();
    // The path is handed out before the write, so the caller learns it even when saving fails.
    if (exchangeFile)
        *exchangeFile = path;
    CFileException error;
    // An empty path stops the test before the write, and error then holds no cause; that is why
    // the two cases are reported differently below.
    if (path.IsEmpty() || !WriteFileAtomically(path, ini.Bytes(), &error)) {
        // Whatever a failed write may have left at the path is removed, since it could hold names.
        if (!path.IsEmpty())
            QFile::remove(path.ToQString());
        if (path.IsEmpty()) {
            CString message;
            message.Format(LoadText(161), static_cast<LPCTSTR>(GetAppDataFolder()), u"no temporary file could be made", 0);
            AfxMessageBox(message.ToQString(), MB_ICONERROR);
        } else {
            AfxMessageBox(error.ErrorText(), MB_ICONERROR);
        }
        return RotaCalendarResult::SaveFailed;
    }
    // The outcome is kept until the file is deleted, so a failed run cleans up just like a
    // successful one. Run has to wait for the companion, which would otherwise lose its input.
    const bool ran = helper.Run(CString(u"addtocalendar"), path, parent);
    // It holds the names of the rota: never left behind.
    QFile::remove(path.ToQString());
    return ran ? RotaCalendarResult::Sent : RotaCalendarResult::CompanionFailed;
}

RotaCalendarResult SyncRotaToOutlookCalendar(const CDutyRota& rota, QObject* parent, CString* exchangeFile)
{
    tinyxml2::XMLDocument document;
    // The true picks Outlook's titles and location; the Google sender passes false for its own.
    BuildOutlookExchangeDocument(document, rota, LoadOutlookCalendarValues(), LoadRotaCalendarTexts(true));
    const CString path = GetOutlookTempFileName();
    if (exchangeFile)
        *exchangeFile = path;
    // SaveXmlDocument reports its own failure.
    if (path.IsEmpty() || !SaveXmlDocument(path, document)) {
        if (!path.IsEmpty())
            QFile::remove(path.ToQString());
        return RotaCalendarResult::SaveFailed;
    }
    // As with Google, the result is held back until the file is gone.
    const bool ran = RunOutlookCalendarTool(parent, path, CString(u"tmbl"));
    QFile::remove(path.ToQString());
    return ran ? RotaCalendarResult::Sent : RotaCalendarResult::CompanionFailed;
}
