/*
 * Builds the MeetingWorkBook XML document behind the schedule, worksheet and editor reports, and
 * saves and transforms a finished document to HTML. BuildMeetingWorkBook writes the settings, then
 * one of two label tables plus a common one, then the chosen weeks, each with its report date,
 * caption and page break. The style file name steers the build: an S-140 name selects both the
 * label table and the sectioned form of the weeks. GetReportMeetingDate and IsWeekFlagIncluded
 * also serve the assignment slips, so a change to either affects both documents.
 */
#include "midweek/reports/core/MeetingWorkBookDocument.h"

#include "events/SpecialEventInfo.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/DateTimeSettings.h"
#include "midweek/data/MidweekLabels.h"
#include "midweek/data/ReportTimeAttributes.h"
#include "midweek/data/WeekMeetingServices.h"
#include "midweek/data/XmlElementHelpers.h"
#include "midweek/reports/core/SlipSettings.h"
#include "platform/afx/Clock.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"

#include <tinyxml2.h>

namespace {

// One label element and where its text comes from. With a non-zero id, section, id and key go to
// the translation lookup; with id 0 the section and key are null and WriteLabelRows chooses the
// text by the element name.
struct LabelRow
{
    const char* element;
    const char16_t* section;
    UINT id;
    const char16_t* key;
};

// Rows whose element is written specially carry id 0.
constexpr LabelRow kS140Labels[] = {
    {"Congregation", nullptr, 0, nullptr},
    {"Title", u"SMLabels", 4030, u"IDS_STR_S140_MIDWEEK_MEETING_SCHEDULE"},
    {"ReportTitle1", u"Google", 949, u"IDS_TPL_MWB_GOOGLE_OCLM"},
    {"ReportTitle2", nullptr, 0, nullptr},
    {"TFGW", u"Google", 950, u"IDS_TPL_MWB_GOOGLE_TFGW"},
    {"AYFM", u"Google", 951, u"IDS_TPL_MWB_GOOGLE_AYTFM"},
    {"LAC", u"Google", 952, u"IDS_TPL_MWB_GOOGLE_LAC"},
    {"Note", u"SMLabels", 984, u"IDS_STR_MWB_NOTE"},
    {"Song", u"SMLabels", 979, u"IDS_STR_MWB_SONG"},
    {"Prayer", u"SMLabels", 4031, u"IDS_STR_S140_PRAYER"},
    {"PrayerBread", u"SMLabels", 7309, u"IDS_STR_S140_PRAYER_BREAD"},
    {"PrayerWine", u"SMLabels", 7310, u"IDS_STR_S140_PRAYER_WINE"},
    {"Chairman", u"SMLabels", 4032, u"IDS_STR_S140_CHAIRMAN"},
    {"Counsellor", u"SMLabels", 524, u"IDS_STR_S140_COUNSELLOR"},
    {"AuxCounsellor", u"SMLabels", 4044, u"IDS_STR_S140_AUX_CLASS_COUNSELLOR"},
    {"AuxCounsellor1", u"SMLabels", 4039, u"IDS_STR_S140_AUX_CLASS1_COUNSELLOR"},
    {"AuxCounsellor2", u"SMLabels", 4040, u"IDS_STR_S140_AUX_CLASS2_COUNSELLOR"},
    {"Student", u"SMLabels", 4033, u"IDS_STR_S140_STUDENT"},
    {"Assistant", u"SMLabels", 4034, u"IDS_STR_S140_ASSISTANT"},
    {"MainHall", u"SMLabels", 973, u"IDS_STR_MWB_MAIN_HALL"},
    {"AuxClass", u"SMLabels", 4043, u"IDS_STR_S140_AUX_CLASS"},
    {"AuxClass1", u"SMLabels", 4037, u"IDS_STR_S140_AUX_CLASS1"},
    {"AuxClass2", u"SMLabels", 4038, u"IDS_STR_S140_AUX_CLASS2"},
    {"VideoConferenceHost", nullptr, 0, nullptr},
    {"VideoConferenceCohost", nullptr, 0, nullptr},
    {"ZoomAttendant", nullptr, 0, nullptr},
    {"CBS", u"SMLabels", 983, u"IDS_STR_MWB_CBS"},
    {"Conductor", u"SMLabels", 4035, u"IDS_STR_S140_CONDUCTOR"},
    {"Reader", u"SMLabels", 4036, u"IDS_STR_S140_READER"},
    {"ReviewQuestion", u"SMLabels", 4054, u"IDS_STR_MWB_REVIEW_QUESTION"},
    {"NextReviewQuestion", u"SMLabels", 4055, u"IDS_STR_MWB_NEXT_REVIEW_QUESTION"},
    {"BibleVersesReader", u"SMLabels", 4084, u"IDS_STR_S140_BIBLE_VERSES_READER"},
    {"PersonalCopy", u"SMLabels", 4089, u"IDS_STR_PERSONAL_COPY"},
    {"Announcements", u"SMLabels", 4150, u"IDS_STR_ANNOUNCE"},
};

// Used when the style name is not an S-140 one. Some element names also stand in kS140Labels but
// with another text id, such as Chairman with 976 here and 4032 there, so the tables cannot simply
// be merged.
constexpr LabelRow kStandardLabels[] = {
    {"TreasuresFromGodsWord", u"Google", 950, u"IDS_TPL_MWB_GOOGLE_TFGW"},
    {"ApplyYourselfToTheFieldMinistry", u"Google", 951, u"IDS_TPL_MWB_GOOGLE_AYTFM"},
    {"LivingAsChristians", u"Google", 952, u"IDS_TPL_MWB_GOOGLE_LAC"},
    {"ReportTitle1", u"Google", 949, u"IDS_TPL_MWB_GOOGLE_OCLM"},
    {"ReportTitle2", nullptr, 0, nullptr},
    {"ReportTitleChairman", u"SMLabels", 992, u"IDS_STR_MWB_CHAIRMANS_WORKSHEET"},
    {"ReportTitleAuxCounsellor", u"SMLabels", 993, u"IDS_STR_MWB_AUX_COUNSELLOR_WORKSHEET"},
    {"ReportTitleWorksheets", u"SMLabels", 994, u"IDS_STR_MWB_WORKSHEETS"},
    {"Song", u"SMLabels", 979, u"IDS_STR_MWB_SONG"},
    {"Prayer", u"SMLabels", 980, u"IDS_STR_MWB_PRAYER"},
    {"PrayerBread", u"SMLabels", 7309, u"IDS_STR_S140_PRAYER_BREAD"},
    {"PrayerWine", u"SMLabels", 7310, u"IDS_STR_S140_PRAYER_WINE"},
    {"Chairman", u"SMLabels", 976, u"IDS_STR_MWB_CHAIRMAN"},
    {"Counsellor", u"SMLabels", 524, u"IDS_STR_S140_COUNSELLOR"},
    {"MainHall", u"SMLabels", 973, u"IDS_STR_MWB_MAIN_HALL"},
    {"AuxClass1", u"SMLabels", 974, u"IDS_STR_MWB_AUX_CLASS1"},
    {"AuxClass2", u"SMLabels", 975, u"IDS_STR_MWB_AUX_CLASS2"},
    {"VideoConferenceHost", nullptr, 0, nullptr},
    {"VideoConferenceCohost", nullptr, 0, nullptr},
    {"ZoomAttendant", nullptr, 0, nullptr},
    {"BibleReading", u"SMLabels", 978, u"IDS_STR_MWB_BIBLE_READING"},
    {"CongregationBibleStudy", u"SMLabels", 983, u"IDS_STR_MWB_CBS"},
    {"CBSReader", u"SMLabels", 301, u"IDS_STR_READER"},
    {"Note", u"SMLabels", 984, u"IDS_STR_MWB_NOTE"},
    {"SongDuration", nullptr, 0, nullptr},
    {"Start", u"SMLabels", 189, u"IDS_STR_START"},
    {"Finish", u"SMLabels", 190, u"IDS_STR_FINISH"},
    {"ReviewQuestion", u"SMLabels", 4054, u"IDS_STR_MWB_REVIEW_QUESTION"},
    {"NextReviewQuestion", u"SMLabels", 4055, u"IDS_STR_MWB_NEXT_REVIEW_QUESTION"},
    {"BibleVersesReader", u"SMLabels", 4084, u"IDS_STR_S140_BIBLE_VERSES_READER"},
    {"PersonalCopy", u"SMLabels", 4089, u"IDS_STR_PERSONAL_COPY"},
    {"Announcements", u"SMLabels", 4150, u"IDS_STR_ANNOUNCE"},
};

// Written after either of the tables above, so an element name added here should not already stand
// in one of them. No row has id 0.
constexpr LabelRow kCommonLabels[] = {
    {"Discussion", u"SMMethods", 738, u"IDS_CMB_METHOD_DISC"},
    {"KVDX_WeekendMeeting", u"SMLabels", 1093, u"IDS_STR_WEEKEND_MEETING"},
    {"KVDX_Talk", u"SMLabels", 387, u"IDS_STR_TALK"},
    {"KVDX_Theme", u"SMLabels", 83, u"IDS_STR_THEME"},
    {"KVDX_Speaker", u"SMLabels", 388, u"IDS_STR_SPEAKER"},
    {"KVDX_Speakers", u"SMLabels", 7121, u"IDS_STR_SPEAKERS"},
    {"KVDX_Congregation", u"SMLabels", 854, u"IDS_STR_CONGREGATION"},
    {"KVDX_Chairman", u"SMLabels", 976, u"IDS_STR_MWB_CHAIRMAN"},
    {"KVDX_WTConductor", u"SMLabels", 855, u"IDS_STR_WT_CONDUCTOR"},
    {"KVDX_WTReader", u"SMLabels", 301, u"IDS_STR_READER"},
    {"KVDX_WTStudy", u"SMLabels", 1108, u"IDS_WATCHTOWER_STUDY"},
    {"KVDX_Hospitality", u"SMLabels", 321, u"IDS_STR_HOSPITALITY"},
    {"KVDX_AwaySpeaker", u"SMLabels", 6471, u"IDS_STR_AWAY"},
    {"KVDX_ServiceTalk", u"SMLabels", 289, u"IDS_STR_SERVICE_TALK"},
    {"KVDX_WeekendMeetingReportTitle", u"SMLabels", 4056, u"IDS_STR_WEEKEND_MEETING_SCHEDULE"},
    {"MeetingsForFieldService", u"SMLabels", 7222, u"IDS_STR_MEETINGS_FOR_FIELD_SERVICE"},
    {"Location", u"SMLabels", 4157, u"IDS_STR_LOCATION"},
    {"Time", u"SMLabels", 7223, u"IDS_STR_TIME"},
};

// Writes the date as three numbers, which leaves its wording to the style sheet. An invalid date,
// or one whose year is not positive, still gets its element, with -1 in all three attributes.
void AddDateElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                    const COleDateTime& date)
{
    tinyxml2::XMLElement* element = AddChildElement(document, parent, name);
    const bool usable = date.GetStatus() == COleDateTime::valid && date.GetYear() > 0;
    element->SetAttribute("Day", usable ? date.GetDay() : -1);
    element->SetAttribute("Month", usable ? date.GetMonth() : -1);
    element->SetAttribute("Year", usable ? date.GetYear() : -1);
}

// Fills the translated pattern with two values: the full month name of the first Monday, then its
// year.
CString ReportTitle2(int language, const COleDateTime& firstMonday)
{
    const CString format = TheApp().GetTranslatedString(language, CString(u"SMLabels"), 977,
                                                        CString(u"IDS_TPL_MWB_REPORT_TITLE2"));
    CString title;
    title.FormatMessage(format, FormatDateForLanguage(firstMonday, CString(u"%B")), firstMonday.GetYear());
    return title;
}

// Takes the table as an array reference, so the compiler supplies the row count and tables of
// different length share this code.
template <std::size_t N>
void WriteLabelRows(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* labels, const LabelRow (&rows)[N],
                    const MeetingWorkBookRequest& request, const CChristianLifeMinistryLabels& custom)
{
    const CHalvornApp& app = TheApp();
    for (const LabelRow& row : rows)
    {
        // Held as std::string so that the comparisons below look at the characters and not at the
        // addresses of two literals.
        const std::string element = row.element;
        CString text;
        if (row.id != 0)
            text = app.GetTranslatedString(request.reportLanguage, CString(row.section), row.id, CString(row.key));
        else if (element == "Congregation")
            text = GetWeekMeetingServices().GetLocalCongregationName();
        else if (element == "ReportTitle2")
            text = ReportTitle2(request.reportLanguage, request.firstWeekMonday);
        else if (element == "VideoConferenceHost")
            text = custom.GetHostLabelAsStored();
        else if (element == "VideoConferenceCohost")
            text = custom.GetCoHostLabelAsStored();
        else if (element == "ZoomAttendant")
            text = custom.GetZoomAttendantLabelAsStored();
        else if (element == "SongDuration")
            text = FormatMinutes(CString(u"5"), false);
        // Written even when the text is empty. A new id 0 row whose name has no branch above would
        // therefore give an empty element.
        AddTextElement(document, labels, row.element, text);
    }
}

}  // namespace

// Chooses between the regular meeting date and the date of the week's special event. An ordinary
// week keeps the meeting date; in a special week the event's date wins, apart from the two
// exceptions tested below.
COleDateTime GetReportMeetingDate(const CChristianLifeMinistryEntry& week, const COleDateTime& meetingDate)
{
    if (!week.SpecialEvent)
        return meetingDate;
    SpecialEventInfo event;
    // With no event found for that date its type is unknown, so the exceptions below cannot be
    // tested and the week's own event date is used.
    if (!GetWeekMeetingServices().GetSpecialEvent(week.SpecialEventDate, event))
        return week.SpecialEventDate;
    // This event type leaves the meeting on its usual day. The test needs the event filled in by
    // the lookup above.
    if (event.MidweekEventType == MWBVideoconferenceConvention)
        return meetingDate;
    // A Memorial that does not count as a midweek event does not move the midweek meeting either.
    if (week.Memorial && !week.IsMidweekEvent())
        return meetingDate;
    return week.SpecialEventDate;
}

bool IsS140Style(const CString& styleFileName)
{
    // A match anywhere in the name is enough, and case counts. "Workbook-S-140-Personal.xsl", the
    // default for personal copies, therefore passes as well.
    return styleFileName.Find(CString(u"S-140")) >= 0;
}

// Tells whether a break follows the week at that zero-based position. Mode 1 breaks after each
// week, modes 2 to 4 after each group of that many, and other values never break.
bool IsPageBreakAfterWeek(int pageBreakMode, int position, int count)
{
    // Nothing follows the last week, so a break there would only add an empty page.
    if (position >= count - 1)
        return false;
    switch (pageBreakMode)
    {
    case 1: return true;
    // The added 1 turns the position into a running number. With count 5 the breaks come after
    // positions 1 and 3.
    case 2: return (position + 1) % 2 == 0;
    case 3: return (position + 1) % 3 == 0;
    case 4: return (position + 1) % 4 == 0;
    default: return false;
    }
}

CString GetPersonalCopiesTemplate()
{
    // The stored value is a name without extension; ".xsl" is added to it and to the default
    // alike, so a stored name must not bring its own.
    return TheApp().GetProfileString(u"RORORavovu", u"PersonalCopiesTemplateXSL", u"Workbook-S-140-Personal") +
           CString(u".xsl");
}

CString GetReportStyleFileName(int tab, bool personalCopies, const CString& style,
                               const std::map<int, CString>& tabStyles)
{
    // Personal copies replace the style on the tabs other than the worksheet tab, which keeps its
    // own style even when they are requested.
    if (personalCopies && tab != MWB::TabWorksheet)
        return GetPersonalCopiesTemplate();
    if (tab == MWB::TabWorksheet)
    {
        // Searched with find because the map is const and a lookup must not add an entry. Without
        // an entry the name part stays empty.
        const auto found = tabStyles.find(MWB::TabWorksheet);
        return (found != tabStyles.end() ? found->second : CString()) + CString(u".xsl");
    }
    return style + CString(u".xsl");
}

// Excludes a week only when a flag exists for its position and is false. A null or empty vector, a
// negative position and one past the end all count as included: with the flags true, false,
// position 1 is left out while position 2 is kept.
bool IsWeekFlagIncluded(const std::vector<bool>* flags, int position)
{
    if (flags == nullptr || flags->empty() || position < 0)
        return true;
    const auto at = static_cast<std::size_t>(position);
    return at >= flags->size() || (*flags)[at];
}

void BuildMeetingWorkBook(tinyxml2::XMLDocument& document, const MeetingWorkBookRequest& request)
{
    // The slip settings are needed here too: their custom date format decides the date text handed
    // to each week further down.
    const CChristianLifeMinistryEditorSettings slipSettings;
    int useCustomDate = 0;
    CString slipDateFormat;
    slipSettings.GetCustomDateSettings(useCustomDate, slipDateFormat);

    document.InsertEndChild(document.NewDeclaration(R"(xml version="1.0" encoding="UTF-8")"));
    CString instruction;
    instruction.Format(CString(u"xml-stylesheet type=\"text/xsl\" href=\"%s\""), request.styleFileName);
    // Goes in as a second declaration node, because tinyxml2 puts the text of such a node between
    // "<?" and "?>". It has to stand before the root element.
    document.InsertEndChild(document.NewDeclaration(instruction.ToUtf8().constData()));
    tinyxml2::XMLElement* root = document.NewElement("MeetingWorkBook");
    document.InsertEndChild(root);

    tinyxml2::XMLElement* settings = AddChildElement(document, root, "Settings");
    AddTextElement(document, settings, "LanguageCode", GetUiIsoLanguageCode());
    AddTextElement(document, settings, "Direction", GetHtmlTextDirection());
    AddBoolElement(document, settings, "EditorMode", request.tab == MWB::TabEditor);
    const int groupCommand = GetForeignGroupLanguage();
    const bool foreignGroup = groupCommand != GROUP_COMMAND_NONE;
    AddBoolElement(document, settings, "ForeignGroupMode", foreignGroup);
    if (foreignGroup)
    {
        // An unknown report language is written as English, so the element carries a usable code
        // in either case.
        AddTextElement(document, settings, "ForeignGroupLanguageCode",
                       IsValidLanguageId(request.reportLanguage) ? GetIsoLanguageCode(request.reportLanguage)
                                                                 : GetIsoLanguageCode(LANGUAGE_ENGLISH));
        AddTextElement(document, settings, "ForeignGroupDirection",
                       CString(request.reportLanguage == LANGUAGE_ARABIC ? u"rtl" : u"ltr"));
        AddIntElement(document, settings, "ForeignGroupMenuId", groupCommand);
    }
    AddDateElement(document, settings, "Now", GetClock().Now());

    tinyxml2::XMLElement* labels = AddChildElement(document, root, "Labels");
    {
        // One label object serves both WriteLabelRows calls, so the custom texts come from the
        // same instance.
        const CChristianLifeMinistryLabels custom;
        if (IsS140Style(request.styleFileName))
            WriteLabelRows(document, labels, kS140Labels, request, custom);
        else
            WriteLabelRows(document, labels, kStandardLabels, request, custom);
        WriteLabelRows(document, labels, kCommonLabels, request, custom);
    }

    // The element is left out altogether when there are no names, so its presence already tells
    // that names were given.
    if (!request.personalCopyNames.empty())
    {
        tinyxml2::XMLElement* names = AddChildElement(document, root, "NamesToHighlight");
        for (const CString& name : request.personalCopyNames)
            AddTextElement(document, names, "Name", name);
    }

    // Goes into Settings although Labels has been started meanwhile: the element pointers stay
    // usable as long as the document owns them. The dates end up behind "Now".
    AddDateElement(document, settings, "StartDate", request.firstWeekMonday);
    AddDateElement(document, settings, "EndDate", request.lastWeekSunday);
    DateTimeSettings dateTime;
    ReadDateTimeSettings(dateTime);
    // The stored settings are numbers, and a single value of each counts as true: 1 for the
    // 24-hour format, 0 for showing the start time. Any other number writes false.
    AddBoolElement(document, settings, "Use24HourFormat", dateTime.TimeFormat == 1);
    AddBoolElement(document, settings, "UseStartTime", dateTime.TimeDisplayMode == 0);

    // The same test that chose the label table, so the weeks and the labels they refer to belong
    // to the same kind of report.
    const bool sectioned = IsS140Style(request.styleFileName);
    // The editor tab always shows one week; the other tabs do so only in the preview of the
    // current week.
    const bool currentOnly = request.tab == MWB::TabEditor || request.previewCurrentWeek;
    const int count = static_cast<int>(request.weeks.size());
    // Counts the weeks chosen for output, while i stays the position in the list. Page breaks go
    // by the counter: if only list positions 0 and 3 of six are chosen, mode 2 breaks after
    // position 3, the second week shown.
    int counter = -1;
    // Holds the decision made after one week and is handed to the next week's write call, so the
    // first week starts without a break.
    bool pageBreak = false;
    for (int i = 0; i < count; ++i)
    {
        // With only the current week wanted, the include flags are not consulted: the selected
        // week is shown even if its flag is off.
        if (currentOnly ? i != request.currentWeek : !IsWeekFlagIncluded(request.weeksToInclude, i))
            continue;
        ++counter;
        const MidweekReportWeek& item = request.weeks[static_cast<std::size_t>(i)];
        // Stands after the counter, so a chosen row without a week record still takes a place in
        // the page grouping.
        if (item.week == nullptr)
            continue;
        const CChristianLifeMinistryEntry& week = *item.week;
        const COleDateTime meetingDate = GetReportMeetingDate(week, item.meetingDate);
        CString caption = item.caption;
        // Replaces the list caption with the date from GetReportMeetingDate, so a week moved by a
        // special event shows the event's day.
        if (dateTime.UseMeetingDate)
            caption = FormatDateForGroupLanguage(meetingDate, dateTime.DateFormatString);
        // Same choice as FormatSlipDate makes for the slips: the custom format in the group
        // language, or the plain date without the time.
        const CString dateText = useCustomDate != 0 ? FormatDateForGroupLanguage(meetingDate, slipDateFormat)
                                                    : meetingDate.Format(VAR_DATEVALUEONLY);
        // The status is tested before the weekday because an invalid date has no weekday to ask
        // for.
        const bool weekendEventWithoutMeeting =
            week.NoMeeting && week.SpecialEventDate.GetStatus() == COleDateTime::valid && IsWeekendDay(week.SpecialEventDate);
        // Only the worksheet tab leaves such a week out; the other tabs still write it.
        if (!(request.tab == MWB::TabWorksheet && weekendEventWithoutMeeting))
        {
            // Both forms take the same arguments, including the list position i rather than the
            // counter. A new argument has to be added to both calls.
            if (sectioned)
                week.WriteSectionedScheduleXml(request.tab, document, root, meetingDate, caption, dateText, i, pageBreak);
            else
                week.WriteScheduleXml(request.tab, document, root, meetingDate, caption, dateText, i, pageBreak);
        }
        // The workbook tab follows the page break mode. On the worksheet tab each later week
        // starts a new page, and on the remaining tabs none does.
        if (request.tab == MWB::TabWorkbook)
            pageBreak = IsPageBreakAfterWeek(request.pageBreakMode, counter, count);
        else
            pageBreak = request.tab == MWB::TabWorksheet;
    }
}

// Saves the document, then has the tools library turn the saved file into HTML. The transformation
// works from the path and not from the document in memory, so the file must be complete and
// readable first.
bool SaveAndTransformReport(const tinyxml2::XMLDocument& document, const CString& xmlPath, const CString& xslPath,
                            const CString& htmlPath)
{
    // The order matters: a failed save ends the call at once, without waiting for a file that was
    // not written. False here means that no transformation was started.
    if (!SaveXmlWorkingFile(xmlPath, document) || !WaitForFileReadable(xmlPath))
        return false;
    // The caller gets the result of the transformation itself, so true requires the save, the wait
    // and this step to succeed.
    return ToolsTransformXml(TheApp().m_pToolsLibrary, xmlPath, xslPath, htmlPath);
}
