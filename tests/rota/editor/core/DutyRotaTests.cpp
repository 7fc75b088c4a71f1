// The duty rota model without a window: new schedules, meetings inserted and deleted with the
// keys that name their cells, special events, brother exclusions and the column order.
#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/RotaEvents.h"

#include "services/HalvornApp.h"
#include "support/TestDates.h"

#include "rota/editor/core/RotaTestSupport.h"

#include <gtest/gtest.h>

using rota_test::Texts;
using test_support::Day;

namespace {

// January 2025: Wednesdays 1, 8, 15, 22, 29; Saturdays 4, 11, 18, 25.
CDutyRota January(int weekend = 7, int midweek = 4)
{
    CDutyRota rota;
    // Weekdays are numbered from Sunday as 1, so 7 is Saturday and 4 is Wednesday. These settings
    // have to be in place before BuildNewSchedule, which makes the rows from them.
    rota.m_nWeekendMeetingDay = weekend;
    rota.m_nMidweekMeetingDay = midweek;
    rota.m_arrSoundNames = Texts({u"Al", u"Bo"});
    rota.m_strDefaultNotesText = u"notes";
    rota.m_dtStart = Day(2025, 1, 1);
    rota.m_dtEnd = Day(2025, 1, 31);
    rota.BuildNewSchedule();
    // Clears what building the schedule may have set, so a later IsModified speaks only for the
    // edits of the test.
    rota.ClearModified();
    return rota;
}

// Dates as numbers of the form yyyymmdd, in row order. The heading row and the notes row are left
// out, because the loop runs from 1 to the end of the data rows.
std::vector<int> RowKeys(const CDutyRota& rota)
{
    std::vector<int> keys;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        keys.push_back(rota.GetRowDateKey(r));
    return keys;
}

class DutyRotaTest : public ::testing::Test
{
protected:
    CHalvornApp m_app;
};

TEST_F(DutyRotaTest, NewScheduleHasARowForEveryMeetingDayIncludingSaturdays)
{
    const CDutyRota rota = January();
    // Five Wednesdays and four Saturdays, merged by date into nine rows and not grouped by kind of
    // meeting.
    EXPECT_EQ(RowKeys(rota), (std::vector<int>{20250101, 20250104, 20250108, 20250111, 20250115, 20250118, 20250122,
                                               20250125, 20250129}));
    EXPECT_EQ(rota.GetRowKind(1), RowMidweekMeeting);
    EXPECT_EQ(rota.GetRowKind(2), RowWeekendMeeting);
    EXPECT_EQ(rota.GetColumnCount(), 19);
    // Before any reordering the column number and the duty id are the same; tests that use literal
    // column numbers rely on this.
    for (int c = 0; c < 19; ++c)
        EXPECT_EQ(rota.GetColumnAssignment(c), c);
    EXPECT_TRUE(rota.Cell(1, 1).combo);
    EXPECT_EQ(rota.Cell(1, 1).options, Texts({u"Al", u"Bo"}));
    EXPECT_TRUE(rota.m_bNotesRow);
    EXPECT_EQ(rota.GetNotesText(), u"notes");
    EXPECT_EQ(rota.GetRowKind(rota.GetRowCount() - 1), RowNotes);
}

TEST_F(DutyRotaTest, ReportModesAndEmptyRanges)
{
    struct Case
    {
        int mode;
        COleDateTime end;
        size_t rows;
        int kind;
    } cases[] = {
        {1, Day(2025, 1, 31), 5, RowWeeklyMeeting},  // every Wednesday, weekly mode
        {2, Day(2025, 1, 31), 0, 0},                 // an unknown mode makes no rows
        {0, Day(2024, 12, 1), 0, 0},                 // the end before the start
    };
    for (const Case& c : cases) {
        CDutyRota rota;
        rota.m_nReportMode = c.mode;
        rota.m_nWeeklyMeetingDay = 4;
        rota.m_dtStart = Day(2025, 1, 1);
        rota.m_dtEnd = c.end;
        // Turns the notes row off, so a range without meetings leaves no extra row, which
        // m_bNotesRow confirms below.
        rota.m_bShowNotes = false;
        rota.BuildNewSchedule();
        EXPECT_EQ(RowKeys(rota).size(), c.rows) << c.mode;
        EXPECT_FALSE(rota.m_bNotesRow);
        // The cases without meetings have no row 1 to ask for its kind.
        if (c.rows > 0) {
            EXPECT_EQ(rota.GetRowKind(1), c.kind);
        }
    }
}

TEST_F(DutyRotaTest, SettingsHideTheColumnsTheyLeaveOut)
{
    CDutyRota rota;
    rota.m_bExcludePlatformColumn = 1;
    rota.m_nNumSoundUsers = 1;
    rota.m_nNumMikeUsers = 6;
    rota.m_nNumAttendantUsers = 0;
    rota.m_nNumCleanAssign = 2;
    rota.m_arrAssignmentTypes.resize(2);
    rota.m_arrAssignmentTypes[1].bExcluded = 1;
    rota.BuildNewSchedule();
    std::vector<int> hidden;
    for (int c = 0; c < rota.GetColumnCount(); ++c) {
        if (rota.IsColumnHidden(c))
            hidden.push_back(c);
    }
    // Six mike users keep 7 to 12 visible, and two cleaning assignments keep 17 and 18. Platform
    // is column 5. Custom types start at 19, so the excluded second one is column 20.
    EXPECT_EQ(hidden, (std::vector<int>{2, 3, 4, 5, 13, 14, 15, 16, 20}));
}

TEST_F(DutyRotaTest, InsertedMeetingsGoToTheirDatesAndTakeTheirKeysAlong)
{
    CDutyRota rota = January();
    // An exclusion on 8 January (row 3) and a brother exclusion on 11 January (row 4).
    rota.m_arrExclusions = {MakeExclusionKey(AssignPlatform, 3)};
    // Cell keys take the column first and then the row, the reverse of Cell(row, column);
    // exclusion keys take a duty and a row. Both hold row numbers, so they have to be rewritten
    // whenever rows are inserted or deleted.
    rota.m_mapBrotherExclusions[u"Al"].m_arrExcluded = {MakeCellKey(1, 4)};
    rota.m_arrHighlightCells = {MakeCellKey(1, 1)};

    // A Monday before the first row, with Platform left out: row 1, an excluded cell that stays locked
    // when the names are asked for again.
    const int first = rota.InsertMeetings(Day(2024, 12, 30), false, {5});
    // The result is the row of the first meeting inserted. A date before the present start also
    // moves m_dtStart back, as checked below.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(rota.GetRowKind(1), RowOtherMeeting);
    EXPECT_TRUE(rota.IsReadOnly(1, 5));
    EXPECT_TRUE(rota.IsDateExcluded(1, 5));
    rota.RefreshAssignmentCells();
    EXPECT_TRUE(rota.IsReadOnly(1, 5));
    EXPECT_EQ(rota.m_dtStart, Day(2024, 12, 30));
    EXPECT_TRUE(rota.IsModified());

    // Weekly from Thursday 2 January: every Thursday to the end, before the notes row.
    EXPECT_EQ(rota.InsertMeetings(Day(2025, 1, 2), true, {}), 3);
    EXPECT_EQ(RowKeys(rota), (std::vector<int>{20241230, 20250101, 20250102, 20250104, 20250108, 20250109, 20250111,
                                               20250115, 20250116, 20250118, 20250122, 20250123, 20250125, 20250129,
                                               20250130}));
    EXPECT_EQ(rota.GetRowKind(rota.GetRowCount() - 1), RowNotes);
    // The keys still name 8 and 11 January and the first Wednesday.
    EXPECT_EQ(rota.m_arrExclusions,
              (std::vector<DWORD>{MakeExclusionKey(AssignPlatform, 5), MakeExclusionKey(AssignPlatform, 1)}));
    // 11 January was row 4. The Monday in front moved it to 5, and the Thursdays 2 and 9 January
    // moved it on to 7; 16 January and later lie behind it and do not count.
    EXPECT_EQ(rota.m_mapBrotherExclusions[u"Al"].m_arrExcluded, (std::vector<DWORD>{MakeCellKey(1, 7)}));
    EXPECT_EQ(rota.m_arrHighlightCells, (std::vector<DWORD>{MakeCellKey(1, 2)}));

    // A date already there inserts nothing.
    EXPECT_EQ(rota.InsertMeetings(Day(2025, 1, 8), true, {}), -1);

    // Deleting 8 January drops its keys; later ones move up.
    rota.m_mapBrotherExclusions[u"Al"].m_arrIncluded = {MakeCellKey(2, 5)};
    rota.DeleteMeeting(5);
    EXPECT_EQ(rota.m_arrExclusions, (std::vector<DWORD>{MakeExclusionKey(AssignPlatform, 1)}));
    // 11 January moves up from row 7 to 6, while the exclusion on row 1, in front of the deleted
    // row, keeps its number.
    EXPECT_EQ(rota.m_mapBrotherExclusions[u"Al"].m_arrExcluded, (std::vector<DWORD>{MakeCellKey(1, 6)}));
    EXPECT_TRUE(rota.m_mapBrotherExclusions[u"Al"].m_arrIncluded.empty());
}

TEST_F(DutyRotaTest, SpecialEventReplacingAMeetingAndItsRemoval)
{
    CDutyRota rota = January();
    rota.m_arrExclusions = {MakeExclusionKey(AssignSound1, 2)};
    // A locked cell and a date exclusion are set up first, because an event that replaces the
    // meeting has to clear both.
    rota.Cell(2, 1).state |= RotaCellReadOnly;
    CSpecialEvent event;
    event.m_strDescription = u"Circuit Visit";
    // True means the event takes the place of the meeting: the duty cells are merged and show the
    // description from column 1 on. The date cell becomes read-only, since the event is now tied
    // to that date.
    rota.SetSpecialEvent(2, event, true);
    EXPECT_EQ(rota.GetRowKind(2), RowSpecialEvent);
    EXPECT_TRUE(rota.HeadsEventMerge(2));
    EXPECT_EQ(rota.GetItemText(2, 1), u"Circuit Visit");
    EXPECT_TRUE(rota.IsReadOnly(2, 0));
    EXPECT_FALSE(rota.IsReadOnly(2, 1));
    EXPECT_TRUE(rota.m_arrExclusions.empty());
    // Events are filed under the date and not the row, so this key stays valid when rows are
    // inserted in front of it.
    EXPECT_EQ(rota.m_mapSpecialEvents.count(20250104), 1u);

    rota.RemoveSpecialEvent(2);
    // The kind of meeting comes back as before the event: 4 January is a Saturday, hence the
    // weekend meeting. The event text goes with the merge and the cell is a drop-down again.
    EXPECT_EQ(rota.GetRowKind(2), RowWeekendMeeting);
    EXPECT_EQ(rota.GetMergeStart(2), -1);
    EXPECT_TRUE(rota.Cell(2, 1).combo);
    EXPECT_EQ(rota.GetItemText(2, 1), u"");
    EXPECT_FALSE(rota.IsReadOnly(2, 0));
    EXPECT_TRUE(rota.m_mapSpecialEvents.empty());
}

TEST_F(DutyRotaTest, RemovingAnEventFromAMeetingKeepsItsNames)
{
    CDutyRota rota = January();
    rota.SetItemText(1, 1, u"Al");
    // False keeps the meeting beside the event, so the cells are not merged and the name in them
    // must outlast both setting and removing the event.
    rota.SetSpecialEvent(1, CSpecialEvent(), false);
    EXPECT_EQ(rota.GetRowKind(1), RowSpecialEventMeeting);
    EXPECT_TRUE(rota.IsReadOnly(1, 0));
    rota.RemoveSpecialEvent(1);
    EXPECT_EQ(rota.GetRowKind(1), RowMidweekMeeting);
    EXPECT_EQ(rota.GetItemText(1, 1), u"Al");
}

TEST_F(DutyRotaTest, BrotherExclusionsChangeOnlyTheOfferedNames)
{
    CDutyRota rota = January();
    rota.SetSpecialEvent(2, CSpecialEvent(), true);
    rota.SetItemText(1, 1, u"Al");
    BrotherExclusionMap map;
    // The key on the event row is dropped; the later one is still applied.
    map[u"al"].m_arrExcluded = {MakeCellKey(1, 2), MakeCellKey(1, 1)};
    map[u"Bo"].m_arrIncluded = {MakeCellKey(1, 3), MakeCellKey(0, 3)};
    map[u"Cy"].m_arrIncluded = {MakeCellKey(1, 3)};
    // The map is changed as well as read: keys that name no usable cell are removed from the
    // caller's copy.
    ApplyBrotherExclusions(rota, map);
    EXPECT_EQ(map[u"al"].m_arrExcluded, (std::vector<DWORD>{MakeCellKey(1, 1)}));
    EXPECT_EQ(rota.Cell(1, 1).options, Texts({u"Bo"}));
    // An exclusion takes the name off the list offered, but a name already assigned stays in the
    // cell.
    EXPECT_EQ(rota.GetItemText(1, 1), u"Al");
    // Bo was offered already: not twice. The date cell is no drop-down: unchanged.
    EXPECT_EQ(rota.Cell(3, 1).options, Texts({u"Al", u"Bo", u"Cy"}));
    EXPECT_FALSE(rota.Cell(3, 0).combo);
}

TEST_F(DutyRotaTest, ColumnOrderMovesCellsAndTheKeysThatNameThem)
{
    CDutyRota rota = January();
    rota.SetItemText(1, 5, u"Al");
    rota.m_mapBrotherExclusions[u"Bo"].m_arrExcluded = {MakeCellKey(5, 1)};
    rota.m_arrExclusions = {MakeExclusionKey(AssignPlatform, 1)};
    rota.SetSpecialEvent(2, CSpecialEvent(), true);
    // Lists only the duties to put first. The date stays in column 0, so duty 5 moves to column 1
    // and duty 1 to column 2.
    rota.m_vecSortedColumns = {5, 1};
    rota.ApplyColumnOrder();
    EXPECT_EQ(rota.GetColumnAssignment(1), 5);
    EXPECT_EQ(rota.GetColumnAssignment(2), 1);
    EXPECT_EQ(rota.ColumnOf(AssignPlatform), 1);
    EXPECT_EQ(rota.GetItemText(1, 1), u"Al");
    // The cell key names a column and had to be rewritten from 5 to 1. The exclusion key names the
    // duty, so it finds the cell in its new column, as the next check shows.
    EXPECT_EQ(rota.m_mapBrotherExclusions[u"Bo"].m_arrExcluded, (std::vector<DWORD>{MakeCellKey(1, 1)}));
    EXPECT_TRUE(rota.IsDateExcluded(1, 1));
    // The kind travels with the column of id 1; the event row is merged over the new first duty.
    EXPECT_EQ(rota.GetRowKind(2), RowSpecialEvent);
    EXPECT_TRUE(rota.HeadsEventMerge(2));
    EXPECT_FALSE(rota.Cell(2, 1).combo);
}

TEST_F(DutyRotaTest, MarksFindTheExactNameOnly)
{
    CDutyRota rota = January();
    rota.SetItemText(1, 1, u"Al");
    rota.SetItemText(3, 7, u"Al");
    // Differs only in case and must not be marked; BrotherExclusions matching ignores case,
    // marking does not.
    rota.SetItemText(4, 1, u"al");
    rota.SetSpecialEvent(2, CSpecialEvent(), true);
    rota.SetItemText(2, 1, u"Al");  // the event's own text
    std::vector<DWORD> cells;
    EXPECT_EQ(rota.MarkCellsWithName(u"Nobody", cells), 0);
    EXPECT_EQ(rota.MarkCellsWithName(u"Al", cells), 2);
    // The second key is column 7, row 3, which is the cell addressed below as Cell(3, 7).
    EXPECT_EQ(cells, (std::vector<DWORD>{MakeCellKey(1, 1), MakeCellKey(7, 3)}));
    EXPECT_EQ(rota.Cell(3, 7).background, RotaMarkColour);
    // Works from the list filled by MarkCellsWithName, then empties it, so the same vector can be
    // used for the next name.
    rota.ClearCellMarks(cells);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(rota.Cell(3, 7).background, RotaDefaultColour);
    EXPECT_EQ(rota.BuildColumnHeadingList().size(), 19u);
}

// An all-day event by default, with start and finish on its date. Type 1 replaces the meeting and
// type 0 stands beside it, as the row kinds in the tests below show.
RotaDatabaseEvent Event(const COleDateTime& date, int type, const char16_t* description)
{
    RotaDatabaseEvent event;
    event.date = date;
    event.tmblType = type;
    event.description = description;
    event.location = u"Hall";
    event.allDay = 1;
    event.start = event.finish = date;
    return event;
}

TEST_F(DutyRotaTest, NewScheduleTakesOverTheEventsOfItsRange)
{
    CDutyRota rota;
    rota.m_nWeekendMeetingDay = 7;
    rota.m_nMidweekMeetingDay = 4;
    rota.m_dtStart = Day(2025, 1, 1);
    rota.m_dtEnd = Day(2025, 1, 31);
    // The first and last events lie one day outside the range on either side and must be ignored.
    // Of the two inside, one falls on a meeting and one on a day without any.
    CreateNewSchedule(rota, {Event(Day(2024, 12, 31), 1, u"Before"), Event(Day(2025, 1, 4), 0, u"Visit"),
                             Event(Day(2025, 1, 6), 1, u"Assembly"), Event(Day(2025, 2, 1), 1, u"After")});
    EXPECT_EQ(rota.GetRowKind(2), RowSpecialEventMeeting);
    // A Monday without a meeting gets its own row.
    EXPECT_EQ(rota.GetRowDateKey(3), 20250106);
    EXPECT_EQ(rota.GetRowKind(3), RowSpecialEvent);
    EXPECT_EQ(rota.GetItemText(3, 1), u"Assembly");
    EXPECT_EQ(rota.m_mapSpecialEvents.size(), 2u);
    EXPECT_EQ(rota.m_mapSpecialEvents.at(20250106).m_strLocation, u"Hall");
    // Taking over events is part of making the schedule, so a new one does not count as edited.
    EXPECT_FALSE(rota.IsModified());
}

TEST_F(DutyRotaTest, OpenedScheduleFollowsTheDatabase)
{
    CDutyRota rota = January();
    // Rows 4 and 6 are 11 and 18 January. MakeDocumentEvent gives the document's form of the same
    // events the database is going to report, so the first merge finds no difference.
    rota.SetSpecialEvent(4, MakeDocumentEvent(Event(Day(2025, 1, 11), 0, u"Visit")), false);
    rota.SetSpecialEvent(6, MakeDocumentEvent(Event(Day(2025, 1, 18), 0, u"Same")), false);
    rota.ClearModified();

    // Unchanged events: nothing to announce, nothing modified.
    EXPECT_TRUE(MergeDatabaseSpecialEvents(rota, {Event(Day(2025, 1, 11), 0, u"Visit"),
                                                  Event(Day(2025, 1, 18), 0, u"Same")}).empty());
    EXPECT_FALSE(rota.IsModified());

    // A new event on a meeting, a changed description, a changed type alone, one without a row.
    const std::vector<RotaDatabaseEvent> refreshed = MergeDatabaseSpecialEvents(
        rota, {Event(Day(2025, 1, 1), 1, u"Assembly"), Event(Day(2025, 1, 11), 0, u"Visit week"),
               Event(Day(2025, 1, 18), 1, u"Same"), Event(Day(2025, 1, 20), 1, u"No row")});
    // Only the new event and the changed description are returned for the user to be told. The
    // changed type on 18 January is applied silently, which the merge on row 6 proves, and 20
    // January gets no row, so the count stays at nine. ASSERT, because the entries are indexed
    // next.
    ASSERT_EQ(refreshed.size(), 2u);
    EXPECT_EQ(refreshed[0].description, u"Assembly");
    EXPECT_EQ(refreshed[1].description, u"Visit week");
    EXPECT_EQ(rota.GetRowKind(1), RowSpecialEvent);
    EXPECT_EQ(rota.m_mapSpecialEvents.at(20250111).m_strDescription, u"Visit week");
    EXPECT_TRUE(rota.HeadsEventMerge(6));
    EXPECT_EQ(RowKeys(rota).size(), 9u);
    EXPECT_TRUE(rota.IsModified());
    EXPECT_EQ(DescribeRefreshedEvents(u"New:\n", {refreshed[0]}),
              CString(u"New:\n") + Day(2025, 1, 1).Format(VAR_DATEVALUEONLY) + u": Assembly\n");
}

// The times of an all-day event are whatever clock read it; only a timed event's times count.
TEST_F(DutyRotaTest, OnlyATimedEventsTimesMakeItChanged)
{
    struct Case
    {
        const char* what;
        int savedAllDay;
        int databaseAllDay;
        // COleDateTime counts in days, so 0.4 is 9 hours 36 minutes and 1.0 / 24 is one hour.
        double laterBy;  // days the database's start and finish lie after the saved ones
        bool changed;
    } cases[] = {
        {"all day, read at another time", 1, 1, 0.4, false},
        {"timed, same times", 0, 0, 0.0, false},
        {"timed, an hour later", 0, 0, 1.0 / 24, true},
        {"no longer all day", 1, 0, 0.0, true},
    };
    for (const Case& c : cases) {
        CDutyRota rota = January();
        RotaDatabaseEvent saved = Event(Day(2025, 1, 11), 0, u"Visit");
        saved.allDay = c.savedAllDay;
        rota.SetSpecialEvent(4, MakeDocumentEvent(saved), false);
        rota.ClearModified();
        // A copy of the saved event, so the all-day flag and the times set below are the only
        // possible differences.
        RotaDatabaseEvent database = saved;
        database.allDay = c.databaseAllDay;
        database.start = COleDateTime(saved.start.m_dt + c.laterBy);
        database.finish = COleDateTime(saved.finish.m_dt + c.laterBy);
        // The returned list and the modified flag must agree: a difference that does not count may
        // neither be announced nor mark the rota as edited.
        EXPECT_EQ(MergeDatabaseSpecialEvents(rota, {database}).size(), c.changed ? 1u : 0u) << c.what;
        EXPECT_EQ(rota.IsModified(), c.changed) << c.what;
    }
}

}  // namespace
