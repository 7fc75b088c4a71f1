// The calendar exchange document of the midweek weeks, for Google and for Outlook.
#include "midweek/reports/core/CalendarExportDocument.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <optional>

namespace calendar_export_test {

using namespace report_test;

// Builds the calendar exchange document for Google or Outlook from a list of weeks and checks its
// settings, labels, week selection and Boolean texts, together with the small calculations for
// reminders, progress and week ranges. A test creates the fixture, changes stored options, week
// records or the request, and then calls Build, which returns the printed text and also leaves the
// XML tree for inspection. The texts for true and false are state shared by the whole process,
// which is why several tests look at them again after a build.
struct CalendarFixture
{
    ServicesTestEnvironment env;
    FakeWeekServices services;
    ScopedWeekServices installed{&services};
    // Optional so that a test can do without a scoped pair of texts; the pair stays in force as
    // long as the fixture lives.
    std::optional<CScopedXmlBoolSerialization> digits;
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;
    CalendarExportRequest request;

    // digits: the program's Boolean texts for this test only; without, the test sets them itself.
    explicit CalendarFixture(int weeks, bool withDigits = true)
    {
        if (withDigits)
            digits.emplace("1", "0");
        for (int i = 0; i < weeks; ++i)
        {
            records.push_back(MakeWeek(i));
            request.weeks.push_back({CString(u"week"), records.back().get(), Thursday(*records.back())});
        }
        // Both ends of the range are positions in the week list and belong to it: three weeks give
        // {0, 2}.
        request.range = {0, weeks - 1};
    }

    // Uses EXPECT_TRUE because the fatal ASSERT macros of GoogleTest return without a value and
    // cannot stand in a function that returns a string. A failed build is therefore reported, and
    // the test goes on.
    std::string Build(tinyxml2::XMLDocument& document)
    {
        EXPECT_TRUE(BuildCalendarDocument(document, request));
        tinyxml2::XMLPrinter printer(nullptr, false);
        document.Print(&printer);
        // The printer owns its buffer; converting to std::string copies the text before the
        // printer goes out of scope.
        return printer.CStr();
    }
};

std::vector<std::string> ChildNames(const tinyxml2::XMLElement* parent)
{
    std::vector<std::string> names;
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        names.push_back(e->Name());
    return names;
}

TEST(CalendarExportDocument, GoogleDocumentAboveTheWeeks)
{
    CalendarFixture f(3);
    f.env.App().WriteProfileString(u"Options", u"GoogleCalendarID", u"cal@example");
    // Interval 3 with unit 1 means three hours, which appear below as 180 minutes.
    f.env.App().WriteProfileInt(u"Options", u"GoogleReminderInterval", 3);
    f.env.App().WriteProfileInt(u"Options", u"GoogleReminderUnit", 1);
    f.env.App().WriteProfileString(u"Options", u"MWB_Host_Label_ENG", u"AV Host:");
    tinyxml2::XMLDocument document;
    const std::string text = f.Build(document);
    // The output starts with the three bytes of the UTF-8 byte order mark, so the XML declaration
    // begins at offset 3 and is 38 characters long.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(3, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const tinyxml2::XMLElement* root = document.RootElement();
    EXPECT_STREQ(root->Name(), "GoogleCalendarData");
    EXPECT_EQ(root->FirstAttribute(), nullptr);
    const tinyxml2::XMLElement* settings = root->FirstChildElement();
    EXPECT_STREQ(settings->Name(), "Settings");
    // The dates span whole weeks from Monday to Sunday: the first week begins on 6 January, the
    // third on 20 January, and six days later it ends on the 26th.
    EXPECT_STREQ(settings->Attribute("StartDate"), "2025-01-06");
    EXPECT_STREQ(settings->Attribute("EndDate"), "2025-01-26");
    EXPECT_EQ(ChildNames(settings), (std::vector<std::string>{"CalendarID", "SetCalendarPrivate", "SetReminder",
                                                              "ExcludeSpecialEvents", "CalendarEntryType", "Labels"}));
    EXPECT_STREQ(settings->FirstChildElement("CalendarID")->GetText(), "cal@example");
    EXPECT_STREQ(settings->FirstChildElement("SetCalendarPrivate")->GetText(), "0");
    EXPECT_STREQ(settings->FirstChildElement("SetReminder")->GetText(), "1");
    EXPECT_EQ(settings->FirstChildElement("SetReminder")->IntAttribute("ReminderMinutes"), 180);
    EXPECT_STREQ(settings->FirstChildElement("CalendarEntryType")->GetText(), "CLM_MidweekMeeting");

    std::vector<std::string> labels;
    for (const tinyxml2::XMLElement* l = settings->FirstChildElement("Labels")->FirstChildElement(); l != nullptr;
         l = l->NextSiblingElement())
        labels.push_back(std::string(l->Attribute("id")) + "=" + (l->GetText() ? l->GetText() : ""));
    // Fatal, because the fixed positions up to 37 are read below and a shorter list would be
    // indexed past its end. The positions also pin the order of the labels.
    ASSERT_EQ(labels.size(), 38u);
    EXPECT_EQ(labels[0], "IDS_TPL_MWB_GOOGLE_PRAYER=Prayer: {0}");
    EXPECT_EQ(labels[9], "IDS_TPL_MWB_GOOGLE_STUDENT={0} ({1} min.): {2} / {3}");
    // The text before the placeholder comes from the host label stored above; the colon in the
    // option is not doubled.
    EXPECT_EQ(labels[33], "IDS_TPL_MWB_GOOGLE_HOST=AV Host: {0}");
    EXPECT_EQ(labels[35], "IDS_TPL_MWB_GOOGLE_ZOOM_ATTENDANT=Zoom Attendant: {0}");
    EXPECT_EQ(labels[37], "IDS_TPL_KVDX_OUTLOOK_SPEAKER=Speaker: {0}");

    // The weeks follow "Settings", one entry per week.
    EXPECT_GE(ChildNames(root).size(), 4u);
}

TEST(CalendarExportDocument, OutlookBooleansAndWeekendLabels)
{
    CalendarFixture f(2);
    f.request.outlook = true;
    f.env.App().WriteProfileInt(u"Options", u"Outlook_CreateWeekendMeetingEvents", 1);
    // The stored number goes into "SetReminder" as it is, not as a Boolean: 7 stays "7". No
    // interval or unit is stored here, and the minutes come out as 1440, one day.
    f.env.App().WriteProfileInt(u"Options", u"Outlook_SetReminder", 7);
    f.env.App().WriteProfileString(u"Options", u"Outlook_CalendarID", u"mine");
    // With a foreign group chosen the calendar id stored above is not used. No id is stored for
    // the group, so the element is written with empty text.
    SetForeignGroupLanguage(GetLanguageGroupCommand(1));
    tinyxml2::XMLDocument document;
    const std::string text = f.Build(document);
    const tinyxml2::XMLElement* root = document.RootElement();
    EXPECT_STREQ(root->Name(), "MWBCalendarData");
    std::vector<std::string> attributes;
    for (const tinyxml2::XMLAttribute* a = root->FirstAttribute(); a != nullptr; a = a->Next())
        attributes.push_back(a->Name());
    EXPECT_EQ(attributes, (std::vector<std::string>{"xmlns:xsi", "xmlns:xsd", "xmlns"}));
    EXPECT_STREQ(root->Attribute("xmlns:xsi"), "http://www.w3.org/2001/XMLSchema-instance");
    const tinyxml2::XMLElement* settings = root->FirstChildElement("Settings");
    EXPECT_STREQ(settings->FirstChildElement("CalendarID")->GetText(), "") << "the foreign group's id, empty";
    EXPECT_STREQ(settings->FirstChildElement("SetCalendarPrivate")->GetText(), "false");
    EXPECT_STREQ(settings->FirstChildElement("SetReminder")->GetText(), "7");
    EXPECT_EQ(settings->FirstChildElement("SetReminder")->IntAttribute("ReminderMinutes"), 1440);
    int labels = 0;
    for (const tinyxml2::XMLElement* l = settings->FirstChildElement("Labels")->FirstChildElement(); l != nullptr;
         l = l->NextSiblingElement())
        ++labels;
    // The Google document without weekend events has 38 labels; with Outlook and its weekend
    // events switched on there are 14 more.
    EXPECT_EQ(labels, 52);
    // Booleans of the weeks read true/false as well; afterwards the program's texts are back.
    EXPECT_EQ(text.find(">0<"), std::string::npos);
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "1");
}

// Start-up sets the program's Boolean texts; an Outlook export switches to true/false for its own
// document only, and every report written afterwards says 1 and 0 again.
TEST(CalendarExportDocument, ReportsAfterAnOutlookExportKeepTheProgramsBooleans)
{
    // Declared first and so destroyed last: it encloses the change made by UseProgramXmlBooleans
    // below and keeps that change from reaching other tests.
    const CScopedXmlBoolSerialization processDefaults("true", "false");
    CalendarFixture f(2, false);
    // Has to follow the scoped pair above. In the opposite order "true" and "false" would be in
    // force, and the report would not say 1.
    UseProgramXmlBooleans();
    f.request.outlook = true;
    tinyxml2::XMLDocument calendar;
    // Shows that the Outlook export really switched the texts; without this the checks on the
    // report could pass although no switch had taken place.
    EXPECT_NE(f.Build(calendar).find(">false<"), std::string::npos);

    MeetingWorkBookRequest request;
    request.tab = MWB::TabEditor;
    request.styleFileName = CString(u"Custom--Mine.xsl");
    tinyxml2::XMLDocument report;
    BuildMeetingWorkBook(report, request);
    const tinyxml2::XMLElement* settings = report.RootElement()->FirstChildElement("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->FirstChildElement("EditorMode")->GetText(), "1");
    // A second export in a row changes nothing of that.
    f.request.outlook = false;
    tinyxml2::XMLDocument google;
    EXPECT_EQ(f.Build(google).find(">true<"), std::string::npos);
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "1");
}

TEST(CalendarExportDocument, WeeksThatGoOutAndABadRange)
{
    CalendarFixture f(4);
    f.env.App().WriteProfileInt(u"Options", u"GoogleEventExcludeSpecialSMR", 1);
    f.records[1]->SpecialEvent = true;
    // 15 January 2025 lies in the week that begins on the 13th, which is the record at position 1
    // and the first week of the range below.
    f.records[1]->SpecialEventDate = COleDateTime(2025, 1, 15, 0, 0, 0);
    f.request.range = {1, 3};
    tinyxml2::XMLDocument document;
    f.Build(document);
    const std::vector<std::string> children = ChildNames(document.RootElement());
    // Counts the children of a second document over the same range, made from fresh records
    // without a special event. The comparison then needs no fixed number of elements for a week.
    const std::size_t withAllWeeks = [&] {
        CalendarFixture all(4);
        all.request.range = {1, 3};
        tinyxml2::XMLDocument full;
        all.Build(full);
        return ChildNames(full.RootElement()).size();
    }();
    EXPECT_LT(children.size(), withAllWeeks) << "the week with a special event is left out";

    // A range whose end has no week record builds nothing and leaves the booleans alone.
    f.request.outlook = true;
    f.request.range = {0, 7};
    tinyxml2::XMLDocument nothing;
    EXPECT_FALSE(BuildCalendarDocument(nothing, f.request));
    EXPECT_EQ(nothing.FirstChild(), nullptr);
    // The request asks for Outlook, so texts that had been switched and not restored would read
    // "true" here.
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "1");
}

// Each calendar follows its own "exclude special events" choice, and the weekend event takes the
// location of the calendar it is written for.
TEST(CalendarExportDocument, EachCalendarItsOwnExclusionAndLocation)
{
    // Builds four weeks with a special event in the second and returns the number of elements
    // below the root. "Settings" is counted each time, so a difference between two results comes
    // from the weeks.
    const auto weeks = [](bool outlook, int googleExcludes, int outlookExcludes) {
        CalendarFixture f(4);
        f.env.App().WriteProfileInt(u"Options", u"GoogleEventExcludeSpecialSMR", googleExcludes);
        f.env.App().WriteProfileInt(u"Options", u"Outlook_ExcludeSpecialEventsMWB", outlookExcludes);
        f.records[1]->SpecialEvent = true;
        f.records[1]->SpecialEventDate = COleDateTime(2025, 1, 15, 0, 0, 0);
        f.request.range = {0, 3};
        f.request.outlook = outlook;
        tinyxml2::XMLDocument document;
        f.Build(document);
        return ChildNames(document.RootElement()).size();
    };
    // The two options are set opposite to each other in both builds. A mix-up of Google's and
    // Outlook's option would turn the comparison round.
    EXPECT_LT(weeks(true, 0, 1), weeks(true, 1, 0)) << "Outlook follows its own option, not Google's";
    EXPECT_LT(weeks(false, 1, 0), weeks(false, 0, 1));

    CalendarFixture f(1);
    f.env.App().WriteProfileString(u"Options", u"Outlook_DefaultLocation", u"Outlook Hall");
    f.env.App().WriteProfileString(u"Options", u"GoogleEventLocation", u"Google Hall");
    f.env.App().WriteProfileInt(u"Options", u"GoogleCreateWeekendMeetingEvents", 1);
    f.env.App().WriteProfileInt(u"Options", u"Outlook_CreateWeekendMeetingEvents", 1);
    f.request.range = {0, 0};
    // One fixture serves both builds, with both locations stored and weekend events on for both
    // calendars, so the outlook flag is the one thing that decides between them.
    for (const bool outlook : {false, true})
    {
        f.request.outlook = outlook;
        tinyxml2::XMLDocument document;
        const std::string xml = f.Build(document);
        EXPECT_NE(xml.find(outlook ? "<Location>Outlook Hall</Location>" : "<Location>Google Hall</Location>"),
                  std::string::npos)
            << xml;
        // The other calendar's location must be absent from the whole document, not just from the
        // element checked above.
        EXPECT_EQ(xml.find(outlook ? "Google Hall" : "Outlook Hall"), std::string::npos) << xml;
    }
}

TEST(CalendarExportDocument, RemindersProgressAndRuns)
{
    struct Minutes
    {
        int interval, unit, expected;
    };
    // The units 0 to 3 are minutes, hours, days and weeks: 2 with unit 3 is 2 * 7 * 1440 = 20160.
    // A unit outside that range, such as 4 or -1, gives one day whatever the interval.
    for (const Minutes& m : {Minutes{3, 0, 3}, Minutes{3, 1, 180}, Minutes{1, 2, 1440}, Minutes{2, 3, 20160},
                             Minutes{3, 4, 1440}, Minutes{5, -1, 1440}})
        EXPECT_EQ(CalendarReminderMinutes(m.interval, m.unit), m.expected) << m.interval << " " << m.unit;

    EXPECT_EQ(CalendarProgressPercent(9, 0), 10);
    EXPECT_EQ(CalendarProgressPercent(9, 8), 90);
    // The expected values fit 90 divided by the number of weeks in whole numbers, times the
    // position plus one. For 9 weeks a step is 10, so position 5 gives 60; for 20 weeks a step is
    // 4, so the last position gives 80 and not 90.
    EXPECT_EQ(CalendarProgressPercent(20, 19), 80);
    EXPECT_EQ(CalendarProgressPercent(9, 5), 60);

    std::vector<CalendarWeekRange> ranges;
    // Captures ranges by reference, so each call sees its present content. Standard pairs can be
    // compared and printed by GoogleTest without operators for CalendarWeekRange.
    auto pairs = [&ranges] {
        std::vector<std::pair<int, int>> out;
        for (const CalendarWeekRange& r : ranges)
            out.emplace_back(r.first, r.last);
        return out;
    };
    // Each unbroken run of chosen weeks becomes one range with both ends included, and the return
    // value is the number of runs: positions 0 to 2 and 5 to 6 give 2.
    EXPECT_EQ(GetSelectedWeekRanges({true, true, true, false, false, true, true, false, false, false}, ranges), 2);
    EXPECT_EQ(pairs(), (std::vector<std::pair<int, int>>{{0, 2}, {5, 6}}));
    // The vector is reused, so it is emptied before the next call and the pairs compared belong to
    // that call alone.
    ranges.clear();
    // A run that reaches the end of the list has no unchosen week after it to close it; it must
    // still be reported, here as {0, 9}.
    EXPECT_EQ(GetSelectedWeekRanges(std::vector<bool>(10, true), ranges), 1);
    EXPECT_EQ(pairs(), (std::vector<std::pair<int, int>>{{0, 9}}));
    ranges.clear();
    EXPECT_EQ(GetSelectedWeekRanges({false, false, true}, ranges), 1);
    EXPECT_EQ(pairs(), (std::vector<std::pair<int, int>>{{2, 2}}));
    ranges.clear();
    EXPECT_EQ(GetSelectedWeekRanges({false, false}, ranges), 0);
}

}  // namespace calendar_export_test
