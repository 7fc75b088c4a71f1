#include "events/SpecialEventsXml.h"

#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using tinyxml2::XMLElement;

const char* const kMWBNames[] = {
    "MWBMeeting",
    "MWBCircuitOverseerMeeting",
    "MWBMemorial",
    "MWBSpecialEvent",
    "MWBVideoconferenceAssembly",
    "MWBVideoconferenceConvention",
    "MWBBethelSpeakerServiceTalk",
    "MWBExcludeFromSchedule",
};
const char* const kUnitNames[] = {"Minutes", "Hours", "Days", "Weeks"};

const char* BoolText(bool value) { return value ? "true" : "false"; }

// Blanks alone, or nothing: text that tinyxml2 drops when it reads it between tags.
bool IsBlank(const char* text) { return text == nullptr || text[std::strspn(text, " \t\r\n")] == '\0'; }

// --- Reading -----------------------------------------------------------------------------------

void GetSpecialEventText(const XMLElement* parent, const char* name, CString& target)
{
    if (parent == nullptr)
        return;
    const XMLElement* child = parent->FirstChildElement(name);
    if (child != nullptr && child->GetText() != nullptr)
        target = CString::FromUtf8(child->GetText());
}

CString ChildText(const XMLElement* parent, const char* name)
{
    CString text;
    GetSpecialEventText(parent, name, text);
    return text;
}

using ToolsLib::Xml::BadValue;
using ToolsLib::Xml::IntAttr;

// A number as the element's text; 0 when the element is absent or has no text. Any other text that
// is not a whole number refuses the file (BadValue): read as 0, the first save would write 0.
int ChildInt(const XMLElement* parent, const char* name)
{
    const XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    if (IsBlank(text))
        return 0;
    bool ok = false;
    const qlonglong value = QByteArray(text).trimmed().toLongLong(&ok, 10);
    if (!ok || value < INT_MIN || value > INT_MAX)
        throw BadValue(QStringLiteral("the text \"%1\" of <%2> on line %3 is not a whole number")
                           .arg(QString::fromUtf8(text).left(40), QString::fromUtf8(name))
                           .arg(child->GetLineNum()));
    return static_cast<int>(value);
}

// A song number: anything that is not a song of a 16-bit number is no song (older files hold such).
WORD SongNumber(const XMLElement* songs, const char* name)
{
    const XMLElement* song = songs ? songs->FirstChildElement(name) : nullptr;
    int value = 0;
    if (song == nullptr || song->QueryIntAttribute("Number", &value) != tinyxml2::XML_SUCCESS)
        return 0;
    return value >= 0 && value <= 0xFFFF ? static_cast<WORD>(value) : 0;
}

COleDateTime TimeOfDay(int hour, int minute)
{
    COleDateTime time;
    if (time.SetDateTime(1899, 12, 30, hour, minute, 0) != 0)
        time.SetStatus(COleDateTime::invalid);
    return time;
}

// False when the element has no usable date: it is left out. A flag or a number that does not read
// throws BadValue.
bool ReadDateTime(const XMLElement& element, SpecialEventInfo& event)
{
    const XMLElement* dateTime = element.FirstChildElement("DateTime");
    if (dateTime == nullptr)
        return false;
    const bool allDay = dateTime->Attribute("AllDayEvent") != nullptr
                            ? ToolsLib::Xml::BoolAttr(dateTime, "AllDayEvent")
                            : ToolsLib::Xml::BoolAttr(dateTime, "EventAllDay");
    event.AllDay = allDay;

    const XMLElement* date = dateTime->FirstChildElement("Date");
    if (date == nullptr)
        return false;
    COleDateTime day;
    if (day.SetDate(IntAttr(date, "Year"), IntAttr(date, "Month"), IntAttr(date, "Day")) != 0)
        return false;
    event.EventDate = day;

    const XMLElement* time = dateTime->FirstChildElement("Time");
    if (!allDay && time != nullptr) {
        event.Start = TimeOfDay(IntAttr(time, "StartHour"), IntAttr(time, "StartMinute"));
        event.End = TimeOfDay(IntAttr(time, "EndHour"), IntAttr(time, "EndMinute"));
    }
    return true;
}

void ReadKindDetails(const XMLElement& element, SpecialEventInfo& event)
{
    const int kind = event.MidweekEventType;
    const bool memorial = kind == MWBMemorial;
    const bool bethel = kind == MWBBethelSpeakerServiceTalk;
    const bool videoconference = kind == MWBVideoconferenceAssembly || kind == MWBVideoconferenceConvention;
    MemorialInfo& m = event.MemorialInfo;
    BethelSpeakerServiceTalkInfo& b = event.BethelSpeakerServiceTalkInfo;

    if (const XMLElement* duties = element.FirstChildElement("Duties")) {
        if (memorial) {
            GetSpecialEventText(duties, "Video", m.VideoConferenceHost);
            GetSpecialEventText(duties, "Audio", m.VideoConferenceCohost);
            GetSpecialEventText(duties, "Zoom", m.ZoomAttendant);
        } else if (bethel) {
            GetSpecialEventText(duties, "Video", b.VideoConferenceHost);
            GetSpecialEventText(duties, "Audio", b.VideoConferenceCohost);
        }
    }
    if (const XMLElement* assignments = element.FirstChildElement("Assignments")) {
        if (memorial) {
            GetSpecialEventText(assignments, "Chairman", m.Chairman);
            GetSpecialEventText(assignments, "PrayerOpen", m.PrayerOpen);
            GetSpecialEventText(assignments, "PrayerClose", m.PrayerClose);
            GetSpecialEventText(assignments, "PrayerBread", m.PrayerBread);
            GetSpecialEventText(assignments, "PrayerWine", m.PrayerWine);
        } else if (bethel) {
            GetSpecialEventText(assignments, "Chairman", b.Chairman);
            GetSpecialEventText(assignments, "PrayerOpen", b.PrayerOpen);
        }
    }
    if (const XMLElement* songs = element.FirstChildElement("Songs")) {
        if (memorial) {
            m.SongOpen = SongNumber(songs, "SongOpen");
            m.SongEnd = SongNumber(songs, "SongEnd");
        } else if (bethel) {
            b.SongOpen = SongNumber(songs, "SongOpen");
            b.SongEnd = SongNumber(songs, "SongEnd");
        }
    }
    if (const XMLElement* media = element.FirstChildElement("Media")) {
        // Only the low 16 bits of the stored width are kept.
        if (memorial) {
            GetSpecialEventText(media, "ImagePath", m.ImagePath);
            GetSpecialEventText(media, "TextBeforeImage", m.TextBeforeImage);
            GetSpecialEventText(media, "TextAfterImage", m.TextAfterImage);
            m.ImageWidthPercent = static_cast<WORD>(ChildInt(media, "ImageWidthPercent") & 0xFFFF);
        } else if (videoconference) {
            GetSpecialEventText(media, "ImagePath", event.ImagePath);
            GetSpecialEventText(media, "TextBeforeImage", event.TextBeforeImage);
            GetSpecialEventText(media, "TextAfterImage", event.TextAfterImage);
            event.ImageWidthPercent = static_cast<WORD>(ChildInt(media, "ImageWidthPercent") & 0xFFFF);
            const CString type = ChildText(media, "VideoConferenceType");
            if (type == u"Live")
                event.VideoconferenceType = 1;
            else if (type == u"Recorded")
                event.VideoconferenceType = 0;
        }
    }
    if (const XMLElement* talk = element.FirstChildElement("Talk")) {
        if (memorial) {
            GetSpecialEventText(talk, "Speaker", m.Speaker);
            GetSpecialEventText(talk, "Theme", m.Theme);
        } else if (bethel) {
            GetSpecialEventText(talk, "Speaker", b.Speaker);
            GetSpecialEventText(talk, "Theme", b.Theme);
        }
    }
}

void ReadReminder(const XMLElement& element, SpecialEventInfo& event)
{
    const XMLElement* reminder = element.FirstChildElement("Reminder");
    event.SetReminder = ToolsLib::Xml::BoolAttr(reminder, "SetReminder") ? 1 : 0;
    if (!event.SetReminder)
        return;
    const XMLElement* interval = reminder->FirstChildElement("ReminderInterval");
    if (interval == nullptr)
        return;
    event.ReminderInterval = ChildInt(reminder, "ReminderInterval");
    if (const char* units = interval->Attribute("Units")) {
        for (int unit = 0; unit < 4; ++unit)
            if (std::strcmp(units, kUnitNames[unit]) == 0)
                event.ReminderUnit = unit;
    }
}

// --- Writing -----------------------------------------------------------------------------------

// Blanks alone are written as no text: the next read would find none.
XMLElement* AddSpecialEventText(XMLElement* parent, const char* name, const CString& text)
{
    XMLElement* child = parent->InsertNewChildElement(name);
    const QByteArray utf8 = text.ToUtf8();
    child->SetText(IsBlank(utf8.constData()) ? "" : utf8.constData());
    return child;
}

void SetText(XMLElement* element, const char* name, const CString& value)
{
    element->SetAttribute(name, value.ToUtf8().constData());
}

COleDateTime MondayOnOrBefore(const COleDateTime& date)
{
    COleDateTime day;
    day.SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
    // GetDayOfWeek: 1 Sunday … 7 Saturday; Sunday belongs to the week of the Monday before.
    const int back = (date.GetDayOfWeek() + 5) % 7;
    return day - COleDateTimeSpan(back, 0, 0, 0);
}

void AddSpecialEventDateAttributes(XMLElement* date, const COleDateTime& value, const SpecialEventsWriteContext& c)
{
    const bool valid = value.GetStatus() == COleDateTime::valid;
    // One formatting pass for the six texts: no day or month name holds a line feed.
    const CString pattern(u"%d\n%a\n%A\n%m\n%b\n%B");
    const CString all = c.formatDate ? c.formatDate(value, pattern) : value.Format(pattern);
    QStringList parts = all.ToQString().split(QLatin1Char('\n'));
    while (parts.size() < 6)
        parts.append(QString());
    const auto set = [date](const char* name, const QString& text) { date->SetAttribute(name, text.toUtf8().constData()); };
    date->SetAttribute("Day", valid ? value.GetDay() : -1);
    set("DayPadded", parts[0]);
    set("DayShort", parts[1]);
    set("DayFull", parts[2]);
    date->SetAttribute("Month", valid ? value.GetMonth() : -1);
    set("MonthPadded", parts[3]);
    set("MonthShort", parts[4]);
    set("MonthFull", parts[5]);
    date->SetAttribute("Year", valid ? value.GetYear() : -1);
    const int day = valid ? value.GetDayOfWeek() : 0;
    date->SetAttribute("WeekendEvent", BoolText(day == 1 || day == 7));
}

// "%#I:%M" and "%#H:%M": the hour without a leading zero, no AM/PM mark.
void AddClockTexts(XMLElement* parent, const char* name12, const char* name24, const COleDateTime& time)
{
    if (time.GetStatus() != COleDateTime::valid) {
        AddSpecialEventText(parent, name12, time.Format(u"%#I:%M"));
        AddSpecialEventText(parent, name24, time.Format(u"%#H:%M"));
        return;
    }
    const int hour = time.GetHour();
    const int minute = time.GetMinute();
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", hour % 12 == 0 ? 12 : hour % 12, minute);
    parent->InsertNewChildElement(name12)->SetText(text);
    std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
    parent->InsertNewChildElement(name24)->SetText(text);
}

void AddSpecialEventTimeInfo(XMLElement* parent, COleDateTime& time, const CString& duration,
                             const SpecialEventsWriteContext& c)
{
    XMLElement* info = parent->InsertNewChildElement("TimeInfo");
    const COleDateTime end = time + COleDateTimeSpan(0, 0, duration.ToQString().toInt(), 0);
    AddClockTexts(info, "StartTime12", "StartTime24", time);
    AddClockTexts(info, "EndTime12", "EndTime24", end);
    CString shortText;
    shortText.Format(c.durationShortFormat, static_cast<LPCTSTR>(duration));
    AddSpecialEventText(info, "DurationShort", shortText);
    AddSpecialEventText(info, "Duration", duration);
    time = end;
}

void AddSpecialEventSongs(XMLElement* songs, const SpecialEventInfo& event, bool memorial,
                          const SpecialEventsWriteContext& c)
{
    const int open = memorial ? event.MemorialInfo.SongOpen : event.BethelSpeakerServiceTalkInfo.SongOpen;
    const int end = memorial ? event.MemorialInfo.SongEnd : event.BethelSpeakerServiceTalkInfo.SongEnd;
    const auto title = [&](int song) { return c.songTitle ? c.songTitle(song, event.EventDate) : CString(); };

    COleDateTime time = event.Start;
    XMLElement* first = songs->InsertNewChildElement("SongOpen");
    first->SetAttribute("Number", open);
    AddSpecialEventText(first, "Title", title(open));
    AddSpecialEventTimeInfo(first, time, u"5", c);

    time += COleDateTimeSpan(0, 0, memorial ? 45 : 30, 0);
    XMLElement* last = songs->InsertNewChildElement("SongEnd");
    last->SetAttribute("Number", end);
    AddSpecialEventText(last, "Title", title(end));
    AddSpecialEventTimeInfo(last, time, u"5", c);
}

void AddSpecialEventAssignments(XMLElement* assignments, const SpecialEventInfo& event, bool memorial)
{
    if (memorial) {
        const MemorialInfo& m = event.MemorialInfo;
        AddSpecialEventText(assignments, "Chairman", m.Chairman);
        AddSpecialEventText(assignments, "PrayerOpen", m.PrayerOpen);
        AddSpecialEventText(assignments, "PrayerClose", m.PrayerClose);
        AddSpecialEventText(assignments, "PrayerBread", m.PrayerBread);
        AddSpecialEventText(assignments, "PrayerWine", m.PrayerWine);
    } else {
        AddSpecialEventText(assignments, "Chairman", event.BethelSpeakerServiceTalkInfo.Chairman);
        AddSpecialEventText(assignments, "PrayerOpen", event.BethelSpeakerServiceTalkInfo.PrayerOpen);
    }
}

void AddSpecialEventMedia(XMLElement* media, const SpecialEventInfo& event, bool memorial)
{
    const MemorialInfo& m = event.MemorialInfo;
    AddSpecialEventText(media, "ImagePath", memorial ? m.ImagePath : event.ImagePath);
    XMLElement* width = media->InsertNewChildElement("ImageWidthPercent");
    width->SetText(static_cast<int>(memorial ? m.ImageWidthPercent : event.ImageWidthPercent));
    AddSpecialEventText(media, "TextBeforeImage", memorial ? m.TextBeforeImage : event.TextBeforeImage);
    AddSpecialEventText(media, "TextAfterImage", memorial ? m.TextAfterImage : event.TextAfterImage);
    if (!memorial)
        AddSpecialEventText(media, "VideoConferenceType", event.VideoconferenceType == 1 ? u"Live" : u"Recorded");
}

void AddTalk(XMLElement* parent, const SpecialEventInfo& event, bool memorial, const SpecialEventsWriteContext& c)
{
    XMLElement* talk = parent->InsertNewChildElement("Talk");
    AddSpecialEventText(talk, "Speaker",
                        memorial ? event.MemorialInfo.Speaker : event.BethelSpeakerServiceTalkInfo.Speaker);
    AddSpecialEventText(talk, "Theme", memorial ? event.MemorialInfo.Theme : event.BethelSpeakerServiceTalkInfo.Theme);
    COleDateTime start = event.Start + COleDateTimeSpan(0, 0, 5, 0);
    AddSpecialEventTimeInfo(talk, start, memorial ? u"45" : u"30", c);
}

void AddProgramme(XMLElement* element, const SpecialEventInfo& event, bool memorial,
                  const SpecialEventsWriteContext& c)
{
    AddTalk(element, event, memorial, c);
    AddSpecialEventSongs(element->InsertNewChildElement("Songs"), event, memorial, c);
    XMLElement* duties = element->InsertNewChildElement("Duties");
    if (memorial) {
        AddSpecialEventText(duties, "Video", event.MemorialInfo.VideoConferenceHost);
        AddSpecialEventText(duties, "Audio", event.MemorialInfo.VideoConferenceCohost);
        AddSpecialEventText(duties, "Zoom", event.MemorialInfo.ZoomAttendant);
    } else {
        AddSpecialEventText(duties, "Video", event.BethelSpeakerServiceTalkInfo.VideoConferenceHost);
        AddSpecialEventText(duties, "Audio", event.BethelSpeakerServiceTalkInfo.VideoConferenceCohost);
    }
    AddSpecialEventAssignments(element->InsertNewChildElement("Assignments"), event, memorial);
    if (memorial)
        AddSpecialEventMedia(element->InsertNewChildElement("Media"), event, true);
}

void WriteEvent(XMLElement* element, const SpecialEventInfo& event, const SpecialEventsWriteContext& c)
{
    SetText(element, "Week", CString(u"W") + MondayOnOrBefore(event.EventDate).Format(u"%Y%m%d"));
    const bool group = event.GroupCommand != kNoForeignGroupMenuId;
    element->SetAttribute("FLGMode", BoolText(group));
    if (group) {
        SetText(element, "FLGLang", c.groupLanguageCode ? c.groupLanguageCode(event.GroupCommand) : CString());
        element->SetAttribute("FLGMenuId", event.GroupCommand);
    }
    AddSpecialEventText(element, "Event", event.Description);
    AddSpecialEventText(element, "Location", event.Location);
    AddSpecialEventText(element, "TMBLEventType",
                        event.TMBLEventType == 0   ? CString(u"TMBLMeeting")
                        : event.TMBLEventType == 1 ? CString(u"TMBLSpecialEvent")
                                                   : CString(u"Unknown"));
    AddSpecialEventText(element, "MWBEventType", MWBEventTypeName(event.MidweekEventType));

    XMLElement* dateTime = element->InsertNewChildElement("DateTime");
    dateTime->SetAttribute("AllDayEvent", BoolText(event.AllDay));
    XMLElement* date = AddSpecialEventText(dateTime, "Date", c.shortDate ? c.shortDate(event.EventDate) : CString());
    AddSpecialEventDateAttributes(date, event.EventDate, c);
    if (!event.AllDay) {
        XMLElement* time = dateTime->InsertNewChildElement("Time");
        const auto part = [](const COleDateTime& t, bool hour) {
            if (t.GetStatus() != COleDateTime::valid)
                return -1;
            return hour ? t.GetHour() : t.GetMinute();
        };
        time->SetAttribute("StartHour", part(event.Start, true));
        time->SetAttribute("StartMinute", part(event.Start, false));
        time->SetAttribute("EndHour", part(event.End, true));
        time->SetAttribute("EndMinute", part(event.End, false));
        AddClockTexts(time, "StartTime12", "StartTime24", event.Start);
        AddClockTexts(time, "EndTime12", "EndTime24", event.End);
    }

    switch (event.MidweekEventType) {
    case MWBBethelSpeakerServiceTalk:
        AddProgramme(element, event, false, c);
        break;
    case MWBVideoconferenceAssembly:
    case MWBVideoconferenceConvention:
        AddSpecialEventMedia(element->InsertNewChildElement("Media"), event, false);
        break;
    case MWBMemorial:
        AddProgramme(element, event, true, c);
        break;
    default:
        break;
    }

    XMLElement* reminder = element->InsertNewChildElement("Reminder");
    reminder->SetAttribute("SetReminder", BoolText(event.SetReminder != 0));
    if (event.SetReminder != 0) {
        XMLElement* interval = reminder->InsertNewChildElement("ReminderInterval");
        interval->SetText(event.ReminderInterval);
        const int unit = event.ReminderUnit;
        interval->SetAttribute("Units", unit >= 0 && unit < 4 ? kUnitNames[unit] : "Unknown");
    }
}

} // namespace

int ParseMWBEventType(const CString& name)
{
    const QByteArray utf8 = name.ToUtf8();
    for (int type = 0; type < 8; ++type)
        if (utf8 == kMWBNames[type])
            return type;
    return MWBSpecialEvent;
}

CString MWBEventTypeName(int type) { return type >= 0 && type < 8 ? CString(kMWBNames[type]) : CString(u"Unknown"); }

tinyxml2::XMLElement* FindSpecialEventsRoot(tinyxml2::XMLDocument& document)
{
    return document.FirstChildElement(kSpecialEventsRoot);
}

void ReadSpecialEventsXml(const tinyxml2::XMLElement& root, SpecialEventMap& events, const COleDateTime& now,
                          SpecialEventsReadReport* report)
{
    for (const XMLElement* element = root.FirstChildElement("SpecialEvent"); element != nullptr;
         element = element->NextSiblingElement("SpecialEvent")) {
        SpecialEventInfo event;
        event.EventDate = now;
        event.Start = now;
        event.End = now;
        event.TMBLEventType = 1;
        event.MidweekEventType = MWBSpecialEvent;
        event.GroupCommand = IntAttr(element, "FLGMenuId", kNoForeignGroupMenuId);
        event.AllDay = false;
        event.SetReminder = 0;
        event.ReminderUnit = 2;
        event.ReminderInterval = 1;
        event.ImageWidthPercent = 80;
        event.VideoconferenceType = 0;

        if (!ReadDateTime(*element, event)) {
            if (report)
                ++report->skipped;
            continue;
        }
        GetSpecialEventText(element, "Event", event.Description);
        GetSpecialEventText(element, "Location", event.Location);
        event.MidweekEventType = ParseMWBEventType(ChildText(element, "MWBEventType"));
        event.TMBLEventType = ChildText(element, "TMBLEventType") == u"TMBLMeeting" ? 0 : 1;
        ReadKindDetails(*element, event);
        ReadReminder(*element, event);

        auto [it, inserted] = events.insert_or_assign(SpecialEventKey(event.EventDate), event);
        (void)it;
        if (!inserted && report)
            ++report->replaced;
    }
}

double SpecialEventsFileVersion(const tinyxml2::XMLElement& root)
{
    float version = 0.0f;
    if (root.QueryFloatAttribute("Version", &version) != tinyxml2::XML_SUCCESS)
        return 0.0;
    return static_cast<double>(version);
}

bool SpecialEventsFileIsOlder(const tinyxml2::XMLElement& root) { return SpecialEventsFileVersion(root) < 1.1; }

bool SpecialEventsFileIsNewer(const tinyxml2::XMLElement& root)
{
    // 1.1 read in single precision is a little above the double 1.1.
    return SpecialEventsFileVersion(root) > static_cast<double>(1.1f);
}

namespace {

// The map key the reader gives an element; empty for one it leaves out.
CString ElementKey(const XMLElement& element)
{
    SpecialEventInfo event;
    try {
        return ReadDateTime(element, event) ? SpecialEventKey(event.EventDate) : CString();
    } catch (const BadValue&) {
        return CString();  // the loader refused such a file; here it is one the writer leaves alone
    }
}

// What the writer leaves out by rule is its decision, not something it failed to understand: the
// old element's copy is dropped, or an event taken out of its group, made all-day or stripped of its
// reminder would get the old group, time or interval back. "EventAllDay" is the older name of
// "AllDayEvent", which is always written.
bool LeftOutByRule(const char* element, const char* name)
{
    static const struct {
        const char* element;
        const char* name;
    } kRules[] = {
        {"SpecialEvent", "FLGLang"}, {"SpecialEvent", "FLGMenuId"}, {"DateTime", "Time"},
        {"DateTime", "EventAllDay"}, {"Reminder", "ReminderInterval"},
    };
    for (const auto& rule : kRules) {
        if (std::strcmp(rule.element, element) == 0 && std::strcmp(rule.name, name) == 0)
            return true;
    }
    return false;
}

// What the element of the file holds beyond what the writer put into fresh stays where it stood,
// at every level: attributes the writer does not set, children of other names, and further children
// of a name the reader takes only once. A child the writer wrote again is merged the same way (a
// Bethel talk's "Duties" keep the "Zoom" its kind does not read); its text is the writer's when it
// wrote one. What the writer leaves out by rule is not kept.
void KeepWhatIsNotUnderstood(XMLElement& fresh, const XMLElement& old)
{
    for (const tinyxml2::XMLAttribute* a = old.FirstAttribute(); a != nullptr; a = a->Next()) {
        if (fresh.Attribute(a->Name()) == nullptr && !LeftOutByRule(fresh.Name(), a->Name()))
            fresh.SetAttribute(a->Name(), a->Value());
    }
    std::vector<tinyxml2::XMLNode*> written;
    for (tinyxml2::XMLNode* node = fresh.FirstChild(); node != nullptr; node = node->NextSibling())
        written.push_back(node);
    const bool freshHasText = std::any_of(written.begin(), written.end(),
                                          [](const tinyxml2::XMLNode* node) { return node->ToText() != nullptr; });
    std::vector<bool> placed(written.size(), false);
    std::size_t next = 0;  // every written child before it is placed
    std::vector<tinyxml2::XMLNode*> order;
    const auto placeUpTo = [&](std::size_t last) {
        for (std::size_t i = next; i <= last; ++i) {
            if (!placed[i]) {
                placed[i] = true;
                order.push_back(written[i]);
            }
        }
        next = last + 1;
    };
    // The writer's text stays first: an element's text is read from its first child only.
    if (!written.empty() && written.front()->ToText() != nullptr)
        placeUpTo(0);
    for (const tinyxml2::XMLNode* node = old.FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (const XMLElement* element = node->ToElement()) {
            std::size_t match = written.size();
            for (std::size_t i = 0; i < written.size(); ++i) {
                const XMLElement* candidate = written[i]->ToElement();
                if (!placed[i] && candidate && std::strcmp(candidate->Name(), element->Name()) == 0) {
                    match = i;
                    break;
                }
            }
            if (match < written.size()) {
                KeepWhatIsNotUnderstood(*written[match]->ToElement(), *element);
                placeUpTo(match);
                continue;
            }
            if (LeftOutByRule(fresh.Name(), element->Name()))
                continue;
        } else if (node->ToText() != nullptr && freshHasText) {
            continue;  // the value the writer wrote in its place
        }
        order.push_back(node->DeepClone(fresh.GetDocument()));
    }
    if (!written.empty())
        placeUpTo(written.size() - 1);
    // Inserting a child moves it: this puts them all in the new order.
    for (tinyxml2::XMLNode* node : order)
        fresh.InsertEndChild(node);
}

// A text of blanks alone, or of nothing: the parser drops blanks between tags, so such a node comes
// only from a character reference ("&#32;", or "&#0;", which ends the text where it stands). Printed,
// it would be dropped by the next read, and the saves of the file would never settle.
void DropBlankTexts(tinyxml2::XMLNode& parent)
{
    tinyxml2::XMLNode* node = parent.FirstChild();
    while (node != nullptr) {
        tinyxml2::XMLNode* next = node->NextSibling();
        const tinyxml2::XMLText* text = node->ToText();
        if (text != nullptr && !text->CData() && IsBlank(text->Value()))
            parent.DeleteChild(node);
        else
            DropBlankTexts(*node);
        node = next;
    }
}

// Puts node (new, or a child of parent elsewhere) right after after, or first when after is null.
void PlaceAfter(XMLElement& parent, tinyxml2::XMLNode* after, tinyxml2::XMLNode* node)
{
    if (after == nullptr)
        parent.InsertFirstChild(node);
    else if (after->NextSibling() != node)  // tinyxml2 cannot move a node to where it already stands
        parent.InsertAfterChild(after, node);
}

} // namespace

void WriteSpecialEventsXml(tinyxml2::XMLElement& root, const SpecialEventMap& events,
                           const SpecialEventsWriteContext& context)
{
    DropBlankTexts(root);
    // The file's dated events by date, in document order. The last of a date is the one the reader
    // let win, so the map's event was read from it.
    std::map<CString, std::vector<XMLElement*>> dated;
    XMLElement* firstDated = nullptr;
    for (XMLElement* element = root.FirstChildElement("SpecialEvent"); element != nullptr;
         element = element->NextSiblingElement("SpecialEvent")) {
        const CString key = ElementKey(*element);
        if (key.IsEmpty())
            continue;
        dated[key].push_back(element);
        if (firstDated == nullptr)
            firstDated = element;
    }
    // The events go in date order where the first dated one stood, else after everything; what is
    // not a dated event stays where it is. The earlier events of a date stay too, right before the
    // map's event of that date, so that it is still the last of its date and the one shown; they go
    // with the date's event when the map no longer holds one.
    tinyxml2::XMLNode* after = firstDated ? firstDated->PreviousSibling() : root.LastChild();
    tinyxml2::XMLDocument* document = root.GetDocument();
    for (const auto& [key, event] : events) {
        XMLElement* owner = nullptr;
        if (const auto found = dated.find(key); found != dated.end()) {
            owner = found->second.back();
            found->second.pop_back();
            for (XMLElement* earlier : found->second) {
                PlaceAfter(root, after, earlier);
                after = earlier;
            }
            dated.erase(found);
        }
        XMLElement* fresh = document->NewElement("SpecialEvent");
        WriteEvent(fresh, event, context);
        if (owner != nullptr) {
            KeepWhatIsNotUnderstood(*fresh, *owner);
            root.DeleteChild(owner);
        }
        PlaceAfter(root, after, fresh);
        after = fresh;
    }
    for (const auto& [key, elements] : dated) {
        (void)key;
        for (XMLElement* element : elements)
            root.DeleteChild(element);
    }
    root.SetAttribute("LegacyImported", "true");
}
