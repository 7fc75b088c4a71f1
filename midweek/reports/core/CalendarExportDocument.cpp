/*
 * Builds the XML document that carries a range of midweek weeks to the Outlook or the Google
 * calendar, with helpers for reminder times, progress and selected ranges. BuildCalendarDocument
 * checks both ends of the range, then writes the Settings, the Labels inside them, and the weeks
 * that the filters let through. The outlook flag runs through the whole build: it picks the root
 * element, the spelling of booleans, the option keys and the form passed to WriteCalendarXml.
 * GetSelectedWeekRanges yields inclusive position ranges in the form that the request's range
 * takes.
 */
#include "midweek/reports/core/CalendarExportDocument.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/MidweekLabels.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/XmlFile.h"

#include <tinyxml2.h>

namespace {

// One text of the Labels element. A non-zero id is looked up as a translation; id 0 takes the next
// custom label instead.
struct CalendarLabel
{
    // Serves twice: as the key of the translation lookup and as the "id" attribute of the written
    // Label.
    const char16_t* key;
    UINT id;
};

// Rows 1-38 always; 34-36 (id 0) are the custom labels.
constexpr CalendarLabel kLabels[] = {
    {u"IDS_TPL_MWB_GOOGLE_PRAYER", 935},
    {u"IDS_TPL_MWB_GOOGLE_CHAIRMAN", 936},
    {u"IDS_TPL_MWB_GOOGLE_AUX_CLASS_COUNSELLOR", 4045},
    {u"IDS_TPL_MWB_GOOGLE_AUX_CLASS1_COUNSELLOR", 4046},
    {u"IDS_TPL_MWB_GOOGLE_AUX_CLASS2_COUNSELLOR", 4047},
    {u"IDS_TPL_MWB_GOOGLE_WEEKLY_BIBLE_READING", 937},
    {u"IDS_TPL_MWB_GOOGLE_CBS_READER", 938},
    {u"IDS_TPL_MWB_GOOGLE_CBS_MATERIAL", 939},
    {u"IDS_TPL_MWB_GOOGLE_CBS", 940},
    {u"IDS_TPL_MWB_GOOGLE_STUDENT", 941},
    {u"IDS_TPL_MWB_GOOGLE_STUDENT_TALK", 517},
    {u"IDS_TPL_MWB_GOOGLE_BIBLE_READING_MAIN", 942},
    {u"IDS_TPL_MWB_GOOGLE_BIBLE_READING_AUX1", 943},
    {u"IDS_TPL_MWB_GOOGLE_BIBLE_READING_AUX2", 944},
    {u"IDS_TPL_MWB_GOOGLE_DISCUSSION", 1006},
    {u"IDS_TPL_MWB_GOOGLE_ITEM", 945},
    {u"IDS_TPL_MWB_GOOGLE_MAIN", 946},
    {u"IDS_TPL_MWB_GOOGLE_AUX1", 947},
    {u"IDS_TPL_MWB_GOOGLE_AUX2", 948},
    {u"IDS_TPL_MWB_GOOGLE_OCLM", 949},
    {u"IDS_TPL_MWB_GOOGLE_TFGW", 950},
    {u"IDS_TPL_MWB_GOOGLE_AYTFM", 951},
    {u"IDS_TPL_MWB_GOOGLE_LAC", 952},
    {u"IDS_TPL_MWB_GOOGLE_DFSG", 953},
    {u"IDS_TPL_MWB_GOOGLE_NOTE", 954},
    {u"IDS_TPL_MWB_GOOGLE_ASSISTANT", 955},
    {u"IDS_TPL_MWB_GOOGLE_STUDENT_2019", 1171},
    {u"IDS_TPL_MWB_GOOGLE_STUDENT_TALK_2019", 1172},
    {u"IDS_TPL_MWB_GOOGLE_BIBLE_READING_MAIN_2019", 1173},
    {u"IDS_TPL_MWB_GOOGLE_BIBLE_READING_AUX1_2019", 1174},
    {u"IDS_TPL_MWB_GOOGLE_BIBLE_READING_AUX2_2019", 1175},
    {u"IDS_TPL_MWB_GOOGLE_STUDENT_2023", 6525},
    {u"IDS_TPL_MWB_GOOGLE_STUDENT_TALK_2023", 6526},
    {u"IDS_TPL_MWB_GOOGLE_HOST", 0},
    {u"IDS_TPL_MWB_GOOGLE_COHOST", 0},
    {u"IDS_TPL_MWB_GOOGLE_ZOOM_ATTENDANT", 0},
    {u"IDS_TPL_KVDX_OUTLOOK_THEME", 500},
    {u"IDS_TPL_KVDX_OUTLOOK_SPEAKER", 501},
    // Weekend meeting events only.
    {u"IDS_TPL_KVDX_OUTLOOK_WEEKEND_MEETING", 494},
    {u"IDS_TPL_KVDX_OUTLOOK_CHAIRMAN", 495},
    {u"IDS_TPL_KVDX_OUTLOOK_INTERPRETER", 496},
    {u"IDS_TPL_KVDX_OUTLOOK_HOSPITALITY", 497},
    {u"IDS_TPL_KVDX_OUTLOOK_MISC", 498},
    {u"IDS_TPL_KVDX_OUTLOOK_TALK", 499},
    {u"IDS_TPL_KVDX_OUTLOOK_SPEAKER_EX", 1825},
    {u"IDS_TPL_KVDX_OUTLOOK_CONGREGATION", 502},
    {u"IDS_TPL_KVDX_OUTLOOK_AWAY_TALKS", 503},
    {u"IDS_TPL_KVDX_OUTLOOK_WATCHTOWER", 504},
    {u"IDS_TPL_KVDX_OUTLOOK_CONDUCTOR", 505},
    {u"IDS_TPL_KVDX_OUTLOOK_READER", 506},
    {u"IDS_TPL_KVDX_OUTLOOK_SERVICE_TALK", 507},
    {u"IDS_STR_VIDEOCONFERENCE", 489},
};
// Splits kLabels by position: the rows after the first 38 are written only with weekend events. A
// row added to or removed from the first part must change this number too.
constexpr int kAlwaysLabels = 38;

int Option(const char16_t* key, int value)
{
    return TheApp().GetProfileInt(u"Options", key, value);
}

CString OptionText(const char16_t* key)
{
    return TheApp().GetProfileString(u"Options", key, u"");
}

// Picks the day on which a week is entered. A circuit visit uses its event date. A Memorial moves
// the entry only when it falls on a working day; otherwise the meeting date stays.
COleDateTime CalendarEventDate(const CChristianLifeMinistryEntry& week, const COleDateTime& meetingDate)
{
    if (week.CircuitVisit)
        return week.SpecialEventDate;
    if (week.Memorial && week.SpecialEventDate.GetStatus() == COleDateTime::valid)
    {
        // GetDayOfWeek counts from 1 for Sunday, so 2 to 6 are Monday to Friday. A Memorial on a
        // Saturday gives 7 and falls through to the meeting date.
        const int day = week.SpecialEventDate.GetDayOfWeek();
        if (day >= 2 && day <= 6)
            return week.SpecialEventDate;
    }
    return meetingDate;
}

// Null stands both for a position outside the list and for a list row without a week record, so
// callers need one check for the two cases. A non-null result also proves that the position can be
// used as an index.
const CChristianLifeMinistryEntry* WeekAt(const CalendarExportRequest& request, int position)
{
    if (position < 0 || position >= static_cast<int>(request.weeks.size()))
        return nullptr;
    return request.weeks[static_cast<std::size_t>(position)].week;
}

}  // namespace

int CalendarReminderMinutes(int interval, int unit)
{
    // Converts by fixed factors: interval 2 with unit 1 gives 120 minutes, and interval 1 with
    // unit 2 gives 1440.
    switch (unit)
    {
    case 0: return interval;
    case 1: return interval * 60;
    case 2: return interval * 1440;
    case 3: return interval * 10080;
    default: return 1440;
    }
}

int CalendarProgressPercent(int count, int position)
{
    // The division comes first and drops its remainder, so the steps are equal and the last week
    // stays below 100. With count 4 a step is 20, and positions 0 to 3 show 20, 40, 60 and 80.
    return (100 / (count + 1)) * (position + 1);
}

int GetSelectedWeekRanges(const std::vector<bool>& selection, std::vector<CalendarWeekRange>& ranges)
{
    // -1 means that no run is open. For the flags false, true, true, false, true the loop stores
    // {1, 2}, and the check after it adds {4, 4}.
    int start = -1;
    const int count = static_cast<int>(selection.size());
    for (int i = 0; i < count; ++i)
    {
        if (selection[static_cast<std::size_t>(i)])
        {
            if (start < 0)
                start = i;
        }
        else if (start >= 0)
        {
            ranges.push_back({start, i - 1});
            start = -1;
        }
    }
    // A run that reaches the end of the list meets no false flag to close it, so it is closed
    // here.
    if (start >= 0)
        ranges.push_back({start, count - 1});
    // Counts the whole vector, so ranges that were in it before the call are included.
    return static_cast<int>(ranges.size());
}

bool BuildCalendarDocument(tinyxml2::XMLDocument& document, const CalendarExportRequest& request)
{
    const CChristianLifeMinistryEntry* first = WeekAt(request, request.range.first);
    const CChristianLifeMinistryEntry* last = WeekAt(request, request.range.last);
    // Checked before anything is switched, so that a bad range leaves the program as it was.
    if (first == nullptr || last == nullptr)
        return false;

    const bool outlook = request.outlook;
    // Each calendar has its own choice.
    const bool excludeSpecial = outlook ? Option(u"Outlook_ExcludeSpecialEventsMWB", 0) != 0
                                        : Option(u"GoogleEventExcludeSpecialSMR", 0) != 0;
    const bool foreignGroup = GetForeignGroupLanguage() != GROUP_COMMAND_NONE;
    // Outlook gets "true" and "false", Google "1" and "0". This must stand before the first
    // AddBoolElement and stay in scope until the weeks are written.
    const CScopedXmlBoolSerialization booleans(outlook ? "true" : "1", outlook ? "false" : "0");

    document.SetBOM(true);
    tinyxml2::XMLElement* root = document.NewElement(outlook ? "MWBCalendarData" : "GoogleCalendarData");
    if (outlook)
    {
        root->SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
        root->SetAttribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
        root->SetAttribute("xmlns", "urn:halvorn:calendar:outlook:midweek");
    }
    document.InsertFirstChild(root);
    // Also inserted as first child, which pushes the root to second place: the declaration has to
    // open the document.
    document.InsertFirstChild(document.NewDeclaration(R"(xml version="1.0" encoding="UTF-8")"));

    tinyxml2::XMLElement* settings = AddChildElement(document, root, "Settings");
    settings->SetAttribute("StartDate", first->WeekDate.Format(CString(u"%Y-%m-%d")).ToUtf8().constData());
    // Six days after the last week's WeekDate, so the period takes in the whole of that week and
    // not just its first day.
    settings->SetAttribute("EndDate",
                           (last->WeekDate + COleDateTimeSpan(6, 0, 0, 0)).Format(CString(u"%Y-%m-%d")).ToUtf8().constData());
    if (outlook)
    {
        AddTextElement(document, settings, "CalendarID",
                       OptionText(foreignGroup ? u"Foreign_Outlook_CalendarID" : u"Outlook_CalendarID"));
        AddBoolElement(document, settings, "SetCalendarPrivate", Option(u"Outlook_SensitivityPrivate", 0) != 0);
        // Outlook gets the stored number itself, while the Google branch below turns its option
        // into a boolean. With nothing stored, interval 1 and unit 2 give 1440 minutes.
        AddIntElement(document, settings, "SetReminder", Option(u"Outlook_SetReminder", 1))
            ->SetAttribute("ReminderMinutes",
                           CalendarReminderMinutes(Option(u"Outlook_ReminderInterval", 1), Option(u"Outlook_ReminderUnit", 2)));
        AddBoolElement(document, settings, "ExcludeSpecialEvents", excludeSpecial);
    }
    else
    {
        AddTextElement(document, settings, "CalendarID",
                       OptionText(foreignGroup ? u"Foreign_GoogleCalendarID" : u"GoogleCalendarID"));
        AddBoolElement(document, settings, "SetCalendarPrivate", Option(u"GooglePrivateSensitivity", 0) != 0);
        AddBoolElement(document, settings, "SetReminder", Option(u"GoogleSetReminder", 1) != 0)
            ->SetAttribute("ReminderMinutes",
                           CalendarReminderMinutes(Option(u"GoogleReminderInterval", 1), Option(u"GoogleReminderUnit", 2)));
        AddBoolElement(document, settings, "ExcludeSpecialEvents", excludeSpecial);
    }
    AddTextElement(document, settings, "CalendarEntryType", CString(u"CLM_MidweekMeeting"));

    tinyxml2::XMLElement* labels = AddChildElement(document, settings, "Labels");
    const bool weekendEvents =
        Option(outlook ? u"Outlook_CreateWeekendMeetingEvents" : u"GoogleCreateWeekendMeetingEvents", 0) != 0;
    const int rows = weekendEvents ? static_cast<int>(std::size(kLabels)) : kAlwaysLabels;
    {
        CHalvornApp& app = TheApp();
        const int language = request.groupLanguage;
        const CChristianLifeMinistryLabels custom;
        // The order must match the id 0 rows of kLabels, host, co-host, attendant, because the
        // loop takes these texts by counting and not by key. The array has room for exactly three
        // such rows.
        const CString customTexts[3] = {custom.GetHostLabelAsStored(), custom.GetCoHostLabelAsStored(),
                                        custom.GetZoomAttendantLabelAsStored()};
        int customIndex = 0;
        for (int row = 0; row < rows; ++row)
        {
            const CalendarLabel& label = kLabels[row];
            // The custom labels get " {0}" appended here, as a place for the name; translated
            // texts are used as they come.
            const CString text = label.id != 0
                                     ? app.GetTranslatedString(language, CString(u"Google"), label.id, CString(label.key))
                                     : customTexts[customIndex++] + CString(u" {0}");
            AddTextElement(document, labels, "Label", text)->SetAttribute("id", CString(label.key).ToUtf8().constData());
        }
    }

    // Both ends are included. The ends were checked above, but a position between them can still
    // lack a week record and is then passed over.
    for (int i = request.range.first; i <= request.range.last; ++i)
    {
        const CChristianLifeMinistryEntry* week = WeekAt(request, i);
        if (week == nullptr)
            continue;
        if (week->SpecialEvent && excludeSpecial)
            continue;
        if (request.referencedScheduleOpen && !week->Referenced)
            continue;
        const COleDateTime eventDate =
            CalendarEventDate(*week, request.weeks[static_cast<std::size_t>(i)].meetingDate);
        // The week adds its own entry under the root, next to Settings; the date was settled
        // above, so a moved event arrives here with its final day.
        week->WriteCalendarXml(document, root, eventDate, outlook);
    }
    return true;
}
