/*
 * Runs the CSV imports without any dialog and checks both the weeks they change and the exact text
 * of the report. A test loads a table from a fixture or from inline text, pairs it with a mapping
 * or a list of roles, and applies it to a Schedule of consecutive weeks. Lookups go to the small
 * fake databases from Databases(), so each refusal can be traced to a rule there. Dates such as
 * 12/01/2025 depend on the user's date locale, which has to be set before the import reads them.
 * ImportReport collects errors, the changed week indexes and whether the import stopped, so
 * separate steps use separate reports.
 */
#include "midweek/import/core/CsvImports.h"

#include "midweek/import/core/ImportServices.h"
#include "midweek/import/core/ImportTexts.h"
#include "platform/kit/CsvReader.h"
#include "support/TestDates.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <memory>
#include <set>

namespace csv_imports_test {

using test_support::Day;
using Week = CChristianLifeMinistryEntry;

CString Fixture(const char* name)
{
    return CString(QStringLiteral(HALVORN_FIXTURES_DIR "/import/") + QString::fromUtf8(name));
}

// The date locale is global state. The old one is copied in the initialiser list, before the
// constructor body replaces it, and is put back even when an ASSERT leaves the test early.
class ScopedDateLocale
{
public:
    explicit ScopedDateLocale(const char* name) : m_old(GetUserDateLocale()) { SetUserDateLocale(QLocale(name)); }
    ~ScopedDateLocale() { SetUserDateLocale(m_old); }

private:
    QLocale m_old;
};

// The import works on raw pointers in list, while owned keeps the weeks alive. A Schedule must
// therefore outlive each import that is given its list.
struct Schedule
{
    std::vector<std::unique_ptr<Week>> owned;
    ImportWeekList list;

    // Weeks from Monday 6 January 2025.
    explicit Schedule(int count, const std::set<int>& unticked = {})
    {
        // Week n starts 7 * n days after 6 January, and its weekend meeting is on the Sunday: n =
        // 2 gives Monday 20 January and Sunday 26 January.
        for (int n = 0; n < count; ++n) {
            auto week = std::make_unique<Week>(true);
            week->WeekDate = Day(2025, 1, 6) + COleDateTimeSpan(7 * n, 0, 0, 0);
            week->PublicTalkInfo.MeetingDate = week->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
            // The pointer is taken before the move below empties week. It stays valid, because
            // moving a unique_ptr does not move the object it owns.
            list.weeks.push_back(week.get());
            // ticks runs parallel to weeks, so both must grow together. The default empty set
            // leaves all weeks ticked.
            list.ticks.push_back(unticked.count(n) == 0);
            owned.push_back(std::move(week));
        }
    }
    Week& operator[](int n) { return *owned[static_cast<std::size_t>(n)]; }
};

// The lambdas capture nothing, so the returned services can be copied and used after this function
// has ended.
ImportServices Databases()
{
    ImportServices s;
    s.publisherExists = [](const CString& n) { return n == CString(u"Ann") || n == CString(u"Brown, Tom"); };
    s.congregationExists = [](const CString& n) { return n == CString(u"Northside"); };
    // Sam is known only together with Northside. With a congregation that is still empty the
    // lookup fails, which makes the order of the mapped fields matter.
    s.speakerExists = [](const CString& c, const CString& n) {
        return c == CString(u"Northside") && n == CString(u"Sam");
    };
    // Talk 7 has a title below but is not assigned to Sam, which separates "not assigned" from an
    // unknown talk number.
    s.talkAssigned = [](const CString& c, const CString& n, int talk) {
        return c == CString(u"Northside") && n == CString(u"Sam") && talk == 5;
    };
    s.talkTitle = [](int talk, CString& title) {
        if (talk != 5 && talk != 7)
            return false;
        title = CString(QStringLiteral("Title %1").arg(talk));
        return true;
    };
    // The highest valid song number: 200 is refused for exceeding it, and 0 is refused as well.
    s.songCount = 151;
    // Three days after the Monday: the week of 6 January has its midweek meeting on Thursday 9
    // January.
    s.midweekMeetingDate = [](const COleDateTime& weekDate) { return weekDate + COleDateTimeSpan(3, 0, 0, 0); };
    return s;
}

// EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value. A
// mapping that does not parse fails the test, but the test runs on.
FieldMappingJson Mapping(const char* json)
{
    FieldMappingJson mapping;
    EXPECT_TRUE(ParseFieldMapping(QByteArray(json), mapping));
    return mapping;
}

// Date, Chairman, Notes, Song, Congregation, Speaker, Talk: the columns of the mapped fixture.
const char* kMapped = R"({"FieldMapping":[
 {"Field":"Date","FieldIndex":0,"IncludeField":true,"Meeting":"Midweek","MeetingIndex":0,"LinksTo":"Date","LinksToIndex":0},
 {"Field":"Chairman","FieldIndex":1,"IncludeField":true,"Meeting":"Midweek","MeetingIndex":0,"LinksTo":"Chairman","LinksToIndex":4},
 {"Field":"Notes","FieldIndex":2,"IncludeField":false},
 {"Field":"Song","FieldIndex":3,"IncludeField":true,"Meeting":"Weekend","MeetingIndex":1,"LinksTo":"Opening song number","LinksToIndex":4},
 {"Field":"Congregation","FieldIndex":4,"IncludeField":true,"Meeting":"Weekend","MeetingIndex":1,"LinksTo":"Congregation","LinksToIndex":9},
 {"Field":"Speaker","FieldIndex":5,"IncludeField":true,"Meeting":"Weekend","MeetingIndex":1,"LinksTo":"Speaker","LinksToIndex":10},
 {"Field":"Talk","FieldIndex":6,"IncludeField":true,"Meeting":"Weekend","MeetingIndex":1,"LinksTo":"Talk Number","LinksToIndex":11}]})";

TEST(MappedCsvImport, DayFirstRowsOutOfOrderAreImportedAndTheRestLoggedByLine)
{
    ScopedDateLocale dayFirst("en_GB");
    CCsvTable table;
    ImportReport report;
    ASSERT_TRUE(LoadImportCsv(Fixture("mapped-day-first.csv"), table, report));
    // Five weeks, Mondays 6 January to 3 February, so index 4 is the February week.
    Schedule schedule(5);
    schedule[3].SetChairman(CString(u"untouched"));
    ImportMappedCsv(table, Mapping(kMapped), schedule.list, Databases(), report);

    EXPECT_EQ(report.GetLog(),
              CString(u"ERROR: #6 Unable to parse the [Date] date field.\r\n"
                      u"ERROR: #4 LinksTo: [Opening song number] Value: [0] Invalid song number.\r\n"
                      u"ERROR: #4 LinksTo: [Talk Number] Value: [7] Talk number not assigned to speaker in database.\r\n"
                      u"ERROR: #7 LinksTo: [Opening song number] Value: [200] Invalid song number.\r\n"
                      u"ERROR: #5 LinksTo: [Chairman] Value: [Unknown Person] Unable to locate in database.\r\n"
                      u"ERROR: #5 LinksTo: [Opening song number] Value: [abc] Invalid song number.\r\n"
                      u"ERROR: #5 LinksTo: [Congregation] Value: [] Unable to locate in database.\r\n"
                      u"ERROR: #5 LinksTo: [Speaker] Value: [] Unable to locate in database.\r\n"
                      u"ERROR: #5 LinksTo: [Talk Number] Value: [] Unable to locate in database.\r\n"));
    // A bad field costs only that field; its row and the rows after it are still imported.
    EXPECT_FALSE(report.m_bStopped);
    // The week of 13 January had only errors; 27 January no row.
    EXPECT_EQ(report.ChangedWeeks(), (std::set<int>{0, 2, 4}));
    EXPECT_EQ(schedule[2].GetChairman(), CString(u"Brown, Tom"));
    EXPECT_EQ(schedule[2].PublicTalkInfo.WeekendSongOpen, 12);
    EXPECT_EQ(schedule[2].PublicTalkInfo.PublicTalkNumber, 5);
    // The theme is not a column of the file; it comes from talkTitle for talk 5.
    EXPECT_EQ(schedule[2].PublicTalkInfo.PublicTalkTheme, CString(u"Title 5"));
    EXPECT_EQ(schedule[0].GetChairman(), CString(u"Ann"));
    EXPECT_EQ(schedule[0].PublicTalkInfo.WeekendSongOpen, 0);  // 0 and 200 refused
    EXPECT_EQ(schedule[0].PublicTalkInfo.PublicTalkNumber, 5);  // from the row of 8 January
    EXPECT_EQ(schedule[3].GetChairman(), CString(u"untouched"));
    // The February row comes first in the file's text order; taken by date it still finds its week.
    EXPECT_EQ(schedule[4].PublicTalkInfo.WeekendSongOpen, 3);
}

TEST(MappedCsvImport, StopsWithoutADateLinkAndSkipsUntickedWeeksSilently)
{
    ScopedDateLocale dayFirst("en_GB");
    CCsvTable table;
    ASSERT_TRUE(table.LoadData("Date,Chairman\n12/01/2025,Ann\n13/01/2025,Ann\n"));
    // Two weeks, of which the second, index 1, is unticked.
    Schedule schedule(2, {1});
    {
        ImportReport report;
        // No field here links to index 0, the date, so no row could be given a week. The import
        // stops before it changes anything.
        ImportMappedCsv(table,
                        Mapping(R"({"FieldMapping":[{"Field":"Chairman","FieldIndex":1,"IncludeField":true,
                                   "MeetingIndex":0,"LinksToIndex":4}]})"),
                        schedule.list, Databases(), report);
        EXPECT_TRUE(report.m_bStopped);
        EXPECT_EQ(report.GetLog(), CString(u"ERROR: Unable to determine which Field is linked to the Date property\r\n"));
        EXPECT_TRUE(report.ChangedWeeks().empty());
    }
    ImportReport report;
    // The date is linked under the weekend meeting (MeetingIndex 1), yet it also dates the row for
    // the midweek chairman: one date link serves both meetings.
    ImportMappedCsv(table,
                    Mapping(R"({"FieldMapping":[{"Field":"Date","FieldIndex":0,"IncludeField":true,"MeetingIndex":1,"LinksToIndex":0},
                                               {"Field":"Chairman","FieldIndex":1,"IncludeField":true,"MeetingIndex":0,"LinksTo":"Chairman","LinksToIndex":4}]})"),
                    schedule.list, Databases(), report);
    // Sunday 12 January belongs to the week of Monday 6 January; the week of the 13th is not ticked.
    EXPECT_FALSE(report.HasErrors());
    EXPECT_EQ(schedule[0].GetChairman(), CString(u"Ann"));
    EXPECT_TRUE(schedule[1].GetChairman().IsEmpty());
}

TEST(MappedCsvImport, SpeakerBeforeCongregationIsCheckedAgainstAnEmptyCongregation)
{
    CCsvTable table;
    // The ISO form leaves no doubt about day and month, so this test sets no date locale.
    ASSERT_TRUE(table.LoadData("Date,Speaker,Congregation\n2025-01-06,Sam,Northside\n"));
    Schedule schedule(1);
    ImportReport report;
    // The fields are applied in the order of the mapping. Speaker comes first, so the lookup is
    // for Sam with an empty congregation and fails. Northside is stored afterwards, but the
    // speaker is not tried again. The unknown link index 42 ends in the same message instead of
    // stopping the import.
    ImportMappedCsv(table,
                    Mapping(R"({"FieldMapping":[{"Field":"Date","FieldIndex":0,"IncludeField":true,"MeetingIndex":0,"LinksToIndex":0},
                      {"Field":"Speaker","FieldIndex":1,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Speaker","LinksToIndex":10},
                      {"Field":"Congregation","FieldIndex":2,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Congregation","LinksToIndex":9},
                      {"Field":"Speaker","FieldIndex":1,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Nothing","LinksToIndex":42}]})"),
                    schedule.list, Databases(), report);
    EXPECT_EQ(report.GetLog(), CString(u"ERROR: #2 LinksTo: [Speaker] Value: [Sam] Unable to locate in database.\r\n"
                                       u"ERROR: #2 LinksTo: [Nothing] Value: [Sam] Unable to locate in database.\r\n"));
    EXPECT_EQ(schedule[0].PublicTalkInfo.PublicTalkCongregation, CString(u"Northside"));
    EXPECT_TRUE(schedule[0].PublicTalkInfo.PublicTalkSpeaker.IsEmpty());
}

TEST(MappedCsvImport, LeadingNumbers)
{
    // Leading spaces and a sign are accepted and the text after the digits is ignored, so "  +7x"
    // gives 7. The sign must touch its digits, so "- 3" fails. A number too large for an int
    // becomes INT_MAX and still counts as read.
    const struct
    {
        const char16_t* text;
        bool ok;
        int value;
    } cases[] = {{u"12", true, 12},  {u"  +7x", true, 7}, {u"-3", true, -3},         {u"", false, 0},
                 {u"abc", false, 0}, {u"- 3", false, 0},  {u"99999999999", true, INT_MAX}};
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_EQ(ParseLeadingInt(CString(c.text), value), c.ok) << CString(c.text).ToUtf8().constData();
        // The value is compared only after a success; what a failed call leaves in it is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(AssignmentListCsvImport, MonthFirstListFillsTickedRolesOfTheWeeksItNames)
{
    ScopedDateLocale monthFirst("en_US");
    CCsvTable table;
    ImportReport report;
    ASSERT_TRUE(LoadImportCsv(Fixture("assignment-list-month-first.csv"), table, report));
    AssignmentListTable list;
    ReadAssignmentListCsv(table, list, report);
    const CString fieldCount(u"The delimiter should be either a comma or a semicolon, and there should be exactly 5 "
                             u"fields per line: date, name, kind of assignment, an unused field and the class (1 main "
                             u"hall, 2 or 3 auxiliary classroom).\r\n");
    EXPECT_EQ(report.GetLog(), CString(u"ERROR: #7 ") + fieldCount + CString(u"ERROR: #9 ") + fieldCount);
    // Lines are gathered by week, so the size counts weeks and not lines.
    EXPECT_EQ(list.size(), 3u);  // 6, 13 and 27 January

    Schedule schedule(4);
    // Only the first week has a teaching part. The same kind of assignment therefore lands in
    // different places in weeks 0 and 3.
    schedule[0].TeachingIncluded = true;
    // Each week starts with old values, so that the checks can tell a cleared entry from one that
    // was left alone.
    for (int n = 0; n < 4; ++n) {
        schedule[n].SetChairman(CString(u"old chairman"));
        // This name is read back below as Names.GetAt(2).
        schedule[n].SetTreasures2Name(CString(u"old gems"));
        schedule[n].SetPrayerOpen(CString(u"old prayer"));
        schedule[n].SetBibleReadingStudentName(0, CString(u"old reader"));
        schedule[n].SetStudentName(0, 1, CString(u"old student"));
        schedule[n].AuxClass1 = true;
    }
    std::vector<bool> roles(14, true);
    // A fresh report, so the changed weeks are not mixed with the errors from reading the file.
    ImportReport applied;
    ApplyAssignmentListWeeks(list, schedule.list, roles, applied);

    // 6 January: the listed names; a ticked role the file does not give for the week is cleared.
    EXPECT_EQ(schedule[0].GetChairman(), CString(u"Ann"));
    EXPECT_TRUE(schedule[0].Names.GetAt(2).IsEmpty());
    EXPECT_TRUE(schedule[0].GetPrayerOpen().IsEmpty());
    EXPECT_TRUE(schedule[0].Students[0].GetAt(0).IsEmpty());             // the main hall has a line
    EXPECT_EQ(schedule[0].TeachingNames.GetAt(0), CString(u"Bob"));       // a week with a teaching part
    EXPECT_EQ(schedule[0].Students[0].GetAt(1), CString(u"old student")); // ... keeps student item 1
    // Class 2 in the file is Students[1], the first auxiliary classroom. The comma in the name
    // belongs to the field and does not split it.
    EXPECT_EQ(schedule[0].Students[1].GetAt(0), CString(u"Carl, Jr."));
    EXPECT_TRUE(schedule[0].AuxClass1);
    // 13 January: only a "None" chairman: the roles are cleared, the students (no class named) kept,
    // and the week has the main hall only.
    EXPECT_TRUE(schedule[1].GetChairman().IsEmpty());
    EXPECT_TRUE(schedule[1].Names.GetAt(2).IsEmpty());
    EXPECT_EQ(schedule[1].Students[0].GetAt(0), CString(u"old reader"));
    EXPECT_FALSE(schedule[1].AuxClass1);
    // 20 January is not in the file.
    EXPECT_EQ(schedule[2].GetChairman(), CString(u"old chairman"));
    // 27 January has no teaching part: "Apply1" is student item 1.
    EXPECT_EQ(schedule[3].Students[0].GetAt(1), CString(u"Gus"));
    EXPECT_EQ(applied.ChangedWeeks(), (std::set<int>{0, 1, 3}));

    // The same list again changes nothing.
    ImportReport again;
    // Runs on the weeks that were just filled. A week counts as changed only when a value really
    // differs, not because it was written to.
    ApplyAssignmentListWeeks(list, schedule.list, roles, again);
    EXPECT_TRUE(again.ChangedWeeks().empty());
}

TEST(DutyCsvImport, DutiesGoToTheMeetingOfTheirDate)
{
    CCsvTable table;
    ImportReport report;
    ASSERT_TRUE(LoadImportCsv(Fixture("duties.csv"), table, report));
    Schedule schedule(2);
    // Filled beforehand, so the check below would show if the duplicate "Audio" link wrote to the
    // cohost.
    schedule[0].VideoConferenceCohost = CString(u"kept");
    // "Video" and "Audio" name the same duty: its rows fill the host only.
    ImportDutyCsv(table,
                  Mapping(R"({"VideoInclude":true,"Video":"Zoom host","AudioInclude":true,"Audio":"Zoom host",
                              "ZoomInclude":true,"Zoom":"Sound"})"),
                  schedule.list, Databases(), report);
    EXPECT_EQ(report.GetLog(), CString(u"ERROR: #6 Unable to parse the [Date] field.\r\n"));
    // Zoom host rows fill the host and Sound rows the attendant. When a date has two rows for one
    // duty, the later one replaces the earlier.
    EXPECT_EQ(schedule[0].VideoConferenceHost, CString(u"Fay"));  // the later row of the date
    EXPECT_EQ(schedule[0].VideoConferenceCohost, CString(u"kept"));
    EXPECT_EQ(schedule[0].ZoomAttendant, CString(u"Bob"));
    // The date alone picks the meeting: one equal to the week's midweek date fills the week
    // itself, and one equal to the Sunday MeetingDate fills PublicTalkInfo.
    EXPECT_EQ(schedule[0].PublicTalkInfo.VideoConferenceHost, CString(u"Carl"));
    EXPECT_EQ(report.ChangedWeeks(), std::set<int>{0});

    ImportReport noDate;
    CCsvTable other;
    // The date column must be called "Date". With "When" instead, the import stops although the
    // row and the mapping would otherwise fit.
    ASSERT_TRUE(other.LoadData("When,TypeName,Person\n2025-01-09,Zoom host,Ann\n"));
    ImportDutyCsv(other, Mapping(R"({"VideoInclude":true,"Video":"Zoom host"})"), schedule.list, Databases(), noDate);
    EXPECT_TRUE(noDate.m_bStopped);
    EXPECT_TRUE(noDate.HasErrors());
}

TEST(CsvImportFile, AnUnreadableFileStopsTheImport)
{
    CCsvTable table;
    ImportReport report;
    // The failure shows twice: in the return value, and in the report as a stop with the file name
    // in the log.
    EXPECT_FALSE(LoadImportCsv(Fixture("no-such-file.csv"), table, report));
    EXPECT_TRUE(report.m_bStopped);
    // Find gives -1 when the text is absent, so a match at position 0 also has to count.
    EXPECT_TRUE(report.GetLog().Find(u"no-such-file.csv") >= 0);
}

}  // namespace csv_imports_test

// The program's own services look the talks up in the user's titles file: a listed talk gives the
// week its theme, an unlisted one is an invalid number.
TEST(MappedCsvImport, TheProgramsServicesLookTalksUpInTheTitles)
{
    WeekendFiles files;
    // The titles must be written before the lookup below. Only talk 5 is listed, which makes 7 the
    // unlisted number.
    files.WriteTitles("ENG", "<PublicTalk Number=\"5\" CategoryId=\"BG\">Title five</PublicTalk>");
    const ImportServices services = DefaultImportServices();
    // Stops the test if the lookup was never set, since calling an empty one would end it less
    // clearly.
    ASSERT_TRUE(services.talkTitle);
    CString title;
    EXPECT_TRUE(services.talkTitle(5, title));
    EXPECT_EQ(title, CString(u"Title five"));
    EXPECT_FALSE(services.talkTitle(7, title));
}
