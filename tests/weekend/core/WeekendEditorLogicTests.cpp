// The weekend meeting editor's window-free side: the role histories read from the assignment
// history file, the history pane's rows, the talk histories of congregations and speakers, the
// control states, the pane's focus rules, the theme list and the editor's profile values.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsXml.h"
#include "weekend/core/WeekendMeetingRules.h"
#include "weekend/core/WeekendMeetingSwaps.h"
#include "weekend/core/WeekendMeetingTalkHistory.h"
#include "weekend/core/WeekendOptions.h"
#include "weekend/core/WeekendRoleHistory.h"

#include "support/TestDates.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <memory>

namespace {

using test_support::Day;

// The publisher check handed to the history functions. It accepts exactly these three names, so a
// name such as Stranger or Visitor tests that people outside the congregation's list leave no
// entry.
bool KnownPublisher(const CString& name)
{
    return name == CString(u"Adam") || name == CString(u"Ben") || name == CString(u"Carl");
}

// Turns dates into whole numbers of the form yyyymmdd, so 20 December 2026 becomes 20261220. The
// order is kept, so a comparison of two key lists also checks the order in which dates were
// stored.
std::vector<int> Keys(const std::vector<COleDateTime>& dates)
{
    std::vector<int> keys;
    for (const COleDateTime& date : dates)
        keys.push_back(DateToKey(date));
    return keys;
}

// One fragment of a week's XML and what one role should get out of it. The test puts the fragment
// inside a PublicTalkInfo element before parsing it.
struct FileRoleCase
{
    const char* name;
    const char* xml;
    int role;
    // 0 puts the meeting on Sunday and 6 on Saturday; the date stored in the history depends on
    // it.
    int weekendDay;
    // Publisher name to date keys. An empty map means the role must collect nobody from the
    // fragment.
    std::map<CString, std::vector<int>> expected;
};

// The function gets the week's Monday and works out the meeting day itself. From Monday 14
// December 2026, weekend day 0 gives Sunday the 20th (six days on) and weekend day 6 gives
// Saturday the 19th (five days on).
TEST(WeekendRoleHistoryFile, EachRoleReadsItsElementUnderTheWeekendDay)
{
    // Two sources exist for role 12. When AwayTalks is present its speakers count and AwaySpeaker1
    // is ignored, which is why Carl is missing from that case; without AwayTalks the numbered
    // elements are read. Roles 11 and 15 yield nothing even though their fragments hold a known
    // publisher.
    const FileRoleCase cases[] = {
        {"chairman on Sunday", "<PublicTalkChairman>Adam</PublicTalkChairman>", 0, 0, {{u"Adam", {20261220}}}},
        {"chairman on Saturday", "<PublicTalkChairman>Adam</PublicTalkChairman>", 0, 6, {{u"Adam", {20261219}}}},
        {"hospitality", "<PublicTalkHospitality>Ben</PublicTalkHospitality>", 13, 0, {{u"Ben", {20261220}}}},
        {"not a publisher", "<PublicTalkChairman>Stranger</PublicTalkChairman>", 0, 0, {}},
        {"empty element", "<PrayerOpen/>", 8, 0, {}},
        {"away talks", "<AwayTalks><AwayTalk><Speaker>Adam</Speaker></AwayTalk><AwayTalk><Speaker>Ben</Speaker>"
                       "</AwayTalk></AwayTalks><AwaySpeaker1>Carl</AwaySpeaker1>",
         12, 0, {{u"Adam", {20261220}}, {u"Ben", {20261220}}}},
        {"older away speakers", "<AwaySpeaker1>Carl</AwaySpeaker1><AwaySpeaker2>Ben</AwaySpeaker2>", 12, 0,
         {{u"Ben", {20261220}}, {u"Carl", {20261220}}}},
        {"speaker has no role history", "<PublicTalkSpeaker>Adam</PublicTalkSpeaker>", 11, 0, {}},
        {"unknown role", "<PublicTalkChairman>Adam</PublicTalkChairman>", 15, 0, {}},
    };
    for (const FileRoleCase& c : cases) {
        tinyxml2::XMLDocument document;
        // An assertion rather than an expectation, because a failed parse would leave no usable
        // root element for the call below.
        ASSERT_EQ(document.Parse((std::string("<PublicTalkInfo>") + c.xml + "</PublicTalkInfo>").c_str()),
                  tinyxml2::XML_SUCCESS);
        // A fresh history for each case, since the function adds to what it is given and dates
        // from an earlier case would otherwise show up here.
        WeekendRoleHistory history;
        AddWeekendRoleHistory(document.RootElement(), history, c.role, Day(2026, 12, 14), c.weekendDay, KnownPublisher);
        std::map<CString, std::vector<int>> got;
        // Indexing creates an empty entry when the role collected nobody, so the loop simply runs
        // zero times and the result matches an empty expected map.
        for (const auto& [name, dates] : history[c.role])
            got[name] = Keys(dates);
        EXPECT_EQ(got, c.expected) << c.name;
        // Catches a name filed under the wrong role number. An entry for another role may exist as
        // long as it holds no people.
        for (const auto& [role, people] : history)
            EXPECT_TRUE(role == c.role || people.empty()) << c.name << ": nothing under another role";
    }
}

// The same element is added under two Mondays: 30 November gives Sunday 6 December and 7 December
// gives Sunday 13 December. Both dates must end up in Ben's one list, in call order.
TEST(WeekendRoleHistoryFile, LaterWeeksAppendToThePersonsDates)
{
    tinyxml2::XMLDocument document;
    document.Parse("<PublicTalkInfo><WatchtowerReader>Ben</WatchtowerReader></PublicTalkInfo>");
    WeekendRoleHistory history;
    AddWeekendRoleHistory(document.RootElement(), history, 6, Day(2026, 11, 30), 0, KnownPublisher);
    AddWeekendRoleHistory(document.RootElement(), history, 6, Day(2026, 12, 7), 0, KnownPublisher);
    // A week without the element passes a null pointer. It must be accepted and add nothing, so 20
    // December does not appear in the result.
    AddWeekendRoleHistory(nullptr, history, 6, Day(2026, 12, 14), 0, KnownPublisher);
    EXPECT_EQ(Keys(history[6][u"Ben"]), (std::vector<int>{20261206, 20261213}));
}

// The pane: file history, earlier and later weeks of the open schedule.
class WeekendHistoryPaneRows : public ::testing::Test
{
protected:
    // Everything is filed under role 0, and each person covers a different mix of sources: Adam is
    // in the file alone, Ben in the file and an earlier week, Carl in the file and a later week,
    // Dan in earlier weeks alone and Eli in a later week alone.
    void SetUp() override
    {
        file[0][u"Adam"] = {Day(2026, 3, 1), Day(2026, 6, 7)};
        file[0][u"Ben"] = {Day(2026, 2, 1)};
        file[0][u"Carl"] = {Day(2026, 1, 4)};
        earlier[0][u"Ben"] = {Day(2026, 11, 1)};
        earlier[0][u"Dan"] = {Day(2026, 10, 4), Day(2026, 10, 25)};
        later[0][u"Carl"] = {Day(2027, 1, 10)};
        later[0][u"Eli"] = {Day(2027, 1, 17)};
    }
    // The three sources stay in separate maps of role to name to dates, because a row's date, mark
    // and bold type depend on which source a person was found in.
    WeekendRoleHistory file;
    WeekendRoleHistory earlier;
    WeekendRoleHistory later;
};

// A row shows the latest date from the file and the earlier weeks, and rows run from the oldest
// such date to the newest. A later week changes the mark but not the date: Carl keeps 4 January
// 2026 although he is also assigned on 10 January 2027.
TEST_F(WeekendHistoryPaneRows, LatestDateAndLookupMarksInDateOrder)
{
    const std::vector<WeekendHistoryRow> rows = BuildRoleHistoryRows(0, file, earlier, later);
    // The size must hold before the loop below, which uses the row's index to read the four
    // expected entries.
    ASSERT_EQ(rows.size(), 4u) << "Eli only has a later week: no row";
    struct Expected
    {
        const char16_t* name;
        int key;
        // 0 when the file has nothing for the person, 1 when it has, and 2 when a later week has
        // the person as well. In these rows bold goes together with 2.
        int image;
        bool bold;
    };
    const Expected expected[] = {
        {u"Carl", 20260104, 2, true},   // a later week has him too
        {u"Adam", 20260607, 1, false},  // the last of his file dates
        {u"Dan", 20261025, 0, false},   // earlier weeks only: no lookup cell
        {u"Ben", 20261101, 1, false},   // the earlier week is more recent than the file
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Name, CString(expected[i].name)) << i;
        EXPECT_TRUE(rows[i].HasDate);
        EXPECT_EQ(DateToKey(rows[i].Date), expected[i].key) << i;
        EXPECT_EQ(rows[i].LookupImage, expected[i].image) << i;
        EXPECT_EQ(rows[i].Bold, expected[i].bold) << i;
    }
    EXPECT_TRUE(BuildRoleHistoryRows(5, file, earlier, later).empty()) << "a role nobody had";
}

// Unlike the row's single date, the lookup does include later weeks, so Carl gets both 4 January
// 2026 and 10 January 2027. An unknown name gives an empty list rather than an error.
TEST_F(WeekendHistoryPaneRows, LookupListsEveryDateFileThenEarlierThenLater)
{
    EXPECT_EQ(Keys(RoleLookupDates(0, u"Carl", file, earlier, later)), (std::vector<int>{20260104, 20270110}));
    EXPECT_EQ(Keys(RoleLookupDates(0, u"Dan", file, earlier, later)), (std::vector<int>{20261004, 20261025}));
    EXPECT_TRUE(RoleLookupDates(0, u"Nobody", file, earlier, later).empty());
}

// The flag before the publisher check picks the target map: false files the date under the earlier
// weeks, true under the later ones. The date is stored as given, whereas AddWeekendRoleHistory
// derives it from the week's Monday.
TEST(WeekendHistoryPane, ScheduleWeeksKeepOnlyPublishersAndSplitByPosition)
{
    WeekendRoleHistory earlier;
    WeekendRoleHistory later;
    AddScheduleAssignmentHistory(earlier, later, u"Adam", Day(2026, 12, 6), 0, false, KnownPublisher);
    AddScheduleAssignmentHistory(earlier, later, u"Adam", Day(2027, 1, 3), 0, true, KnownPublisher);
    AddScheduleAssignmentHistory(earlier, later, u"Visitor", Day(2026, 12, 6), 0, false, KnownPublisher);
    AddScheduleAssignmentHistory(earlier, later, CString(), Day(2026, 12, 6), 0, false, KnownPublisher);
    EXPECT_EQ(Keys(earlier[0][u"Adam"]), std::vector<int>{20261206});
    EXPECT_EQ(Keys(later[0][u"Adam"]), std::vector<int>{20270103});
    // Counts the names, not the dates: neither the visitor nor the empty name may leave even an
    // empty entry beside Adam.
    EXPECT_EQ(earlier[0].size(), 1u);
}

// A row takes its date from the last talk that is not marked as later. South therefore shows 1
// February 2026 and not 7 February 2027, and sorts ahead of North with 3 May 2026. East has later
// talks alone and West has none, so both rows lack a date.
TEST(WeekendHistoryPane, TalkHistoryRows)
{
    WeekendTalkHistory history;
    // Each entry is a date, a text, the talk number and the flag for a later week. The talks of
    // one name are listed in date order.
    history[u"North"] = {{Day(2026, 1, 4), u"A", 1, false}, {Day(2026, 5, 3), u"B", 2, false}};
    history[u"South"] = {{Day(2026, 2, 1), u"C", 3, false}, {Day(2027, 2, 7), u"D", 4, true}};
    history[u"East"] = {{Day(2027, 3, 7), u"E", 5, true}};
    history[u"West"] = {};
    const std::vector<WeekendHistoryRow> rows = BuildTalkHistoryRows(history);
    ASSERT_EQ(rows.size(), 4u);
    // Names without a date sort first.
    std::map<CString, const WeekendHistoryRow*> byName;
    // The map points into rows, which is constant and outlives it, so the pointers stay valid.
    // Looking rows up by name avoids relying on the order of the two undated ones.
    for (const WeekendHistoryRow& row : rows)
        byName[row.Name] = &row;
    // East and West may come in either order; the test fixes just that both undated rows precede
    // the dated ones.
    EXPECT_FALSE(rows[0].HasDate);
    EXPECT_FALSE(rows[1].HasDate);
    EXPECT_EQ(rows[2].Name, CString(u"South"));
    EXPECT_EQ(rows[3].Name, CString(u"North"));
    EXPECT_EQ(DateToKey(byName[u"North"]->Date), 20260503);
    EXPECT_EQ(byName[u"North"]->LookupImage, 1);
    EXPECT_EQ(DateToKey(byName[u"South"]->Date), 20260201) << "the last talk before the later weeks";
    EXPECT_EQ(byName[u"South"]->LookupImage, 2);
    EXPECT_TRUE(byName[u"South"]->Bold);
    EXPECT_EQ(byName[u"East"]->LookupImage, 2) << "all later: marked, but no date";
    EXPECT_EQ(byName[u"West"]->LookupImage, 0);
}

// Role numbers outside the known range, here 15 and -1, fall back to the title string 180 instead
// of failing.
TEST(WeekendHistoryPane, RoleTitlesAndFields)
{
    EXPECT_EQ(WeekendRoleTitleString(0), 4032u);
    EXPECT_EQ(WeekendRoleTitleString(12), 1823u);
    EXPECT_EQ(WeekendRoleTitleString(14), 4103u);
    EXPECT_EQ(WeekendRoleTitleString(15), 180u);
    EXPECT_EQ(WeekendRoleTitleString(-1), 180u);
    PublicTalkInfo record;
    // Addresses are compared, not values: the returned pointer must lead into the very record
    // passed in, so that writing through it changes that record.
    EXPECT_EQ(WeekendRoleField(record, 8), &record.PrayerOpen);
    EXPECT_EQ(WeekendRoleField(record, 3), &record.ZoomAttendant);
    // Away talks have a title but no single name field in the record, so callers must be ready for
    // a null pointer.
    EXPECT_EQ(WeekendRoleField(record, 12), nullptr);
    EXPECT_EQ(WeekendRoleOfControl(2142), 9);
    EXPECT_EQ(WeekendRoleOfControl(6461), 11);
    // A control that belongs to no role gives -1, which must not be used as a role number.
    EXPECT_EQ(WeekendRoleOfControl(34336), -1);
}

// Congregation and speaker talk histories.
class WeekendTalkHistories : public ::testing::Test
{
protected:
    // Sets up one schedule week with its meeting on the Sunday, six days after the given Monday. A
    // week of 7 December 2026 thus meets on the 13th, and it is this meeting date that is compared
    // with the history file.
    static void Fill(CChristianLifeMinistryEntry& week, const COleDateTime& monday, const char16_t* congregation,
                     const char16_t* speaker, int number)
    {
        week.WeekDate = monday;
        week.PublicTalkInfo.MeetingDate = monday + COleDateTimeSpan(6, 0, 0, 0);
        week.PublicTalkInfo.PublicTalkCongregation = congregation;
        week.PublicTalkInfo.PublicTalkSpeaker = speaker;
        week.PublicTalkInfo.PublicTalkNumber = number;
    }
};

// The schedule's meetings run from 13 to 27 December 2026. File entries before that span come
// ahead of the schedule's talks and entries after it follow them, while an entry within it is
// dropped, so the file's talk 6 on 13 December gives way to the schedule's talk 10.
TEST_F(WeekendTalkHistories, ScheduleWeeksAndHistoryOutsideTheirRange)
{
    CChristianLifeMinistryEntry weeks[3];
    Fill(weeks[0], Day(2026, 12, 7), u"North", u"Ann", 10);
    Fill(weeks[1], Day(2026, 12, 14), u"Home", u"Zed", 11);
    Fill(weeks[2], Day(2026, 12, 21), u"North", u"Bob", 12);
    // A missing week is allowed in the list and still takes up a position, which is why the Home
    // week is at position 2 and not 1.
    std::vector<const CChristianLifeMinistryEntry*> list{&weeks[0], nullptr, &weeks[1], &weeks[2]};
    tinyxml2::XMLDocument history;
    const char* xml =
        "<AssignmentHistory>"
        "<W><PublicTalkInfo><PublicTalkCongregation>North</PublicTalkCongregation><PublicTalkSpeaker>Ann"
        "</PublicTalkSpeaker><PublicTalkNumber>5</PublicTalkNumber><MeetingDate>2026-06-07</MeetingDate></PublicTalkInfo></W>"
        // Inside the schedule's weeks: the schedule speaks for it.
        "<W><PublicTalkInfo><PublicTalkCongregation>North</PublicTalkCongregation><PublicTalkSpeaker>Old"
        "</PublicTalkSpeaker><PublicTalkNumber>6</PublicTalkNumber><MeetingDate>2026-12-13</MeetingDate></PublicTalkInfo></W>"
        // After the schedule: a later week.
        "<W><PublicTalkInfo><PublicTalkCongregation>North</PublicTalkCongregation><PublicTalkSpeaker>Bob"
        "</PublicTalkSpeaker><PublicTalkNumber>0</PublicTalkNumber><MeetingDate>2027-02-07</MeetingDate></PublicTalkInfo></W>"
        // A week without a date: skipped.
        "<W><PublicTalkInfo><PublicTalkCongregation>North</PublicTalkCongregation><PublicTalkSpeaker>Ann"
        "</PublicTalkSpeaker><PublicTalkNumber>7</PublicTalkNumber><MeetingDate/></PublicTalkInfo></W>"
        // Missing a child: skipped.
        "<W><PublicTalkInfo><PublicTalkCongregation>North</PublicTalkCongregation><PublicTalkNumber>8</PublicTalkNumber>"
        "<MeetingDate>2026-01-04</MeetingDate></PublicTalkInfo></W>"
        "<W><PublicTalkInfo><PublicTalkCongregation>South</PublicTalkCongregation><PublicTalkSpeaker>Sam"
        "</PublicTalkSpeaker><PublicTalkNumber>9</PublicTalkNumber><MeetingDate>2026-03-01</MeetingDate></PublicTalkInfo></W>"
        "</AssignmentHistory>";
    ASSERT_EQ(history.Parse(xml), tinyxml2::XML_SUCCESS);
    // The keys present beforehand choose whose talks are collected; the lists under them start
    // empty. A congregation or speaker without a key is passed over and gets no entry.
    WeekendTalkHistory byCongregation{{u"North", {}}, {u"South", {}}};
    WeekendTalkHistory bySpeaker{{u"Ann", {}}, {u"Bob", {}}};
    // The week being edited is the Home week (list position 2).
    BuildWeekendTalkHistory(list, 2, u"North", &history, byCongregation, bySpeaker);

    // Reduces each entry to its talk number and later flag, which is enough to identify the talks
    // and check their order.
    const auto summary = [](const std::vector<WeekendTalkHistoryEntry>& entries) {
        std::vector<std::pair<int, bool>> out;
        for (const WeekendTalkHistoryEntry& e : entries)
            out.emplace_back(e.TalkNumber, e.Later);
        return out;
    };
    // Talk 5 comes from the file in June and talk 10 from the week before the edited one. Talk 12
    // on 27 December and the file's talk of February 2027 lie after it, so both are marked later.
    // A talk number of 0 is a readable number and keeps its entry.
    EXPECT_EQ(summary(byCongregation[u"North"]),
              (std::vector<std::pair<int, bool>>{{5, false}, {10, false}, {12, true}, {0, true}}));
    EXPECT_EQ(summary(byCongregation[u"South"]), (std::vector<std::pair<int, bool>>{{9, false}}));
    // The file's talk 7 for Ann has no date to place it by, so she ends up with 5 and 10.
    EXPECT_EQ(summary(bySpeaker[u"Ann"]), (std::vector<std::pair<int, bool>>{{5, false}, {10, false}}));
    EXPECT_EQ(summary(bySpeaker[u"Bob"]), (std::vector<std::pair<int, bool>>{{12, true}, {0, true}}));
    EXPECT_EQ(byCongregation.count(u"Home"), 0u) << "only the listed congregations are collected";

    // Another congregation: its speakers' talks for North stay out of the speaker history.
    WeekendTalkHistory none{{u"North", {}}};
    WeekendTalkHistory speakers{{u"Ann", {}}};
    // The congregation argument filters the speaker history alone: Ann's talk was for North, so
    // asking for South leaves her list empty, while North's own list still gets talks 10 and 12. A
    // null history document is allowed.
    BuildWeekendTalkHistory(list, 2, u"South", nullptr, none, speakers);
    EXPECT_TRUE(speakers[u"Ann"].empty());
    EXPECT_EQ(none[u"North"].size(), 2u) << "without a history file: the schedule's weeks alone";
}

// One bad week must cost no more than itself: its neighbours are still read, and the returned list
// holds one message that quotes the value which could not be read.
TEST_F(WeekendTalkHistories, AWeekWhoseNumberOrDateDoesNotReadIsLeftOutAndNamed)
{
    std::vector<CChristianLifeMinistryEntry> weeks(1);
    Fill(weeks[0], Day(2026, 12, 7), u"North", u"Ann", 10);
    std::vector<const CChristianLifeMinistryEntry*> list{&weeks[0]};
    // Builds one history week for North and Ann in which just the number and the date vary, so
    // nothing else can be the cause of a rejection.
    const auto week = [](const char* number, const char* date) {
        return std::string("<W><PublicTalkInfo><PublicTalkCongregation>North</PublicTalkCongregation>"
                           "<PublicTalkSpeaker>Ann</PublicTalkSpeaker><PublicTalkNumber>") +
               number + "</PublicTalkNumber><MeetingDate>" + date + "</MeetingDate></PublicTalkInfo></W>";
    };
    // The first three cases spoil the number and keep a good date. A number that merely starts
    // with digits, such as 12a, is refused as a whole and not read as 12. The last two keep the
    // number 5 and spoil the date, once by its form and once by a day that February does not have.
    const std::pair<const char*, const char*> cases[] = {
        {"x", "2026-06-07"}, {"12a", "2026-06-07"}, {"0x10", "2026-06-07"}, {"5", "05/03/2026"}, {"5", "2026-02-30"},
    };
    for (const auto& [number, date] : cases) {
        SCOPED_TRACE(std::string(number) + " " + date);
        // Good weeks before and after it are shown.
        const std::string xml = "<AssignmentHistory>" + week("4", "2026-05-03") + week(number, date) +
                                week("6", "2026-06-14") + "</AssignmentHistory>";
        tinyxml2::XMLDocument history;
        ASSERT_EQ(history.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        WeekendTalkHistory byCongregation{{u"North", {}}};
        WeekendTalkHistory bySpeaker{{u"Ann", {}}};
        const QStringList unreadable = BuildWeekendTalkHistory(list, 0, u"North", &history, byCongregation, bySpeaker);
        ASSERT_EQ(unreadable.size(), 1);
        // The number 5 occurs just in the cases with a bad date, so it tells which of the two
        // values the message has to quote.
        const QString value = QString::fromUtf8(std::string(number) == "5" ? date : number);
        EXPECT_TRUE(unreadable[0].contains(QStringLiteral("\"%1\"").arg(value))) << unreadable[0].toStdString();
        // The bad week would have been the second entry. Without it the file's talks 4 and 6 are
        // followed directly by the schedule's talk 10.
        ASSERT_EQ(byCongregation[u"North"].size(), 3u) << "the history's two readable weeks and the schedule's";
        EXPECT_EQ(byCongregation[u"North"][0].TalkNumber, 4);
        EXPECT_EQ(byCongregation[u"North"][1].TalkNumber, 6);
        EXPECT_EQ(byCongregation[u"North"][2].TalkNumber, 10);
        EXPECT_EQ(bySpeaker[u"Ann"].size(), 3u);
    }
}

// Dates must be written as year, month and day with hyphens. A time after a T or a space is
// ignored, so 2026-12-20T10:00:00 gives 20261220. The right form is not enough: month 13 and 30
// February are refused too.
TEST(WeekendTalkHistoryDates, OnlyTheWrittenFormIsRead)
{
    struct Case
    {
        const char16_t* text;
        int key;  // 0: not a date
    };
    const Case cases[] = {
        {u"2026-12-20", 20261220}, {u"2026-12-20T10:00:00", 20261220}, {u"2026-12-20 10:00", 20261220},
        {u"20/12/2026", 0},        {u"12/20/2026", 0},                 {u"2026-13-01", 0},
        {u"2026-02-30", 0},        {u"", 0},                          {u"garbage", 0},
    };
    for (const Case& c : cases) {
        const COleDateTime date = ParseHistoryMeetingDate(c.text);
        // A rejected date is recognised by its status, so it has no key to compare.
        if (c.key == 0)
            EXPECT_NE(date.GetStatus(), COleDateTime::valid) << CString(c.text).ToQString().toStdString();
        else
            EXPECT_EQ(DateToKey(date), c.key) << CString(c.text).ToQString().toStdString();
    }
}

// The states depend on the inputs alone, including the current time, which is passed in as Now.
// That lets the test fix the clock at 16 December 2026, 9:00, with the meeting four days ahead.
TEST(WeekendControlStates, FollowTheInputs)
{
    WeekendControlInputs inputs;
    inputs.Now = Day(2026, 12, 16, 9);
    inputs.MeetingDate = Day(2026, 12, 20, 10);
    inputs.SiblingTalksAvailable = true;
    // Inputs not set above keep their defaults: no override of the time, no circuit overseer week
    // and no selected away talk, so the controls tied to these are off, while copying from the
    // midweek meeting is on.
    WeekendControlStates states = ComputeWeekendControlStates(inputs);
    EXPECT_TRUE(states.ImportButton);
    EXPECT_TRUE(states.ImportCongregationsCommand);
    EXPECT_TRUE(states.OpeningPrayer);
    EXPECT_FALSE(states.MeetingTime);
    EXPECT_FALSE(states.CircuitOverseerGroup);
    EXPECT_FALSE(states.AwayTalkEditDelete);
    EXPECT_TRUE(states.CopyFromMidweek);

    // A meeting today or earlier: no talk import, but the congregation import stays.
    inputs.MeetingDate = Day(2026, 12, 16, 9);
    states = ComputeWeekendControlStates(inputs);
    EXPECT_FALSE(states.ImportButton);
    EXPECT_TRUE(states.ImportCongregationsCommand);
    // An invalid date must count as not importable, whatever value the date object still carries.
    inputs.MeetingDate.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(ComputeWeekendControlStates(inputs).ImportButton);

    // The meeting is in the future again, so the import button is off here because of the missing
    // sibling talks and not because of the date.
    inputs.SiblingTalksAvailable = false;
    inputs.MeetingDate = Day(2027, 1, 3);
    inputs.LinkChairmanPrayer = true;
    inputs.OverrideTime = true;
    inputs.CircuitOverseerWeek = true;
    inputs.HasMidweekMeeting = false;
    // The next week's input stays unset, which shows that the two navigation buttons follow
    // separate inputs.
    inputs.PreviousWeekAvailable = true;
    inputs.AwayTalksFocusRow = 1;
    states = ComputeWeekendControlStates(inputs);
    EXPECT_FALSE(states.ImportButton);
    EXPECT_FALSE(states.ImportCongregationsCommand);
    EXPECT_FALSE(states.OpeningPrayer);
    EXPECT_TRUE(states.MeetingTime);
    EXPECT_TRUE(states.CircuitOverseerGroup);
    EXPECT_FALSE(states.CopyFromMidweek);
    EXPECT_TRUE(states.PreviousWeek);
    EXPECT_FALSE(states.NextWeek);
    EXPECT_TRUE(states.AwayTalkEditDelete);
}

// The rule for an event depends on the control, on whether it received the focus and on whether it
// is a combo box. The chairman's control 1347 shows its role on focus, but a plain click in it
// leaves the pane as it is.
TEST(WeekendPaneRules, FocusAndCommands)
{
    struct Case
    {
        int control;
        // True when the control received the focus, false for a click or a command from it.
        bool focus;
        bool combo;
        WeekendPaneAction action;
        // The role whose history is shown, or -1 when the action shows none.
        int role;
        // False for control 6462 alone: clearing the selection there would undo the choice the
        // user is making in the away talks.
        bool clearAway;
    };
    using A = WeekendPaneAction;
    const Case cases[] = {
        {1347, true, true, A::ShowRole, 0, true},          // chairman
        {1159, true, true, A::ShowRole, 14, true},         // miscellaneous
        {35480, true, true, A::ShowTalkHistory, 10, true}, // congregation
        {6461, true, true, A::ShowTalkHistory, 11, true},  // speaker
        {34481, true, true, A::Clear, -1, true},           // a song list
        {34336, true, false, A::Clear, -1, true},          // Watchtower theme
        {1165, true, false, A::Clear, -1, true},           // service talk theme
        {7107, true, false, A::Nothing, -1, true},         // another edit
        {1347, false, false, A::Nothing, -1, true},        // a click in a name field
        {1282, false, false, A::Nothing, -1, true},        // Import
        {34504, false, false, A::Nothing, -1, true},       // the pane itself
        {6462, false, false, A::Nothing, -1, false},       // the away talks keep their selection
        {7118, false, false, A::Clear, -1, true},          // symposium
        {7082, false, false, A::Clear, -1, true},          // a menu command
    };
    for (const Case& c : cases) {
        const WeekendPaneRule rule = WeekendPaneRuleFor(c.control, c.focus, c.combo);
        EXPECT_EQ(rule.Action, c.action) << c.control;
        EXPECT_EQ(rule.Role, c.role) << c.control;
        EXPECT_EQ(rule.ClearAwaySelection, c.clearAway) << c.control;
    }
}

// A list's position is not its role number: the chairman is role 0 but sits at position 3, the
// same position as his sub-menu in the swap menu. Code that uses these positions depends on the
// order staying as it is.
TEST(WeekendBrotherLists, OrderAndFlags)
{
    const auto& lists = WeekendBrotherLists();
    EXPECT_EQ(lists.front().ControlId, 2141);
    EXPECT_EQ(lists[3].ControlId, 1347);
    EXPECT_EQ(lists[3].AssignmentFlag, 0x800000);
    EXPECT_EQ(lists[4].AssignmentFlag, lists[9].AssignmentFlag) << "both prayers offer the same brothers";
    EXPECT_EQ(lists[9].ControlId, 2142);
}

// Four titles in two categories, with talk 3 excluded, shared by the tests for building the theme
// list and for keeping number and theme together.
class WeekendThemeList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto add = [this](int number, const char16_t* theme, int category, bool excluded = false) {
            PublicTalkTitle title;
            title.Number = number;
            title.Theme = theme;
            title.CategoryIndex = category;
            title.Excluded = excluded;
            titles[number] = title;
        };
        add(1, u"Mercy", 0);
        add(2, u"Hope", 1);
        add(3, u"Love", 0, true);
        add(30, u"Faith", 1);
    }
    PublicTalkTitles titles;
    // Looks the number up when it is called, so it sees the titles that SetUp adds after this
    // member is initialised. A number the titles do not know counts as not excluded, which lets
    // the speaker's talk 99 through.
    std::function<bool(int)> excluded = [this](int number) {
        const auto found = titles.find(number);
        return found != titles.end() && found->second.Excluded;
    };
};

// The speaker's talks 30 and 99 lead, then 1 and 2 follow from the titles. Talk 30 is not repeated
// and the excluded talk 3 is missing. Filter 11 lets both categories through, while filter 1 keeps
// the titles with category index 1, namely 30 and 2.
TEST_F(WeekendThemeList, SpeakerTalksFirstThenTheRestFilteredAndExcludedLeftOut)
{
    const std::map<int, bool> speaker{{30, true}, {99, false}};
    std::vector<int> numbers;
    std::vector<CString> texts;
    for (const ThemeListItem& item : BuildThemeListItems(titles, speaker, 11, excluded)) {
        numbers.push_back(item.Number);
        texts.push_back(item.Text);
    }
    EXPECT_EQ(numbers, (std::vector<int>{30, 99, 1, 2}));
    // The number is padded to three digits, so 30 is shown as 030.
    EXPECT_EQ(texts[0], CString(u"030 \u2014 Faith"));
    EXPECT_EQ(texts[1], CString(u"099 \u2014 ")) << "a talk the titles do not know keeps an empty theme";

    numbers.clear();
    for (const ThemeListItem& item : BuildThemeListItems(titles, speaker, 1, excluded))
        numbers.push_back(item.Number);
    EXPECT_EQ(numbers, (std::vector<int>{30, 2})) << "with a category, unknown talks are left out";
}

// ResolveTalkNumber looks a number up by its theme if the record has none, and leaves 0 when no
// title matches. ReadTalkFromThemeList goes the other way and sets both fields from the list's
// selection.
TEST_F(WeekendThemeList, NumberAndThemeStayInLine)
{
    PublicTalkInfo record;
    record.PublicTalkTheme = u"hOPE";
    ResolveTalkNumber(record, titles);
    EXPECT_EQ(record.PublicTalkNumber, 2) << "letter case does not matter";

    PublicTalkInfo typed;
    typed.PublicTalkTheme = u"A theme of our own";
    ResolveTalkNumber(typed, titles);
    EXPECT_EQ(typed.PublicTalkNumber, 0);

    // Mercy is talk 1 in the titles, yet the record's own 77 stays, even though the titles do not
    // know that number.
    PublicTalkInfo numbered;
    numbered.PublicTalkNumber = 77;
    numbered.PublicTalkTheme = u"Mercy";
    ResolveTalkNumber(numbered, titles);
    EXPECT_EQ(numbered.PublicTalkNumber, 77) << "a number is never replaced";

    // Number 0 means the text was typed and not chosen. The record still holds talk 2 from above,
    // so this also checks that the old number is cleared.
    ReadTalkFromThemeList(record, 0, u"Typed here", titles);
    EXPECT_EQ(record.PublicTalkNumber, 0);
    EXPECT_EQ(record.PublicTalkTheme, CString(u"Typed here"));
    // For a chosen talk the theme comes from the titles, so the number and dash of the list text
    // do not end up in the record.
    ReadTalkFromThemeList(record, 30, u"030 \u2014 Faith", titles);
    EXPECT_EQ(record.PublicTalkNumber, 30);
    EXPECT_EQ(record.PublicTalkTheme, CString(u"Faith"));
    // An unknown number is kept, but the theme is emptied; leaving Faith from the previous call
    // would pair talk 55 with the wrong theme.
    ReadTalkFromThemeList(record, 55, u"055", titles);
    EXPECT_EQ(record.PublicTalkNumber, 55);
    EXPECT_TRUE(record.PublicTalkTheme.IsEmpty());
}

// Before anything is stored, the link between chairman and prayer is off and the scroll bars are
// on. Each saved value is then the opposite of its default, so a save that did nothing would be
// noticed.
TEST(WeekendOptions, DefaultsAndStoredValues)
{
    WeekendFiles files;
    EXPECT_FALSE(ReadLinkChairmanPrayer());
    EXPECT_TRUE(ReadWeekendScrollBars());
    SaveLinkChairmanPrayer(true);
    SaveWeekendScrollBars(false);
    EXPECT_TRUE(ReadLinkChairmanPrayer());
    EXPECT_FALSE(ReadWeekendScrollBars());
    // The fallback of -1 differs from both stored values, so a missing profile entry cannot pass
    // for a saved one.
    EXPECT_EQ(files.App().GetProfileInt(u"RORORavovu", u"LinkChairmanPrayer", -1), 1);
    EXPECT_EQ(files.App().GetProfileInt(u"RORORavovu", u"WeekendEditor_DisplayScrollBars", -1), 0);
    files.App().WriteProfileInt(u"RORORavovu", u"WeekendEditor_DisplayScrollBars", 7);
    EXPECT_TRUE(ReadWeekendScrollBars()) << "anything but 0 shows them";
}

// Sixty weeks exceed the limit of a sub-menu. Each week has a chairman, while just one has an
// opening prayer, which makes a full, a single-entry and an empty sub-menu in one menu.
TEST(WeekendSwapMenu, WeeksWithANamePerRoleButNotTheFieldItself)
{
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> owned;
    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int w = 0; w < 60; ++w) {
        auto week = std::make_unique<CChristianLifeMinistryEntry>();
        week->WeekDate = Day(2026, 1, 5) + COleDateTimeSpan(7 * w, 0, 0, 0);
        week->PublicTalkInfo.PublicTalkChairman.Format(u"Chair %d", w);
        if (w == 3) {
            week->PublicTalkInfo.PrayerOpen = u"Opener";
            week->Referenced = true;
        }
        weeks.push_back(week.get());
        // Moving the pointer into owned leaves the week itself where it is, so the plain pointer
        // stored just before stays valid while owned lives.
        owned.push_back(std::move(week));
    }
    // The gap shifts all weeks but the first by one place, so the week with w equal to 3 is found
    // at position 4. A swap map that counted just the existing weeks would give 3.
    weeks.insert(weeks.begin() + 1, nullptr);
    const auto dateText = [](const COleDateTime& date) {
        CString text;
        text.Format(u"%d", DateToKey(date));
        return text;
    };
    // The chairman's button in week 0: its own week is left out of the chairman sub-menu.
    WeekendSwapMenu menu = BuildWeekendSwapMenu(weeks, 0, 1347, dateText);
    const auto& chairman = menu.SubMenus[3];
    ASSERT_EQ(chairman.size(), 50u) << "at most 50 weeks a role";
    // Identifiers are handed out in a row from the role's first one, so 50 entries take 32950 to
    // 32999. The first entry is the week after the current one: 5 January plus seven days is 12
    // January.
    EXPECT_EQ(chairman.front().Id, 32950u);
    EXPECT_EQ(chairman.front().Text, CString(u"20260112 - Chair 1")) << "the week's Monday and the stored name";
    EXPECT_EQ(chairman.back().Id, 32999u);
    const auto& opening = menu.SubMenus[4];
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_TRUE(opening[0].Referenced);
    EXPECT_EQ(menu.SwapMap.at(opening[0].Id), 4) << "the week's position in the list";
    EXPECT_TRUE(menu.SubMenus[0].empty()) << "nobody is host anywhere";

    // The opening prayer's button: the current week's chairman is offered and marked.
    menu = BuildWeekendSwapMenu(weeks, 0, 191, dateText);
    ASSERT_FALSE(menu.SubMenus[3].empty());
    EXPECT_TRUE(menu.SubMenus[3].front().Current);
    EXPECT_EQ(menu.SwapMap.at(menu.SubMenus[3].front().Id), 0);

    // A command identifier leads back to its role by the range it lies in. 33250 lies in no role's
    // range and gives a null pointer, so the result needs a check before use.
    EXPECT_EQ(WeekendSwapRoleOfCommand(33212)->ComboId, 191);
    EXPECT_EQ(WeekendSwapRoleOfCommand(33999)->ComboId, 244);
    EXPECT_EQ(WeekendSwapRoleOfCommand(33250), nullptr);
    // Filled by the call when the button is a swap button. The return value tells whether it was,
    // as with 6718, which is not one.
    int combo = 0;
    UINT label = 0;
    EXPECT_TRUE(WeekendSwapSourceOfButton(6714, combo, label));
    EXPECT_EQ(combo, 2142);
    EXPECT_EQ(label, 5142u);
    EXPECT_FALSE(WeekendSwapSourceOfButton(6718, combo, label));
}

// The chosen week takes the name passed in, and the name it held is returned for the current week.
// Of the two flags, open is set unless both weeks are referenced, and referenced is set as soon as
// one of them is.
TEST(WeekendSwapMenu, ApplyingTellsWhichScheduleChanged)
{
    struct Case
    {
        bool currentReferenced;
        bool chosenReferenced;
        bool open;
        bool referenced;
    };
    const Case cases[] = {{false, false, true, false}, {false, true, true, true}, {true, true, false, true},
                          {true, false, true, true}};
    const WeekendSwapRole& reader = *WeekendSwapRoleOfCommand(33850);
    for (const Case& c : cases) {
        CChristianLifeMinistryEntry current;
        CChristianLifeMinistryEntry chosen;
        current.Referenced = c.currentReferenced;
        chosen.Referenced = c.chosenReferenced;
        chosen.PublicTalkInfo.WatchtowerReader = u"Ben";
        // Both flags start as false in each round, so a true can come from nowhere but the call.
        bool open = false;
        bool referenced = false;
        EXPECT_EQ(ApplyWeekendSwap(chosen, &current, reader, CString(), open, referenced), CString(u"Ben"));
        EXPECT_TRUE(chosen.PublicTalkInfo.WatchtowerReader.IsEmpty()) << "an empty source moves the assignment";
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(referenced, c.referenced);
    }
}

// Talks 1, 3 and 4 get rows in number order. Talk 1 has been both heard and booked, and shows the
// booking of 10 January 2027 with image 2; talk 3 shows when it was heard, with image 1.
TEST(WeekendTalkHistoryGrid, DatesImagesLocalMarksAndTheSpeakersTalksOnTop)
{
    PublicTalkTitles titles;
    // Both dates are filled in for each talk, so a row that ignored the two Has flags would show a
    // date it should not have.
    const auto add = [&titles](int number, bool excluded, bool heard, bool booked) {
        PublicTalkTitle talk;
        talk.Number = number;
        talk.Excluded = excluded;
        talk.HasLastHeard = heard;
        talk.LastHeard = Day(2025, 3, 2);
        talk.HasNextBooked = booked;
        talk.NextBooked = Day(2027, 1, 10);
        talk.Titled = true;
        titles[number] = talk;
    };
    add(1, false, true, true);
    add(2, true, true, false);
    add(3, false, true, false);
    add(4, false, false, false);
    titles[5].HasLastHeard = true;  // known only to the information file
    // The second argument lists the talks available locally. Talk 99 is not among the titles, and
    // being in this list does not create a row for it.
    const std::vector<TalkHistoryGridRow> rows = BuildTalkHistoryGridRows(titles, {3, 99});
    ASSERT_EQ(rows.size(), 3u) << "an excluded talk and one without a title have no row";
    EXPECT_EQ(rows[0].DateKey, 20270110) << "booked before heard";
    EXPECT_EQ(rows[0].Image, 2);
    EXPECT_EQ(rows[1].NumberText, CString(u"3*")) << "available locally";
    EXPECT_EQ(rows[1].Image, 1);
    // The key is a placeholder that keeps the row sortable; HasDate is what tells that there is no
    // real date.
    EXPECT_EQ(rows[2].DateKey, 19000101) << "never heard: sorts first by date";
    EXPECT_FALSE(rows[2].HasDate);
    EXPECT_EQ(rows[2].Image, 0);

    // Talk 4 is named first, but talk 1 still leads because it comes first in the rows. Each
    // result pairs a row with its highlight, which talk 1 has and talk 3, not one of the speaker's
    // talks, lacks.
    const auto moved = MoveSpeakerTalksToTop(rows, {{4, false}, {1, true}});
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].first.Number, 1);
    EXPECT_TRUE(moved[0].second);
    EXPECT_EQ(moved[1].first.Number, 4) << "in their present order";
    EXPECT_EQ(moved[2].first.Number, 3);
    EXPECT_FALSE(moved[2].second);
    for (const auto& [row, highlighted] : MoveSpeakerTalksToTop(rows, {}))
        EXPECT_FALSE(highlighted) << "a speaker without talks moves nothing";
}

}  // namespace
