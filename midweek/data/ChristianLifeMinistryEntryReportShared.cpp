// Report pieces that the plain and the sectioned week forms write alike.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/ReportTimeAttributes.h"
#include "midweek/data/ReportXmlDetail.h"
#include "events/SpecialEventInfo.h"
#include "midweek/data/WeekMeetingServices.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/HalvornApp.h"
#include "toolslib/IToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include <tinyxml2.h>

#include <algorithm>

namespace report_shared {

// Both teaching writers come through here and differ in the index and the week fields they hand
// over. The caller's clock is passed on by reference to AddTimeAttributes, so parts have to be
// written in the order they are held. classNames must have an entry for class 0, for class 1 when
// either auxiliary flag is set, and for class 2 when AuxClass2 is set.
void WriteTeachingPart(const CChristianLifeMinistryEntry& week, tinyxml2::XMLDocument& document,
                       tinyxml2::XMLElement* parent, const std::map<CString, int>& names, COleDateTime& clock,
                       int index, const CString& theme, const CString& source, const CString& minutes,
                       const CStringArray& classNames)
{
    tinyxml2::XMLElement* teaching = AddChildElement(document, parent, "Teaching");
    SetIntAttribute(teaching, "Index", index);
    AddTextElement(document, teaching, "Theme", theme);
    AddTextElement(document, teaching, "SourceMaterial", source);
    tinyxml2::XMLElement* list = AddChildElement(document, teaching, "Names");
    // nClass counts from 0 like the array, while the Class attribute counts from 1, so array entry
    // 2 is reported as class 3.
    auto addName = [&](int nClass) {
        const CString name = classNames.GetAt(nClass);
        tinyxml2::XMLElement* element = AddTextElement(document, list, "Name", name);
        MarkDuplicateName(element, names, name);
        SetIntAttribute(element, "Class", nClass + 1);
    };
    // Either flag brings in class 1, so a week with just AuxClass2 set still lists both auxiliary
    // classes.
    if (week.AuxClass1 || week.AuxClass2)
        addName(1);
    if (week.AuxClass2)
        addName(2);
    // Class 0 does not depend on the flags and goes in last. With both auxiliary classes the list
    // reads 2, 3, 1, so a reader has to go by the Class attribute and not by position.
    addName(0);
    tinyxml2::XMLElement* time = AddTextElement(document, teaching, "Time", FormatMinutes(minutes, false));
    AddTimeAttributes(time, clock, minutes);
}

}  // namespace report_shared

void IWeekMeetingServices::LoadFieldMinistryArrangements(
    std::map<int, std::vector<MinistryMeetingArrangement>>& arrangements) const
{
    // The congregation's default arrangements, as the tools library keeps them; a week without
    // arrangements of its own reports these. Days without meetings are left out.
    arrangements.clear();
    CHalvornApp* app = AfxGetHalvornApp();
    // The map was cleared before this test, so without the application or its library the caller
    // gets an empty map and not leftovers from an earlier call.
    if (!app || !app->m_pToolsLibrary)
        return;
    ToolsLib::IToolsLibrary& library = *app->m_pToolsLibrary;
    // These day numbers become the map keys, and WriteMinistryMeetingDays reads them with 0 as
    // Sunday and 6 as Saturday.
    for (int day = 0; day < 7; ++day)
    {
        // A report is never refused for this: a day the library cannot tell about is left out.
        int count = 0;
        if (FAILED(library.GetFieldMinistryArrangementCount(day, &count)))
            continue;
        for (int i = 0; i < count; ++i)
        {
            ToolsLib::FieldMinistryArrangementPtr arrangement;
            // The pointer is tested as well as the result code because it is dereferenced just
            // below. A failed entry is skipped without losing the rest of its day.
            if (FAILED(library.GetFieldMinistryArrangement(day, i, arrangement)) || !arrangement)
                continue;
            // Indexing the map creates the day on its first usable arrangement, so a day whose
            // entries were all skipped gets no key. The braces fill the record by position:
            // number, conductor, location, location link, time.
            arrangements[day].push_back({arrangement->GetNumber(), arrangement->GetConductor(),
                                         arrangement->GetLocation(), arrangement->GetLocationLink(),
                                         arrangement->GetTime()});
        }
    }
}

bool IWeekMeetingServices::GetSpecialEvent(const COleDateTime& date, SpecialEventInfo& event) const
{
    // The program's own special-events database, with the changes made since start-up.
    CHalvornApp* app = AfxGetHalvornApp();
    // Without an application object the answer is false and the caller's event is left as it was.
    return app && app->GetSpecialEvent(date, event);
}

// Gives the size of the longest day list: lists of 2, 0 and 3 meetings give 3, and an empty map
// gives 0.
int MaxMeetingsPerDay(const MinistryMeetingMap& days)
{
    std::size_t most = 0;
    for (const auto& [day, meetings] : days)
        most = std::max(most, meetings.size());
    return static_cast<int>(most);
}

// The map holds how often a name occurs, and a count of 2 or more sets the attribute. An empty map
// switches marking off, which is how WriteScheduleXml uses it. The result tells whether the
// element was marked; an unknown name or a count of 1 leaves it without the attribute.
bool MarkDuplicateName(tinyxml2::XMLElement* element, const std::map<CString, int>& names, const CString& name)
{
    if (element == nullptr || names.empty())
        return false;
    const auto found = names.find(name);
    if (found == names.end() || found->second < 2)
        return false;
    SetBoolAttribute(element, "Duplicate", true);
    return true;
}

void CChristianLifeMinistryEntry::WriteTeachingXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                                   const std::map<CString, int>& names, COleDateTime& clock) const
{
    // The index is fixed at 4, the number after the Bible reading's 3.
    report_shared::WriteTeachingPart(*this, document, parent, names, clock, 4, DiscussionVideoTheme, SourceMaterial,
                                     Time, TeachingNames);
}

void CChristianLifeMinistryEntry::WriteTeaching2Xml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                                    const std::map<CString, int>& names, COleDateTime& clock) const
{
    report_shared::WriteTeachingPart(*this, document, parent, names, clock, 5, Teaching2DiscussionVideoTheme,
                                     Teaching2SourceMaterial, Teaching2Time, Teaching2Names);
}

// The opening and closing elements are created even when their texts are empty; just the Comments
// child depends on there being text.
void CChristianLifeMinistryEntry::WriteChairmanNotesXml(tinyxml2::XMLDocument& document,
                                                        tinyxml2::XMLElement* parent) const
{
    using report_xml::NoteText;
    tinyxml2::XMLElement* notes = AddChildElement(document, parent, "ChairmanNotes");
    tinyxml2::XMLElement* opening = AddChildElement(document, notes, "OpeningComments");
    if (!OpeningComments.IsEmpty())
        AddTextElement(document, opening, "Comments", NoteText(OpeningComments));
    tinyxml2::XMLElement* closing = AddChildElement(document, notes, "ClosingComments");
    if (!ClosingComments.IsEmpty())
        AddTextElement(document, closing, "Comments", NoteText(ClosingComments));
    // Set whether or not there are closing comments, so the flag is present for a week without
    // notes.
    SetBoolAttribute(closing, "IncludeNextWeeksStudents", IncludeNextWeeksStudents);
    // The table holds pointers to the member strings, so no text is copied before the loop has
    // found it to be non-empty.
    const std::pair<const char*, const CString*> itemNotes[] = {{"Treasures1", &Treasures1Comments},
                                                                {"Treasures2", &Treasures2Comments},
                                                                {"Living1", &Living1Comments},
                                                                {"Living2", &Living2Comments},
                                                                {"Living3", &Living3Comments}};
    for (const auto& [name, text] : itemNotes)
    {
        if (!text->IsEmpty())
            AddTextElement(document, notes, name, NoteText(*text));
    }
    if (!ClosingAnnouncements.empty())
    {
        // Announcements hang under the closing element and are passed on as they stand, without
        // the line break replacement that NoteText gives the comments.
        tinyxml2::XMLElement* announcements = AddChildElement(document, closing, "ClosingAnnouncements");
        for (const CString& announcement : ClosingAnnouncements)
            AddTextElement(document, announcements, "Announcement", announcement);
    }
}

void CChristianLifeMinistryEntry::WriteMinistryMeetingsXml(tinyxml2::XMLDocument& document,
                                                           tinyxml2::XMLElement* parent) const
{
    tinyxml2::XMLElement* meetings = AddChildElement(document, parent, "MinistryMeetings");
    // Declared outside the condition because the days reference below may bind to it and is used
    // until the end of the method.
    MinistryMeetingMap current;
    if (!MinistryMeetingsIncluded)
        GetWeekMeetingServices().LoadFieldMinistryArrangements(current);
    // A week with arrangements of its own uses them even if its map is empty; the defaults are not
    // a fallback for an empty map.
    const MinistryMeetingMap& days = MinistryMeetingsIncluded ? MinistryMeetings : current;
    WriteMinistryMeetingDays(document, meetings, WeekDate, days);
    SetIntAttribute(meetings, "MaxMeetingsPerDay", MaxMeetingsPerDay(days));
}

void CChristianLifeMinistryEntry::WriteMinistryMeetingDays(tinyxml2::XMLDocument& document,
                                                           tinyxml2::XMLElement* parent,
                                                           const COleDateTime& weekDate,
                                                           const MinistryMeetingMap& days)
{
    static const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    // The map runs in key order, so Sunday with key 0 is written first although its date is the
    // last of the week.
    for (const auto& [key, arrangements] : days)
    {
        if (key < 0 || key > 6)
            continue;  // the map is keyed by weekday; anything else is damage
        tinyxml2::XMLElement* day = AddChildElement(document, parent, "Day");
        day->SetAttribute("Name", kDayNames[key]);
        // The week runs Monday to Sunday.
        const COleDateTime date = weekDate + COleDateTimeSpan(key == 0 ? 6 : key - 1, 0, 0, 0);
        // Counted from a Monday weekDate, key 1 adds 0 days, key 3 adds 2 and key 0 adds 6.
        AddDateAttributes(AddChildElement(document, day, "MeetingDate"), date);
        tinyxml2::XMLElement* meetings = AddChildElement(document, day, "Meetings");
        for (const MinistryMeetingArrangement& arrangement : arrangements)
        {
            tinyxml2::XMLElement* meeting = AddChildElement(document, meetings, "Meeting");
            SetIntAttribute(meeting, "Arrangement", arrangement.Arrangement);
            AddTextElement(document, meeting, "Conductor", arrangement.Conductor);
            AddTextElement(document, meeting, "Location", arrangement.Location);
            AddTextElement(document, meeting, "LocationMap", arrangement.LocationMap);
            tinyxml2::XMLElement* time = AddChildElement(document, meeting, "Time");
            // The # flag drops the leading zero: 19:30 gives 7:30 here and 19:30 below, and 09:05
            // gives 9:05 in both. The 12-hour form carries no morning or afternoon mark. The UTF-8
            // buffer is a temporary that lives until the end of the statement, and SetAttribute
            // copies it.
            time->SetAttribute("StartTime12", arrangement.Time.Format(CString(u"%#I:%M")).ToUtf8().constData());
            time->SetAttribute("StartTime24", arrangement.Time.Format(CString(u"%#H:%M")).ToUtf8().constData());
        }
    }
}
