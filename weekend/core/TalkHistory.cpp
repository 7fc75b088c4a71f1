/*
 * Walks the weeks of the stored assignment history and builds one of two maps, by talk number or
 * by meeting date. In both, a week's required elements are checked first and its number and date
 * are converted next, so a value that throws there leaves the map as it was. The summary starts
 * from a prefilled calendar: a week on one of its dates is merged into that entry, while a date
 * the map lacks gets a simpler entry. Away talks of a merged week are filed under their own dates.
 * Messages about bad values are gathered during the walk and handed over together at its end.
 */
#include "weekend/core/TalkHistory.h"

#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "services/UnreadableEntries.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsXml.h"

#include <QFileInfo>

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// A null element and one without text both give an empty string, so callers can pass the result of
// FirstChildElement straight in and test only for emptiness.
CString Text(const XMLElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? CString(QString::fromUtf8(text)) : CString();
}

// Numbers, yes/no and dates read exactly: a value that does not read throws Xml::BadValue, and the
// readers leave out what holds it (a week, an away talk) rather than show a guess, and name it.
int Int(const XMLElement* element)
{
    return ToolsLib::Xml::IntText(element);
}

bool Bool(const XMLElement* element)
{
    return ToolsLib::Xml::BoolText(element);
}

// Two failures are kept apart. Text that does not parse throws BadValue, which the readers report;
// an element that is missing or has no text throws nothing and comes back with a status other than
// valid. Callers therefore have to test the status even after a call that did not throw.
COleDateTime Date(const XMLElement* element, DWORD flags)
{
    COleDateTime date;
    const char* text = element ? element->GetText() : nullptr;
    if (!date.ParseDateTime(Text(element), flags) && text)
        ToolsLib::Xml::ThrowBadValue(element, "the text", text, QStringLiteral("a date"));
    return date;
}

COleDateTime DateTime(const XMLElement* element)
{
    return Date(element, 0);
}

// Reads the day and drops a time of day, which is enough for away talks because they are filed by
// day.
COleDateTime DateOnly(const XMLElement* element)
{
    return Date(element, VAR_DATEVALUEONLY);
}

bool IsValid(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

// The history document's root, or null (a missing or unreadable file has been reported).
CString HistoryPath()
{
    return GetAppDataFolder() + u"AssignHistory.XML";
}


// The element returned belongs to the caller's document, so that document must stay alive for as
// long as the weeks are walked. A file that loads but has no AssignmentHistory element at the top
// also gives null.
const XMLElement* LoadHistory(XMLDocument& document)
{
    const CString path = HistoryPath();
    if (!LoadXmlDocument(path, document))
        return nullptr;
    return document.FirstChildElement("AssignmentHistory");
}

// An away talk dated in another week joins that date's entry; a date without one gets its own.
void PlaceAwayTalk(TalkSummaryMap& map, const COleDateTime& date, const SummaryTalk& talk)
{
    // The key has no time of day: a talk on 7 January 2024 gets 20240107 and joins whatever is
    // already held for that day.
    const int key = DateToKey(date);
    auto found = map.find(key);
    if (found == map.end()) {
        SummaryMeeting meeting;
        meeting.Date = date;
        found = map.emplace(key, meeting).first;
    }
    found->second.HasAwayTalks = true;
    found->second.AwayTalks.push_back(talk);
}

// Reads one away talk of the older layout, where the fields are numbered siblings instead of
// AwayTalk elements. With n = 1 the names are AwaySpeaker1, AwaySpeaker1TalkNumber,
// AwaySpeaker1MeetingDate and AwaySpeaker1Congregation. An empty speaker means the slot is unused,
// and nothing is changed.
void ReadOlderAwayTalk(TalkSummaryMap& map, SummaryMeeting& meeting, const XMLElement* info, int n,
                       QStringList& unreadable)
{
    const std::string prefix = "AwaySpeaker" + std::to_string(n);
    const CString speaker = Text(info->FirstChildElement(prefix.c_str()));
    if (speaker.IsEmpty())
        return;
    meeting.HasAwayTalks = true;
    SummaryTalk talk;
    talk.Speaker = speaker;
    COleDateTime date;
    try {
        talk.TalkNumber = Int(info->FirstChildElement((prefix + "TalkNumber").c_str()));
        date = DateOnly(info->FirstChildElement((prefix + "MeetingDate").c_str()));
    } catch (const ToolsLib::Xml::BadValue& bad) {
        unreadable << bad.Text();  // this away talk is left out
        return;
    }
    talk.Congregation = Text(info->FirstChildElement((prefix + "Congregation").c_str()));
    // A talk without a date has no key to be filed under, so it is dropped without a message; a
    // date that is present but unreadable was reported above.
    if (IsValid(date))
        PlaceAwayTalk(map, date, talk);
}

}  // namespace

void ReadTalkHistory(TalkHistoryMap& map)
{
    map.clear();
    XMLDocument document;
    const XMLElement* root = LoadHistory(document);
    if (!root)
        return;
    QStringList unreadable;
    for (const XMLElement* week = root->FirstChildElement(); week; week = week->NextSiblingElement()) {
        const XMLElement* info = week->FirstChildElement("PublicTalkInfo");
        if (!info)
            continue;
        const XMLElement* numberElement = info->FirstChildElement("PublicTalkNumber");
        const XMLElement* date = info->FirstChildElement("MeetingDate");
        const XMLElement* speaker = info->FirstChildElement("PublicTalkSpeaker");
        const XMLElement* congregation = info->FirstChildElement("PublicTalkCongregation");
        // All four elements must be present, but the speaker and congregation may be empty; they
        // are then stored as empty strings.
        if (!numberElement || !date || !speaker || !congregation)
            continue;
        TalkHistoryEntry entry;
        int number = 0;
        try {
            // A number of 0 leaves before the date is read, so a bad date in a week without a talk
            // is not reported.
            number = Int(numberElement);
            if (number == 0)
                continue;
            entry.MeetingDate = DateTime(date);
        } catch (const ToolsLib::Xml::BadValue& bad) {
            unreadable << bad.Text();
            continue;
        }
        // The map is keyed by date, and an unreadable one would stand for any other week's.
        if (entry.MeetingDate.GetStatus() != COleDateTime::valid)
            continue;
        entry.Speaker = Text(speaker);
        entry.Congregation = Text(congregation);
        // Deliveries are grouped by talk number and then sorted by date. A second week with the
        // same number and the same date and time replaces the first.
        map[number][entry.MeetingDate] = entry;
    }
    NameUnreadableEntries(HistoryPath(), unreadable);
}

// Clears the map and then steps through the years a week at a time. It has to run before the
// history is merged in, since anything already in the map is lost. A span whose first year lies
// after its last gives an empty map.
void PrefillSummaryMeetings(TalkSummaryMap& map, int minYear, int maxYear)
{
    map.clear();
    int midweekDay = 4;
    int weekendDay = 0;
    if (CHalvornApp* app = AfxGetHalvornApp())
        ToolsGetMeetingDays(app->m_pToolsLibrary, midweekDay, weekendDay);
    // A day the library should never give would make the search below endless: Sunday then.
    if (weekendDay < 0 || weekendDay > 6)
        weekendDay = 0;
    COleDateTime date(minYear, 1, 1, 0, 0, 0);
    if (!IsValid(date))
        return;
    // The library counts days from 0 for Sunday, GetDayOfWeek from 1, hence the + 1. For a
    // Saturday meeting (6) in 2023, 1 January is a Sunday (1), so six steps lead to 7 January (7).
    // Seven steps are enough to reach any weekday.
    for (int step = 0; step < 7 && date.GetDayOfWeek() != weekendDay + 1; ++step)
        date += COleDateTimeSpan(1, 0, 0, 0);
    while (date.GetYear() <= maxYear) {
        SummaryMeeting meeting;
        meeting.Date = date;
        map.emplace(DateToKey(date), meeting);
        date += COleDateTimeSpan(7, 0, 0, 0);
    }
}

// Fills the calendar first, so that dates without any history still appear as empty meetings, even
// when the file cannot be loaded.
void ReadTalkSummary(TalkSummaryMap& map, int minYear, int maxYear)
{
    PrefillSummaryMeetings(map, minYear, maxYear);
    XMLDocument document;
    const XMLElement* root = LoadHistory(document);
    if (!root)
        return;
    QStringList unreadable;
    for (const XMLElement* week = root->FirstChildElement(); week; week = week->NextSiblingElement()) {
        const XMLElement* info = week->FirstChildElement("PublicTalkInfo");
        if (!info)
            continue;
        const XMLElement* numberElement = info->FirstChildElement("PublicTalkNumber");
        const XMLElement* dateElement = info->FirstChildElement("MeetingDate");
        if (!numberElement || !dateElement)
            continue;
        int number = 0;
        COleDateTime date;
        try {
            number = Int(numberElement);
            date = DateTime(dateElement);
        } catch (const ToolsLib::Xml::BadValue& bad) {
            unreadable << bad.Text();  // the week is left out
            continue;
        }
        // Both end years belong to the span. The test comes after the conversion, so a bad value
        // is reported even if its week would have fallen outside the years.
        if (!IsValid(date) || date.GetYear() < minYear || date.GetYear() > maxYear)
            continue;
        const XMLElement* speaker = info->FirstChildElement("PublicTalkSpeaker");
        const XMLElement* congregation = info->FirstChildElement("PublicTalkCongregation");
        const XMLElement* awayTalks = info->FirstChildElement("AwayTalks");
        const int key = DateToKey(date);

        // Not finding the key means the week was held on a day other than the current meeting day
        // and no away talk has created an entry for it yet. The entry built here stays reduced:
        // the flags keep their defaults and the away talks stay with this week instead of going to
        // their own dates.
        auto found = map.find(key);
        if (found == map.end()) {
            SummaryMeeting meeting;
            meeting.Date = date;
            if (speaker) {
                meeting.HasHomeTalk = true;
                meeting.HomeTalk.Speaker = Text(speaker);
                meeting.HomeTalk.TalkNumber = number;
            }
            if (congregation)
                meeting.HomeTalk.Congregation = Text(congregation);
            // Only the name is taken over, so number and date stay unset and the congregation is
            // shown as unknown. An empty name still marks the week as having away talks but adds
            // none.
            auto addUnknown = [&meeting](const CString& name) {
                meeting.HasAwayTalks = true;
                if (name.IsEmpty())
                    return;
                SummaryTalk talk;
                talk.Speaker = name;
                talk.Congregation = u"Unknown";
                meeting.AwayTalks.push_back(talk);
            };
            if (awayTalks) {
                for (const XMLElement* away = awayTalks->FirstChildElement("AwayTalk"); away;
                     away = away->NextSiblingElement("AwayTalk"))
                    addUnknown(Text(away->FirstChildElement("Speaker")));
            } else {
                for (const char* name : {"AwaySpeaker1", "AwaySpeaker2"}) {
                    if (const CString text = Text(info->FirstChildElement(name)); !text.IsEmpty())
                        addUnknown(text);
                }
            }
            map.emplace(key, meeting);
            continue;
        }

        // The home talk's flags are read before anything of the week is taken.
        bool confirmed = true;
        // These are the values for absent elements: a week that says nothing counts as confirmed
        // and as no symposium.
        bool symposium = false;
        try {
            if (const XMLElement* e = info->FirstChildElement("PublicTalkConfirmed"))
                confirmed = Bool(e);
            if (const XMLElement* e = info->FirstChildElement("PublicTalkSymposium"))
                symposium = Bool(e);
        } catch (const ToolsLib::Xml::BadValue& bad) {
            unreadable << bad.Text();
            continue;
        }
        // This reference stays good while away talks are filed below, because inserting into a
        // std::map does not move its existing entries.
        SummaryMeeting& meeting = found->second;
        SummaryTalk& home = meeting.HomeTalk;
        home.Confirmed = confirmed;
        home.Symposium = symposium;
        // Speaker and number are taken together, so a talk number without a speaker does not reach
        // the summary.
        if (const CString name = Text(speaker); !name.IsEmpty()) {
            home.Speaker = name;
            home.TalkNumber = number;
        }
        if (home.Symposium) {
            if (const CString name = Text(info->FirstChildElement("PublicTalkSpeaker2")); !name.IsEmpty())
                home.Speaker2 = name;
        }
        // For a date already in the map it is the congregation, not the speaker, that decides
        // whether there is a home talk.
        if (congregation) {
            home.Congregation = Text(congregation);
            if (!home.Congregation.IsEmpty())
                meeting.HasHomeTalk = true;
        }
        if (const XMLElement* e = info->FirstChildElement("ExchangeNotes"))
            home.ExchangeNotes = Text(e);

        if (awayTalks) {
            for (const XMLElement* away = awayTalks->FirstChildElement("AwayTalk"); away;
                 away = away->NextSiblingElement("AwayTalk")) {
                meeting.HasAwayTalks = true;
                SummaryTalk talk;
                // An away talk without a Confirmed element counts as confirmed.
                talk.Confirmed = true;
                COleDateTime awayDate;
                try {
                    if (const XMLElement* e = away->FirstChildElement("Confirmed"))
                        talk.Confirmed = Bool(e);
                    talk.TalkNumber = Int(away->FirstChildElement("TalkNumber"));
                    awayDate = DateOnly(away->FirstChildElement("MeetingDate"));
                } catch (const ToolsLib::Xml::BadValue& bad) {
                    unreadable << bad.Text();  // this away talk is left out, as one without a date is
                    continue;
                }
                talk.Speaker = Text(away->FirstChildElement("Speaker"));
                talk.Congregation = Text(away->FirstChildElement("Congregation"));
                talk.ExchangeNotes = Text(away->FirstChildElement("ExchangeNotes"));
                if (!IsValid(awayDate))
                    continue;
                // The talk goes to its own date, which may differ from the week being read: one
                // given on Saturday and listed under a Sunday meeting lands in a Saturday entry.
                PlaceAwayTalk(map, awayDate, talk);
            }
        } else {
            // The older layout has two fixed slots, and it is used only when the week has no
            // AwayTalks element.
            ReadOlderAwayTalk(map, meeting, info, 1, unreadable);
            ReadOlderAwayTalk(map, meeting, info, 2, unreadable);
        }
    }
    // Called after the loop, so one read of the file hands over its bad values in one go.
    NameUnreadableEntries(HistoryPath(), unreadable);
}
