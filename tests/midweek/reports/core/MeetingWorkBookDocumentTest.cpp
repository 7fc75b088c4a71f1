// The report document of the midweek schedule: hand-written golden documents for a plain style, an
// S-140 style and personal copies, and the rules of which weeks go in and where pages break.
#include "midweek/data/DateTimeSettings.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "platform/afx/Clock.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace meeting_workbook_test {

using namespace report_test;
using week_xml_test::Normalized;

// Builds the midweek report document and compares it with golden files, then checks separately
// which weeks are written, where pages break, which style file is chosen and which date a meeting
// gets. The golden tests take a three-week request from the fixture, adjust it and the stored
// options, and pass it through BuildReduced; the rule tests read single elements or call the
// helper functions directly. Requests carry raw pointers to records owned by the fixture, so
// copies of a request share the same weeks, and a changed record affects them all.
struct Fixture
{
    ServicesTestEnvironment env;
    // Stops the clock at one moment, so that whatever the report takes from the current time is
    // the same on each run and can be compared with a golden file.
    ScopedFixedClock clock{COleDateTime(2026, 12, 15, 10, 0, 0)};
    FakeWeekServices services;
    // Declared after services, whose address it holds, so that it is destroyed before the fake it
    // refers to.
    ScopedWeekServices installed{&services};
    CScopedXmlBoolSerialization digits{"1", "0"};
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;

    Fixture()
    {
        // Dates of the slips and reports in a fixed English form, whatever the machine's locale.
        env.App().WriteProfileInt(u"Options", u"MWB_AssignmentSlipUseCustomDate", 1);
        env.App().WriteProfileString(u"Options", u"MWB_AssignmentSlipDateFormat", u"%A %#d %B");
    }

    // The number is the offset from the first week, 0 being the week of 6 January 2025. The record
    // goes to the fixture and the returned entry merely points to it, so the entry must not be
    // used after the fixture is gone.
    MidweekReportWeek Week(int weeks, const char* caption)
    {
        records.push_back(MakeWeek(weeks));
        return {CString::FromUtf8(caption), records.back().get(), Thursday(*records.back())};
    }

    MeetingWorkBookRequest ThreeWeeks()
    {
        MeetingWorkBookRequest request;
        // The elements of a braced list are evaluated from left to right, so records[0] to
        // records[2] are in the order of the weeks. The S-140 test relies on this when it changes
        // the third record.
        request.weeks = {Week(0, "January 6-12"), Week(1, "January 13-19"), Week(2, "January 20-26")};
        request.firstWeekMonday = COleDateTime(2025, 1, 6, 0, 0, 0);
        request.lastWeekSunday = COleDateTime(2025, 1, 26, 0, 0, 0);
        return request;
    }
};

// Optionally hands out the full printed text as well. It is taken before ReduceWeeks works on the
// same document, since the comparison of the head needs the text as it was built.
std::string BuildReduced(const MeetingWorkBookRequest& request, std::string* printed = nullptr)
{
    tinyxml2::XMLDocument document;
    BuildMeetingWorkBook(document, request);
    if (printed != nullptr)
        *printed = PrintedText(document);
    ReduceWeeks(document);
    return Normalized(document);
}

// The declaration and the style-sheet instruction are fixed byte for byte.
void ExpectSameHead(const std::string& printed, const std::string& golden)
{
    // The end of the second "?>" in the golden text sets the length of the comparison. A shorter
    // printed text does no harm to substr and simply compares as different.
    const std::size_t end = golden.find("?>", golden.find("?>") + 2) + 2;
    EXPECT_EQ(printed.substr(0, end), golden.substr(0, end));
}

TEST(MeetingWorkBookDocument, PlainStyleOverThreeWeeksWithAnEmptyListItem)
{
    Fixture f;
    MeetingWorkBookRequest request = f.ThreeWeeks();
    // The list now has four entries, and the second has a null record, as for a list item without
    // a week. The builder has to cope with the null pointer and still match the golden document of
    // three weeks.
    request.weeks.insert(request.weeks.begin() + 1, MidweekReportWeek{CString(u"(empty)"), nullptr, COleDateTime()});
    request.styleFileName = CString(u"Workbook.xsl");
    request.pageBreakMode = 1;

    std::string printed;
    const std::string built = BuildReduced(request, &printed);
    const std::string golden = ReadGolden("workbook-plain-three-weeks.xml");
    ExpectSameHead(printed, golden);
    EXPECT_EQ(built, Normalized(golden));
}

TEST(MeetingWorkBookDocument, S140StyleOverThreeWeeksWithAMemorialOnATuesday)
{
    Fixture f;
    SpecialEventInfo memorial;
    memorial.EventDate = COleDateTime(2025, 1, 21, 0, 0, 0);
    memorial.MidweekEventType = MWBMemorial;
    // The fake finds events by a numeric date key of year, month and day: 21 January 2025, a
    // Tuesday, is stored under 20250121.
    f.services.events[DateToKey(memorial.EventDate)] = memorial;
    f.env.App().WriteProfileString(u"Options", u"MWB_Host_Label_ENG", u"AV Host::");
    DateTimeSettings dateTime;
    dateTime.UseMeetingDate = true;
    dateTime.DateFormatString = CString(u"%#d %B");
    dateTime.TimeFormat = 0;
    dateTime.TimeDisplayMode = 0;
    // The settings are stored for the builder to read, so this has to come before BuildReduced.
    WriteDateTimeSettings(dateTime);

    MeetingWorkBookRequest request = f.ThreeWeeks();
    // The request already points at this record, so flags set now still reach the document. The
    // date on the record must equal the one under which the fake holds the event, or the Memorial
    // would not be found.
    CChristianLifeMinistryEntry& third = *f.records[2];
    third.SpecialEvent = third.Memorial = true;
    third.SpecialEventDate = memorial.EventDate;
    request.styleFileName = CString(u"Workbook-S-140-Ministry.xsl");
    request.pageBreakMode = 2;

    std::string printed;
    const std::string built = BuildReduced(request, &printed);
    const std::string golden = ReadGolden("workbook-s140-three-weeks.xml");
    ExpectSameHead(printed, golden);
    EXPECT_EQ(built, Normalized(golden));
}

TEST(MeetingWorkBookDocument, PersonalCopiesOfTwoWeeksForAForeignGroup)
{
    Fixture f;
    f.env.App().WriteProfileString(u"Options", u"MWB_Host_Label_ENG", u"AV Host::");
    SetForeignGroupLanguage(GetLanguageGroupCommand(1));
    MeetingWorkBookRequest request = f.ThreeWeeks();
    // Drops the third week from the request; its record stays in the fixture without being used.
    request.weeks.pop_back();
    request.reportLanguage = 1;
    // The request then goes out with a start date but no valid end date, a state the builder has
    // to accept.
    request.lastWeekSunday.SetStatus(COleDateTime::invalid);
    request.personalCopyNames = {CString(u"Chair"), CString(u"S1")};
    request.styleFileName = GetReportStyleFileName(MWB::TabWorkbook, true, CString(u"Workbook-S-140"), {});
    // Fatal, because the golden document belongs to this style. With no other name stored, the
    // personal style is the chosen name with "-Personal" added before the extension.
    ASSERT_EQ(request.styleFileName, CString(u"Workbook-S-140-Personal.xsl"));

    std::string printed;
    const std::string built = BuildReduced(request, &printed);
    const std::string golden = ReadGolden("workbook-personal-copies.xml");
    ExpectSameHead(printed, golden);
    EXPECT_EQ(built, Normalized(golden));
}

// Which positions get a "Meeting" and the page-break flag of each, in list order.
std::vector<std::pair<int, bool>> WrittenWeeks(const MeetingWorkBookRequest& request)
{
    tinyxml2::XMLDocument document;
    BuildMeetingWorkBook(document, request);
    std::vector<std::pair<int, bool>> weeks;
    for (const tinyxml2::XMLElement* meeting = document.RootElement()->FirstChildElement("Meeting"); meeting != nullptr;
         meeting = meeting->NextSiblingElement("Meeting"))
    {
        // A "Meeting" comes in two shapes: with child elements for position and page break, or
        // with attributes of its own. The child is tried first and the attribute serves as
        // fallback. A missing position reads as -1 and a missing flag as false, so both shapes can
        // be compared with the same lists.
        const tinyxml2::XMLElement* id = meeting->FirstChildElement("BookmarkId");
        const tinyxml2::XMLElement* pageBreak = meeting->FirstChildElement("InsertPageBreak");
        weeks.emplace_back(id ? id->IntText(-1) : meeting->IntAttribute("BookmarkId", -1),
                           pageBreak ? pageBreak->BoolText() : meeting->BoolAttribute("PageBreak"));
    }
    return weeks;
}

TEST(MeetingWorkBookDocument, WeeksAndPageBreaksFollowTheTabAndItsChoices)
{
    Fixture f;
    // Serves as an untouched base: request is copied from it and copied again later to drop flags,
    // current week and page-break mode in one step.
    MeetingWorkBookRequest five;
    for (int i = 0; i < 5; ++i)
        five.weeks.push_back(f.Week(i, "week"));
    five.styleFileName = CString(u"Workbook.xsl");
    using Weeks = std::vector<std::pair<int, bool>>;

    MeetingWorkBookRequest request = five;
    request.pageBreakMode = 2;
    // The flag sits on the week that starts a new page. Mode 2 breaks after positions 1 and 3, so
    // weeks 2 and 4 carry it, and the last week causes no break behind it.
    EXPECT_EQ(WrittenWeeks(request), (Weeks{{0, false}, {1, false}, {2, true}, {3, false}, {4, true}}));

    request.pageBreakMode = 1;
    EXPECT_EQ(WrittenWeeks(request), (Weeks{{0, false}, {1, true}, {2, true}, {3, true}, {4, true}}));

    // The editor tab shows the current week alone, even with flags; so does "Current Week".
    const std::vector<bool> flags = {true, false, true};
    // The request keeps the address of the flags, so the vector must live as long as the request
    // is used with them.
    request.weeksToInclude = &flags;
    request.currentWeek = 3;
    request.tab = MWB::TabEditor;
    // The number written is the position in the full list, not a count of the weeks written: the
    // single week keeps 3. It opens the document, so it has no break although the mode is still 1.
    EXPECT_EQ(WrittenWeeks(request), (Weeks{{3, false}}));
    request.tab = MWB::TabWorkbook;
    request.previewCurrentWeek = true;
    EXPECT_EQ(WrittenWeeks(request), (Weeks{{3, false}}));

    // Flags that cover fewer weeks than the list: the weeks beyond them go in.
    request.previewCurrentWeek = false;
    request.pageBreakMode = 0;
    // The three flags leave out position 1, and positions 3 and 4 have no flag. The remaining
    // weeks keep their numbers, which leaves a gap after 0.
    EXPECT_EQ(WrittenWeeks(request), (Weeks{{0, false}, {2, false}, {3, false}, {4, false}}));

    // Worksheet: a break before every week after the first; a week without meeting whose event is
    // on a Sunday gets no element but the next week still breaks.
    request = five;
    request.tab = MWB::TabWorksheet;
    f.records[1]->NoMeeting = true;
    // 19 January 2025 is the Sunday of the week at position 1. The record is shared with the base
    // request, so the change also holds for the checks on the Custom tab below.
    f.records[1]->SpecialEventDate = COleDateTime(2025, 1, 19, 0, 0, 0);
    // The page-break mode is back at its default here, so the breaks come from the worksheet tab
    // itself.
    EXPECT_EQ(WrittenWeeks(request), (Weeks{{0, false}, {2, true}, {3, true}, {4, true}}));

    // Custom and other tabs never break.
    request.tab = MWB::TabCustom;
    request.pageBreakMode = 1;
    // Week 1 is still without a meeting, yet five elements are expected: the Custom tab writes a
    // week that the worksheet leaves out.
    EXPECT_EQ(WrittenWeeks(request).size(), 5u);
    // On the workbook tab mode 1 put a break before this last week, so false shows that the Custom
    // tab ignores the mode.
    EXPECT_FALSE(WrittenWeeks(request)[4].second);
}

TEST(MeetingWorkBookDocument, EmptyWeekListStillHasSettingsAndLabels)
{
    Fixture f;
    MeetingWorkBookRequest request;
    // The editor tab normally shows the current week, but the list is empty, so the builder must
    // not look up a record for it.
    request.tab = MWB::TabEditor;
    request.styleFileName = CString(u"Custom--Mine.xsl");
    tinyxml2::XMLDocument document;
    BuildMeetingWorkBook(document, request);
    const tinyxml2::XMLElement* root = document.RootElement();
    // Fatal, because the root pointer is used in the checks that follow.
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->FirstChildElement()->Name(), "Settings");
    EXPECT_STREQ(root->FirstChildElement("Settings")->FirstChildElement("EditorMode")->GetText(), "1");
    EXPECT_STREQ(root->FirstChildElement()->NextSiblingElement()->Name(), "Labels");
    EXPECT_EQ(root->FirstChildElement("Meeting"), nullptr);
    // Without "S-140" in the name: the standard labels.
    EXPECT_NE(root->FirstChildElement("Labels")->FirstChildElement("TreasuresFromGodsWord"), nullptr);
    EXPECT_EQ(root->FirstChildElement("Labels")->FirstChildElement("TFGW"), nullptr);
}

TEST(MeetingWorkBookDocument, RulesOfStylesPageBreaksAndMeetingDates)
{
    ServicesTestEnvironment env;
    // "S-140" may stand anywhere in the file name, but upper and lower case count: "s-140.xsl" is
    // no S-140 style.
    for (const char16_t* name : {u"Workbook-S-140.xsl", u"My S-140 copy.xsl", u"Custom--S-140--Student-Assignments.xsl"})
        EXPECT_TRUE(IsS140Style(CString(name))) << CString(name).ToStdString();
    for (const char16_t* name : {u"Workbook.xsl", u"Worksheet.xsl", u"s-140.xsl"})
        EXPECT_FALSE(IsS140Style(CString(name))) << CString(name).ToStdString();

    struct Case
    {
        int mode, position, count;
        bool expected;
    };
    // A mode n from 1 to 4 breaks after each n-th week but not after the last one. Mode 2 at
    // position 1 is the second of five weeks and breaks; mode 4 at position 7 is the eighth week,
    // a multiple of four, but also the last of eight, so it does not. Mode 0 gives no break, nor
    // does 9 in the case tried.
    for (const Case& c : {Case{0, 0, 5, false}, Case{1, 3, 5, true}, Case{1, 4, 5, false}, Case{2, 0, 5, false},
                          Case{2, 1, 5, true}, Case{3, 2, 9, true}, Case{3, 3, 9, false}, Case{4, 3, 9, true},
                          Case{4, 7, 8, false}, Case{9, 1, 5, false}})
        EXPECT_EQ(IsPageBreakAfterWeek(c.mode, c.position, c.count), c.expected)
            << c.mode << " " << c.position << " " << c.count;

    // A style stored for the tab wins over both the chosen name and the wish for personal copies.
    // A tab without an entry, such as Custom here, takes the chosen name and adds the extension.
    const std::map<int, CString> tabStyles = {{MWB::TabWorksheet, CString(u"Worksheet RTL")}};
    EXPECT_EQ(GetReportStyleFileName(MWB::TabWorksheet, true, CString(u"Workbook-S-140"), tabStyles),
              CString(u"Worksheet RTL.xsl"));
    EXPECT_EQ(GetReportStyleFileName(MWB::TabCustom, false, CString(u"Custom--A"), tabStyles), CString(u"Custom--A.xsl"));
    // A stored template name replaces the personal style that would otherwise be derived from the
    // chosen name; the extension is still added.
    env.App().WriteProfileString(u"RORORavovu", u"PersonalCopiesTemplateXSL", u"Workbook-S-140-Personal Big");
    EXPECT_EQ(GetReportStyleFileName(MWB::TabEditor, true, CString(u"Workbook-S-140"), tabStyles),
              CString(u"Workbook-S-140-Personal Big.xsl"));

    FakeWeekServices services;
    ScopedWeekServices installed(&services);
    auto week = MakeWeek(0);
    const COleDateTime thursday = Thursday(*week);
    // Without a special event the date handed in comes back unchanged. The steps below change the
    // same record and the same fake, so their order matters.
    EXPECT_EQ(GetReportMeetingDate(*week, thursday), thursday);
    week->SpecialEvent = true;
    week->SpecialEventDate = COleDateTime(2025, 1, 7, 0, 0, 0);
    // The fake holds no event yet, so the date on the record itself is used.
    EXPECT_EQ(GetReportMeetingDate(*week, thursday), week->SpecialEventDate) << "an event missing from the database";
    SpecialEventInfo convention;
    convention.MidweekEventType = MWBVideoconferenceConvention;
    services.events[20250107] = convention;
    // A videoconference convention found under that date does not move the meeting, so the result
    // is Thursday again.
    EXPECT_EQ(GetReportMeetingDate(*week, thursday), thursday);
    SpecialEventInfo memorial;
    memorial.MidweekEventType = MWBMemorial;
    // Replaces the convention under the same key, 7 January 2025, with a Memorial.
    services.events[20250107] = memorial;
    week->Memorial = true;
    EXPECT_EQ(GetReportMeetingDate(*week, thursday), week->SpecialEventDate) << "a Memorial on a Tuesday";
    week->SpecialEventDate = COleDateTime(2025, 1, 11, 0, 0, 0);
    services.events[20250111] = memorial;
    // 11 January 2025 falls on a weekend, so this Memorial leaves the midweek meeting on its usual
    // day, unlike the one on a Tuesday above.
    EXPECT_EQ(GetReportMeetingDate(*week, thursday), thursday) << "a Memorial on a Saturday";
}

// A middle and a concluding song given as free text show as that text alone on every shipped sheet,
// through the document the editor builds and the transformation the preview runs.
TEST(MeetingWorkBookDocument, FreeTextSongsShowAloneOnEveryShippedSheet)
{
    ServicesTestEnvironment env;
    ScopedFixedClock clock{COleDateTime(2024, 12, 15, 10, 0, 0)};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir styles(QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles"));
    const QStringList sheets = styles.entryList({QStringLiteral("*.xsl")}, QDir::Files);
    // Style sheets are copied together with the CSS and XML files beside them, so the
    // transformation runs in the temporary folder, where the report and the log are written too.
    // QFile::copy refuses to overwrite, which is no obstacle in a fresh folder.
    for (const QString& name : styles.entryList({QStringLiteral("*.xsl"), QStringLiteral("*.css"), QStringLiteral("*.xml")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(styles.filePath(name), dir.filePath(name))) << name.toStdString();
    ToolsLib::CToolsLibrary library;
    library.SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));

    auto week = MakeWeek(0);
    week->CustomSongMiddle = true;
    week->CustomSongMiddleText = CString(u"Special song");
    week->CustomSongEnd = true;
    week->CustomSongEndText = CString(u"Closing hymn");
    int songSheets = 0;
    for (const QString& sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        MeetingWorkBookRequest request;
        // The tab follows from the start of the file name, "Worksheet" or "Custom"; a sheet with
        // another name is built as a workbook.
        request.tab = sheet.startsWith(u"Worksheet") ? MWB::TabWorksheet
                      : sheet.startsWith(u"Custom")  ? MWB::TabCustom
                                                     : MWB::TabWorkbook;
        request.weeks = {{CString(u"January 6-12"), week.get(), Thursday(*week)}};
        request.styleFileName = CString(sheet);
        request.firstWeekMonday = week->WeekDate;
        // Six days after the Monday of the week is its Sunday, so the report covers this one week.
        request.lastWeekSunday = week->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
        tinyxml2::XMLDocument document;
        BuildMeetingWorkBook(document, request);
        const QString xml = dir.filePath(QStringLiteral("MWE0001.XML"));
        // The same file is overwritten for each sheet. SaveFile takes a narrow string, so the path
        // is converted to the encoding the file system expects.
        ASSERT_EQ(document.SaveFile(QFile::encodeName(xml).constData()), tinyxml2::XML_SUCCESS);
        QByteArray page;
        bool ok = false;
        // The call reports through two channels, the result code and the ok flag, and both have to
        // be good before the page is examined.
        ASSERT_EQ(library.TransformXmlToPage(CString(xml), CString(dir.filePath(sheet)), page, &ok), S_OK);
        ASSERT_TRUE(ok);
        const QString text = QString::fromUtf8(page);
        // "Song 0" is what a sheet would show if it printed a number for a song given only as
        // text. This is checked before sheets without songs are skipped, so it holds for those as
        // well.
        EXPECT_FALSE(text.contains(QStringLiteral("Song 0")));
        // A sheet that shows the opening song shows the other two.
        if (!text.contains(QStringLiteral("Song 10")))
            continue;
        // Counts the sheets that reach the checks on the song texts. Without the minimum after the
        // loop the test would also pass if every sheet were skipped.
        ++songSheets;
        EXPECT_TRUE(text.contains(QStringLiteral("Special song")));
        EXPECT_TRUE(text.contains(QStringLiteral("Closing hymn")));
    }
    EXPECT_GE(songSheets, 6) << "the schedules and the worksheets show songs";
}

}  // namespace meeting_workbook_test
