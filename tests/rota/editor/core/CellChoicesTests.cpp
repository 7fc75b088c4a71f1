// Who a duty cell offers: the tools library's answer for the duty, the date and the meeting, a
// table of cases over one small database; cells nobody may take; the cell commands on the model
// (swap, exclusions, clearing, pasting) and the Not Available list.
#include "platform/com/ComError.h"
#include "rota/editor/core/CellChoices.h"
#include "rota/editor/core/CellCommands.h"

#include "services/ServicesTestSupport.h"
#include "services/WeekHelpers.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"

#include "rota/editor/core/RotaTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using rota_test::Texts;
using test_support::Day;

namespace {

// A database of a few brothers; January 2025 with Wednesday midweek and Saturday weekend meetings.
class CellChoicesTest : public ::testing::Test
{
protected:
    // Al is the plain case: flag 256 and no limits. The others who hold 256 differ from him in one
    // respect each, so a wrong list in a test points to the rule that broke. Ed, Fa and Hy hold
    // other duties and must stay out of the sound lists.
    CellChoicesTest()
    {
        m_library = std::make_shared<ToolsLib::CToolsLibrary>();
        m_library->SetLogFile(CString(m_dir.filePath(QStringLiteral("tools.log"))));
        // The fatal ASSERT macros return from the function and cannot be used in a constructor, so
        // a failed open is recorded here and the set-up carries on.
        EXPECT_EQ(m_library->OpenPublisherDatabase(CString(m_dir.filePath(QStringLiteral("pub.xml")))), S_OK);
        m_source = CToolsDutyNameSource(m_library, 0);
        Add(u"Al", 256);
        // The table of cases below asks for 8 and 11 January, the two ends of this range, and for
        // 12 January, so both ends must count as away and the next day must not.
        Add(u"Bo", 256)->GetAvailability()->AddUnavailableDates(Day(2025, 1, 8), Day(2025, 1, 11));
        Add(u"Cy", 256)->GetAvailability()->SetMidweek(false);
        // The third argument is the schedule type and the last is the meetings barred: 4 takes Di
        // off the weekend lists and leaves him on the midweek ones.
        Add(u"Di", 256)->SetAssignmentExclusion(256, -1, 0, 4);
        Add(u"Ed", 32 | 16)->SetAssignmentExclusion(256, -1, 0, 1);
        // Fa has no duty flag. His entry carries 3, the nId of the custom type in Rota(), and that
        // is what puts him in column 19.
        Add(u"Fa", 0)->AddAssignmentEntry(1024, 3, 0, 0);
        Add(u"Hy", 8);
        // Ix holds 256 like Al but must appear in no list, not even the cleaning one, which
        // otherwise takes the whole congregation.
        Add(u"Ix", 256)->SetAssignedToCongregation(false);
        // Excluded from sound in another schedule type only.
        Add(u"Jo", 256)->SetAssignmentExclusion(256, -1, 1, 1);
    }
    // Adds the brother, then looks him up by name to get the library's own object. The tests
    // change availability and exclusions through such a pointer, and the library's later answers
    // must show the change.
    ToolsLib::PublisherPtr Add(const char16_t* name, int flags)
    {
        bool added = false;
        m_library->AddPublisher(CString(name), CString(), 0, 0, 1, false, true, true, &added);
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        m_library->FindPublisher(CString(name), publisher, &found);
        // The flags are added to the mask the new publisher already has, so Add(u"Fa", 0) leaves
        // it as the library set it.
        publisher->SetAssignmentMask(publisher->GetAssignmentMask() | static_cast<unsigned>(flags));
        return publisher;
    }
    // Builds the schedule most tests start from. Row 0 holds the headings; row 1 is Wed 1 January,
    // row 2 Sat 4, row 3 Wed 8, and so on to row 9, Wed 29, with the notes row last. Tests rely on
    // these row numbers, so a change to the dates or meeting days moves them all.
    CDutyRota Rota()
    {
        CDutyRota rota;
        // Days are numbered from Sunday as 1, so 7 is Saturday and 4 is Wednesday.
        rota.m_nWeekendMeetingDay = 7;
        rota.m_nMidweekMeetingDay = 4;
        rota.m_nNumSoundUsers = 4;
        rota.m_nNumMikeUsers = 6;
        rota.m_nNumCleanAssign = 2;
        DutyRotaAssignmentType custom;
        custom.nId = 3;
        custom.bIncludeTMS = 0;
        DutyRotaAssignmentType chairman;
        chairman.bBuiltIn = 1;
        chairman.nBuiltInIndex = 2;
        rota.m_arrAssignmentTypes = {custom, chairman};
        rota.m_dtStart = Day(2025, 1, 1);
        rota.m_dtEnd = Day(2025, 1, 31);
        rota.m_strDefaultNotesText = u"notes";
        // Must be set before BuildNewSchedule, because the cells get their choices while the
        // schedule is built. The pointer is to a fixture member, so a rota must not outlive its
        // test.
        rota.m_pCellSetup = &m_choices;
        rota.BuildNewSchedule();
        // Building may leave the rota marked as modified; tests that check IsModified need to
        // start from a clean mark.
        rota.ClearModified();
        return rota;
    }

    ServicesTestEnvironment m_env;
    // Declared before the library so that it is destroyed after it: the directory is removed only
    // once the fixture has let go of the library whose files lie in it.
    QTemporaryDir m_dir;
    std::shared_ptr<ToolsLib::CToolsLibrary> m_library;
    // Starts without a library and is assigned the real one in the constructor body. It must stay
    // declared before m_choices, which is initialised from it.
    CToolsDutyNameSource m_source{nullptr, 0};
    CDutyCellChoices m_choices{m_source};
};

// Asks AssignmentCellChoices directly, with date and row kind taken from the case and not from a
// row. That allows dates the rota has no row for, such as Sunday 5 and Sunday 12 January. The
// lists are compared in order, so a right set of names in the wrong order fails too.
TEST_F(CellChoicesTest, EveryCellOffersExactlyTheBrothersAvailableForItsMeeting)
{
    const CDutyRota rota = Rota();
    struct Case
    {
        const char* what;
        COleDateTime date;
        int kind;
        int id;
        std::vector<CString> names;
    };
    const Case cases[] = {
        {"midweek sound: not at midweek meetings", Day(2025, 1, 1), RowMidweekMeeting, 1, Texts({u"Al", u"Bo", u"Di"})},
        {"weekend sound: own exclusion from weekends", Day(2025, 1, 4), RowWeekendMeeting, 1, Texts({u"Al", u"Bo", u"Cy"})},
        {"first day of an away range", Day(2025, 1, 8), RowMidweekMeeting, 2, Texts({u"Al", u"Di"})},
        {"last day of an away range", Day(2025, 1, 11), RowWeekendMeeting, 4, Texts({u"Al", u"Cy"})},
        {"after the range", Day(2025, 1, 12), RowWeekendMeeting, 4, Texts({u"Al", u"Bo", u"Cy"})},
        {"weekly meeting asks for any meeting", Day(2025, 1, 5), RowWeeklyMeeting, 3, Texts({u"Al", u"Bo", u"Cy", u"Di"})},
        {"event at the weekend meeting asks for that meeting", Day(2025, 1, 4), RowSpecialEventMeeting, 1,
         Texts({u"Al", u"Bo", u"Cy"})},
        {"event at the midweek meeting asks for that meeting", Day(2025, 1, 1), RowSpecialEventMeeting, 2,
         Texts({u"Al", u"Bo", u"Di"})},
        {"platform", Day(2025, 1, 1), RowMidweekMeeting, 5, Texts({u"Ed"})},
        {"microphones share one flag", Day(2025, 1, 1), RowMidweekMeeting, 12, Texts({u"Ed"})},
        {"nobody holds attendant", Day(2025, 1, 1), RowMidweekMeeting, 13, {}},
        {"event replacing the meeting", Day(2025, 1, 1), RowSpecialEvent, 1, {}},
        {"custom type off at midweek", Day(2025, 1, 1), RowMidweekMeeting, 19, {}},
        {"custom type off at midweek, event at the meeting", Day(2025, 1, 1), RowSpecialEventMeeting, 19, {}},
        {"custom type at the weekend", Day(2025, 1, 4), RowWeekendMeeting, 19, Texts({u"Fa"})},
        {"built-in chairman", Day(2025, 1, 4), RowWeekendMeeting, 20, Texts({u"Hy"})},
        {"cleaning: the whole congregation", Day(2025, 1, 4), RowWeekendMeeting, 17,
         Texts({u"Al", u"Bo", u"Cy", u"Di", u"Ed", u"Fa", u"Hy", u"Jo"})},
    };
    for (const Case& c : cases) {
        // Jo belongs to every sound list (ids 1 to 4) except that of an event replacing the
        // meeting, which offers nobody. He can be appended at the end because his name sorts after
        // Al, Bo, Cy and Di, the only others in those lists.
        std::vector<CString> expected = c.names;
        // Jo is excluded from sound in another schedule type only.
        if (c.id >= 1 && c.id <= 4 && c.kind != RowSpecialEvent)
            expected.push_back(CString(u"Jo"));
        EXPECT_EQ(AssignmentCellChoices(rota, c.date, c.kind, rota.ColumnOf(c.id), m_source), expected) << c.what;
    }
}

// Checks the same answers as they arrive in the cells: a list with names gives an open drop-down,
// an empty list gives a read-only cell. Column 19 shows both, closed on Wednesday and open on
// Saturday.
TEST_F(CellChoicesTest, NewScheduleCellsAreDropDownsOrReadOnlyAndARefreshKeepsNames)
{
    CDutyRota rota = Rota();
    // Row 1 Wed 1 Jan, row 2 Sat 4 Jan.
    EXPECT_EQ(rota.Cell(1, rota.ColumnOf(1)).options, Texts({u"Al", u"Bo", u"Di", u"Jo"}));
    EXPECT_FALSE(rota.IsReadOnly(1, rota.ColumnOf(1)));
    EXPECT_TRUE(rota.IsReadOnly(1, rota.ColumnOf(13))) << "nobody may take it";
    EXPECT_TRUE(rota.IsReadOnly(1, rota.ColumnOf(19)));
    EXPECT_FALSE(rota.IsReadOnly(2, rota.ColumnOf(19)));

    rota.SetItemText(2, rota.ColumnOf(1), CString(u"Cy"));
    // SetItemText writes to a read-only cell as well; the lock does not stop code from setting the
    // text.
    rota.SetItemText(1, rota.ColumnOf(13), CString(u"Typed"));
    // Flag 1 is the one column 13 asks for. Nobody held it until now, so the refresh must turn an
    // empty list into one with Ko alone.
    Add(u"Ko", 1);
    rota.RefreshAssignmentCells();
    EXPECT_EQ(rota.GetItemText(2, rota.ColumnOf(1)), u"Cy");
    EXPECT_EQ(rota.Cell(2, rota.ColumnOf(13)).options, Texts({u"Ko"}));
    EXPECT_EQ(rota.GetItemText(1, rota.ColumnOf(13)), u"Typed") << "a read-only cell keeps its text";
}

// Each change is followed by a new question to the same source, so a list or an order remembered
// from the first answer would fail.
TEST_F(CellChoicesTest, NamesStayInNameOrderAfterARenameOrANewPublisher)
{
    const COleDateTime wednesday = Day(2025, 1, 1);
    // The last argument picks the meeting: 1 asks for midweek, which is why Cy is missing and Di
    // is present.
    EXPECT_EQ(m_source.DutyNamesForDate(wednesday, 256, -1, 1), Texts({u"Al", u"Bo", u"Di", u"Jo"}));
    ToolsLib::PublisherPtr al;
    bool found = false;
    m_library->FindPublisher(CString(u"Al"), al, &found);
    // The rename is made on the publisher itself and not through a library method, yet the next
    // answer must show the new name and move it from first place to last.
    al->SetName(CString(u"Zack"));
    Add(u"Abe", 256);
    EXPECT_EQ(m_source.DutyNamesForDate(wednesday, 256, -1, 1), Texts({u"Abe", u"Bo", u"Di", u"Jo", u"Zack"}));
    m_library->DeletePublisher(CString(u"Bo"));
    EXPECT_EQ(m_source.DutyNamesForDate(wednesday, 256, -1, 1), Texts({u"Abe", u"Di", u"Jo", u"Zack"}));
}

TEST_F(CellChoicesTest, LibraryFailureAndNoLibrary)
{
    // A source without a library answers with empty lists and does not throw, so a rota can be
    // shown with no database open.
    CToolsDutyNameSource none(nullptr, 0);
    EXPECT_TRUE(none.DutyNamesForDate(Day(2025, 1, 1), 256, -1, 1).empty());
    EXPECT_TRUE(none.CleaningNames().empty());
    // The library does not accept 7 as a meeting. The failure has to come out as an exception,
    // because an empty list would read as "nobody may take this duty".
    EXPECT_THROW(m_source.DutyNamesForDate(Day(2025, 1, 1), 256, -1, 7), _com_error);
    // 12 and 13 lie on either side of the upper end of the indexes that have a flag. Outside the
    // range the answer is 0, which is no flag at all.
    EXPECT_EQ(BuiltInTypeDutyFlag(12), 0x10000000);
    EXPECT_EQ(BuiltInTypeDutyFlag(13), 0);
    EXPECT_EQ(BuiltInTypeDutyFlag(-1), 0);
}

// Follows one pair of picks through refusal, a changed pick, a swap and an empty cell. Wednesday
// sound offers Al, Bo, Di and Jo, Saturday sound Al, Bo, Cy and Jo, so Al and Bo can change places
// while Cy cannot move to Wednesday.
TEST_F(CellChoicesTest, SwapNeedsEachNameAllowedInTheOtherCell)
{
    CDutyRota rota = Rota();
    const int sound = rota.ColumnOf(1);
    const int platform = rota.ColumnOf(5);
    rota.SetItemText(1, sound, CString(u"Al"));
    rota.SetItemText(2, sound, CString(u"Cy"));
    rota.SetItemText(1, platform, CString(u"Ed"));

    EXPECT_FALSE(ToggleSwapCell(rota, 0, sound)) << "not a drop-down";
    EXPECT_TRUE(ToggleSwapCell(rota, 1, sound));
    EXPECT_EQ(rota.Cell(1, sound).background, RotaSwapColour);
    EXPECT_TRUE(ToggleSwapCell(rota, 1, platform));
    EXPECT_FALSE(ToggleSwapCell(rota, 2, sound)) << "a third pick changes nothing";
    EXPECT_EQ(rota.Cell(2, sound).background, RotaDefaultColour);
    EXPECT_EQ(SwapSelection(rota), SwapResult::Refused) << "Al may not take platform";
    // A refusal keeps both picks, so the user can take back one of them and choose another cell
    // without starting again.
    EXPECT_TRUE(HasSwapSelection(rota));
    // Unpick platform, pick the Saturday: Cy is not allowed at the midweek meeting.
    EXPECT_TRUE(ToggleSwapCell(rota, 1, platform));
    EXPECT_EQ(rota.Cell(1, platform).background, RotaDefaultColour);
    EXPECT_TRUE(ToggleSwapCell(rota, 2, sound));
    EXPECT_FALSE(CanSwapSelection(rota));
    // Bo is offered in both cells, so this one change makes the swap possible with the same two
    // picks.
    rota.SetItemText(2, sound, CString(u"Bo"));
    // Setting texts may mark the rota as modified. Clearing the mark here makes the later check
    // prove that the swap sets it.
    rota.ClearModified();
    EXPECT_EQ(SwapSelection(rota), SwapResult::Swapped);
    EXPECT_EQ(rota.GetItemText(1, sound), u"Bo");
    EXPECT_EQ(rota.GetItemText(2, sound), u"Al");
    EXPECT_TRUE(rota.IsModified());
    EXPECT_FALSE(HasSwapSelection(rota));
    EXPECT_EQ(rota.Cell(1, sound).background, RotaDefaultColour);
    // The successful swap dropped both picks, so a second call finds nothing to do and must not
    // swap the names back.
    EXPECT_EQ(SwapSelection(rota), SwapResult::Nothing);
    // An empty cell swaps only when the empty text is a choice.
    rota.SetItemText(2, sound, CString());
    // Row 1 now holds Bo, who may serve on that Saturday. The refusal can therefore come only from
    // the empty text going the other way.
    ToggleSwapCell(rota, 1, sound);
    ToggleSwapCell(rota, 2, sound);
    EXPECT_EQ(SwapSelection(rota), SwapResult::Refused);
}

// A picked cell that a change in the publishers database locks (nobody may take it that day) keeps
// its old choices; it must not take a brother who is away that day through Swap Brothers.
TEST_F(CellChoicesTest, ALockedCellIsNeverSwappedAndARefreshDropsItsPick)
{
    CDutyRota rota = Rota();
    const int sound = rota.ColumnOf(1);
    rota.SetItemText(1, sound, CString(u"Bo"));  // Wednesday 1 January
    rota.SetItemText(2, sound, CString(u"Al"));  // Saturday 4 January
    ASSERT_TRUE(ToggleSwapCell(rota, 1, sound));
    ASSERT_TRUE(ToggleSwapCell(rota, 2, sound));
    ASSERT_TRUE(CanSwapSelection(rota));
    // These four are the whole Saturday sound list. With all of them away on 4 January the list is
    // empty, and the refresh locks the cell.
    for (const char16_t* name : {u"Al", u"Bo", u"Cy", u"Jo"}) {
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        m_library->FindPublisher(CString(name), publisher, &found);
        publisher->GetAvailability()->AddUnavailableDates(Day(2025, 1, 4), Day(2025, 1, 4));
    }
    rota.RefreshAssignmentCells();
    ASSERT_TRUE(rota.IsReadOnly(2, sound));
    EXPECT_EQ(rota.m_dwSwapSecond, 0xFFFFFFFFu) << "the locked cell's pick is dropped";
    // MakeCellKey takes the column first and the row second, the reverse of Cell, GetItemText and
    // the other grid calls.
    EXPECT_EQ(rota.m_dwSwapFirst, MakeCellKey(sound, 1)) << "the open one stays picked";
    EXPECT_EQ(rota.Cell(2, sound).background, RotaDefaultColour);
    EXPECT_FALSE(ToggleSwapCell(rota, 2, sound)) << "a locked cell cannot be picked";
    // One pick alone is no selection to swap, so the answer is Nothing and not Refused.
    EXPECT_EQ(SwapSelection(rota), SwapResult::Nothing);

    // Picked all the same (before a refresh could drop it): refused, nothing changes.
    rota.m_dwSwapSecond = MakeCellKey(sound, 2);
    // Bo and Al are both still in the cells' option lists, so a check of names alone would allow
    // this swap. The read-only state of the second cell is what must refuse it.
    EXPECT_FALSE(CanSwapSelection(rota));
    EXPECT_EQ(SwapSelection(rota), SwapResult::Refused);
    EXPECT_EQ(rota.GetItemText(1, sound), u"Bo");
    EXPECT_EQ(rota.GetItemText(2, sound), u"Al");
    // A locked pick can still be taken back.
    EXPECT_TRUE(ToggleSwapCell(rota, 2, sound));
    EXPECT_EQ(rota.m_dwSwapSecond, 0xFFFFFFFFu);
}

// Goes through a single exclusion and its undoing, then the list of dates offered for a whole
// column. Excluding removes the assigned name for good: including the cell again brings back its
// choices but not the name.
TEST_F(CellChoicesTest, ExcludeAndIncludeOneDateOrManyDates)
{
    CDutyRota rota = Rota();
    const int sound = rota.ColumnOf(1);
    CSpecialEvent event;
    event.m_strDescription = u"Assembly";
    // The last argument makes the event replace the meeting of row 3, Wed 8 January, so the row
    // has no duty cells to exclude.
    rota.SetSpecialEvent(3, event, true);
    rota.SetItemText(1, sound, CString(u"Al"));
    rota.ClearModified();

    EXPECT_TRUE(CanExcludeCell(rota, 1, sound));
    EXPECT_FALSE(CanIncludeCell(rota, 1, sound));
    EXPECT_FALSE(CanExcludeCell(rota, 1, 0)) << "the date column";
    EXPECT_FALSE(CanExcludeCell(rota, 3, sound)) << "an event replacing the meeting";
    EXPECT_FALSE(CanExcludeCell(rota, rota.GetRowCount() - 1, sound)) << "the notes row";
    ExcludeCellFromDate(rota, 1, sound);
    EXPECT_TRUE(rota.IsModified());
    EXPECT_TRUE(rota.IsDateExcluded(1, sound));
    EXPECT_TRUE(rota.IsReadOnly(1, sound));
    EXPECT_FALSE(rota.Cell(1, sound).combo);
    EXPECT_TRUE(rota.GetItemText(1, sound).IsEmpty()) << "the assigned name goes";
    EXPECT_TRUE(CanIncludeCell(rota, 1, sound));
    // Include is offered only for a lock that an exclusion made. Column 13 is locked because
    // nobody holds the duty, and including it would not open it.
    EXPECT_FALSE(CanIncludeCell(rota, 1, rota.ColumnOf(13))) << "read-only without an exclusion";

    rota.ClearModified();
    IncludeCellForDate(rota, 1, sound);
    EXPECT_TRUE(rota.IsModified());
    EXPECT_FALSE(rota.IsDateExcluded(1, sound));
    EXPECT_FALSE(rota.IsReadOnly(1, sound));
    EXPECT_EQ(rota.Cell(1, sound).options, Texts({u"Al", u"Bo", u"Di", u"Jo"}));
    EXPECT_TRUE(rota.GetItemText(1, sound).IsEmpty());

    // Many dates: neither the event row nor the excluded nor the read-only cells are offered.
    ExcludeCellFromDate(rota, 2, sound);
    // Each entry pairs the text of the date column with its row number. The row is what
    // ExcludeFromManyDates takes, so the text serves for display only.
    const auto dates = ExcludableDates(rota, sound);
    std::vector<int> rows;
    for (const auto& [text, row] : dates) {
        EXPECT_EQ(text, rota.GetItemText(row, 0));
        rows.push_back(row);
    }
    EXPECT_EQ(rows.front(), 1);
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), 2) == rows.end());
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), 3) == rows.end());
    // GetDataRowEnd is one past the last data row, 10 here. Taking off the heading row, the
    // excluded row 2 and the event row 3 leaves 7 dates.
    EXPECT_EQ(static_cast<int>(rows.size()), rota.GetDataRowEnd() - 3);
    EXPECT_TRUE(ExcludableDates(rota, rota.ColumnOf(13)).empty()) << "every date read-only";
    EXPECT_TRUE(ExcludableDates(rota, 0).empty());
    // The rows are given last first to show that their order does not matter.
    ExcludeFromManyDates(rota, sound, {rows.back(), rows.front()});
    EXPECT_TRUE(rota.IsDateExcluded(rows.back(), sound));
    EXPECT_TRUE(rota.IsDateExcluded(rows.front(), sound));
    EXPECT_EQ(ExcludableDates(rota, sound).size(), rows.size() - 2);
}

TEST_F(CellChoicesTest, ClearEmptiesTheChosenColumnsButNotMergedRowsAndMarksThemModified)
{
    CDutyRota rota = Rota();
    const int sound = rota.ColumnOf(1);
    const int platform = rota.ColumnOf(5);
    CSpecialEvent event;
    event.m_strDescription = u"Assembly";
    rota.SetSpecialEvent(3, event, true);
    rota.SetNotesText(CString(u"Keys"));
    rota.SetItemText(1, sound, CString(u"Al"));
    rota.SetItemText(1, platform, CString(u"Ed"));
    // Puts text into a cell that is read-only because nobody holds the duty, so that clearing
    // everything has such a cell to empty.
    rota.SetItemText(1, rota.ColumnOf(13), CString(u"Typed"));
    rota.SetColumnHidden(platform, true);
    rota.ClearModified();

    const std::map<int, CString> headings = BuildColumnHeadingMap(rota);
    EXPECT_EQ(headings.count(platform), 0u) << "hidden columns are not offered";
    EXPECT_EQ(headings.count(sound), 1u);
    // With the "all" argument false, an empty column list means nothing is cleared; it is not
    // taken to mean every column.
    EXPECT_EQ(ClearAssignments(rota, false, {}), 0);
    // The result counts cells that held text. The sound column has a cell for each date, but only
    // Al's was filled, so the count is 1.
    EXPECT_EQ(ClearAssignments(rota, false, {sound}), 1);
    EXPECT_TRUE(rota.IsModified()) << "a clearing that is not saved would be lost";
    EXPECT_EQ(rota.GetItemText(1, platform), u"Ed");
    // Al has gone already, which leaves Ed in the hidden platform column and the typed text in
    // column 13. The event text and the notes must not be counted.
    EXPECT_EQ(ClearAssignments(rota, true, {}), 2) << "hidden and read-only cells too";
    EXPECT_EQ(rota.GetItemText(3, 1), u"Assembly");
    EXPECT_EQ(rota.GetNotesText(), u"Keys");
}

TEST_F(CellChoicesTest, PasteWritesEditableCellsAndCopyGivesTheRange)
{
    CDutyRota rota = Rota();
    const int sound = rota.ColumnOf(1);
    rota.SetItemText(1, sound, CString(u"Al"));
    rota.SetItemText(1, sound + 1, CString(u"Bo"));
    const CString copied = CopyCells(rota, 1, sound, 2, sound + 1);
    // A tab parts the cells and a line feed the rows, with none after the last row. Row 2 is empty
    // in both columns, so it adds a lone tab.
    EXPECT_EQ(copied, u"Al\tBo\n\t");
    ExcludeCellFromDate(rota, 2, sound + 1);
    // Onto the Saturday row and the next: the excluded cell and the date column are passed over.
    EXPECT_EQ(PasteCells(rota, 2, sound, CString(u"Cy\tDi\r\nAl \tBo\r\n")), 3);
    // Of the four pieces pasted, Di meets the excluded cell and is dropped without shifting the
    // others; Cy, Al and Bo make the 3. Bo is counted although he is away on 8 January, the date
    // of row 3: pasting does not check names against the choices.
    EXPECT_EQ(rota.GetItemText(2, sound), u"Cy");
    EXPECT_TRUE(rota.GetItemText(2, sound + 1).IsEmpty());
    // The clipboard text was "Al " with a trailing space, which must be trimmed for the name to
    // match.
    EXPECT_EQ(rota.GetItemText(3, sound), u"Al");
    EXPECT_EQ(PasteCells(rota, rota.GetRowCount() - 1, 1, CString(u"x")), 0) << "not into the notes row";
    EXPECT_EQ(PasteCells(rota, 1, 0, CString(u"x")), 0);
}

// Stands in for the database with fixed answers. The parts ignore the date, so every midweek
// meeting has the same parts and every weekend meeting likewise, and a difference between rows
// comes from the row alone.
class FakeAvailability : public IAvailabilitySource
{
public:
    int DutyAvailability(const CString& name) const override
    {
        const auto it = codes.find(name);
        // A name without a code gives -1. In the test below that is Nobody, who is listed as not
        // available on every meeting row.
        return it == codes.end() ? -1 : it->second;
    }
    std::vector<MeetingPart> MeetingPartsForDate(const COleDateTime&, bool isWeekend) const override
    {
        return isWeekend ? weekend : midweek;
    }
    std::map<CString, int> codes;
    std::vector<MeetingPart> midweek;
    std::vector<MeetingPart> weekend;
};

TEST_F(CellChoicesTest, NotAvailableListsUnofferedNamesDatabaseAvailabilityAndMeetingParts)
{
    CDutyRota rota = Rota();
    CSpecialEvent event;
    event.m_strDescription = u"Assembly";
    rota.SetSpecialEvent(3, event, true);
    // The kind of a row is kept as the item data of its cells, so setting it on one duty cell
    // turns the Saturday of 11 January into a weekly meeting.
    rota.SetItemData(4, rota.ColumnOf(1), RowWeeklyMeeting);
    // Wed 15 Jan: nobody may take any duty any more, and the locked cells keep their old options.
    for (int c = 1; c < rota.GetColumnCount(); ++c)
        rota.SetItemState(5, c, rota.GetItemState(5, c) | RotaCellReadOnly);
    // Meetings moved to another day: the weekend meeting of Sat 18 Jan to Friday, the midweek
    // meeting of Wed 22 Jan to Tuesday.
    rota.SetRowDate(6, Day(2025, 1, 17));
    // RowOtherMeeting does not say which meeting was moved. The week of row 6 still has its
    // Wednesday but no Saturday, so it counts as the weekend meeting; the week of row 7 has its
    // Saturday but no Wednesday, so it counts as the midweek one.
    rota.SetItemData(6, rota.ColumnOf(1), RowOtherMeeting);
    rota.SetRowDate(7, Day(2025, 1, 21));
    rota.SetItemData(7, rota.ColumnOf(1), RowOtherMeeting);
    FakeAvailability source;
    // 0 means no limit, 2 not at midweek, 4 not at the weekend and 1 neither. Bo is therefore
    // listed on row 1 although its sound cell offers him, and Di on row 2.
    source.codes = {{CString(u"Al"), 0}, {CString(u"Bo"), 2}, {CString(u"Di"), 4}, {CString(u"Cy"), 1}};
    // Al reads the Bible and prays; Zed is the chairman.
    source.midweek = {{CString(u"Al"), CString(u"Bible Reading")}, {CString(u"Zed"), CString(u"Chairman")},
                      {CString(u"Al"), CString(u"Prayer")}};
    source.weekend = {{CString(u"Hy"), CString(u"Watchtower Reader")}};
    const std::vector<CString> candidates = Texts({u"Al", u"Bo", u"Cy", u"Di", u"Nobody"});
    struct Case
    {
        const char* what;
        int row;
        std::vector<CString> texts;
    };
    const Case cases[] = {
        // Wed 1 Jan offers Al Bo Di Jo (sound), Ed, cleaning names; Cy is offered by cleaning.
        {"midweek", 1, Texts({u"Bo", u"Cy", u"Nobody", u"Al (Bible Reading, Prayer)", u"Zed (Chairman)"})},
        {"weekend", 2, Texts({u"Cy", u"Di", u"Nobody", u"Hy (Watchtower Reader)"})},
        {"event replacing the meeting: nothing offered", 3, Texts({u"Al", u"Bo", u"Cy", u"Di", u"Nobody"})},
        {"weekly meeting: both histories", 4,
         Texts({u"Cy", u"Nobody", u"Al (Bible Reading, Prayer)", u"Zed (Chairman)", u"Hy (Watchtower Reader)"})},
        {"every cell locked: nobody offered", 5,
         Texts({u"Al (Bible Reading, Prayer)", u"Bo", u"Cy", u"Di", u"Nobody", u"Zed (Chairman)"})},
        // A moved meeting: the database's availability for the meeting it is, the parts of both.
        {"weekend meeting moved to a Friday", 6,
         Texts({u"Cy", u"Di", u"Nobody", u"Al (Bible Reading, Prayer)", u"Zed (Chairman)", u"Hy (Watchtower Reader)"})},
        {"midweek meeting moved to a Tuesday", 7,
         Texts({u"Bo", u"Cy", u"Nobody", u"Al (Bible Reading, Prayer)", u"Zed (Chairman)", u"Hy (Watchtower Reader)"})},
        {"heading row", 0, {}},
        {"notes row", rota.GetRowCount() - 1, {}},
    };
    // Unavailable candidates come first, in candidate order, then holders of parts who are not
    // listed yet. On row 1 Al is available and so comes after Nobody with his two parts joined; on
    // row 5 nobody is offered, so Al stands first and carries his parts there.
    for (const Case& c : cases) {
        std::vector<CString> texts;
        for (const MeetingPart& entry : NotAvailableNames(rota, c.row, candidates, source))
            texts.push_back(NotAvailableText(entry));
        EXPECT_EQ(texts, c.texts) << c.what;
    }
    // Automatic assignment asks the same question once per row.
    const CRowBusyNames busy = CRowBusyNames::Of(rota, source);
    EXPECT_TRUE(busy.IsBusy(1, CString(u"Al")));
    EXPECT_FALSE(busy.IsBusy(1, CString(u"Hy")));
    EXPECT_TRUE(busy.IsBusy(2, CString(u"Hy")));
    EXPECT_FALSE(busy.IsBusy(3, CString(u"Al"))) << "no meeting on an event replacing it";
    EXPECT_TRUE(busy.IsBusy(4, CString(u"Hy")));
    // Row 6 counts as the weekend meeting, but it lies on another day, so the holders of midweek
    // parts are busy on it as well.
    EXPECT_TRUE(busy.IsBusy(6, CString(u"Hy")));
    EXPECT_TRUE(busy.IsBusy(6, CString(u"Al")));
    EXPECT_TRUE(busy.IsBusy(7, CString(u"Zed")));
    EXPECT_TRUE(busy.IsBusy(7, CString(u"Hy")));

    // In a rota of one weekly meeting, the moved meeting is that one, with both histories.
    rota.m_nReportMode = 1;
    std::vector<CString> weekly;
    for (const MeetingPart& entry : NotAvailableNames(rota, 7, candidates, source))
        weekly.push_back(NotAvailableText(entry));
    // Bo was on this row's list while it counted as the midweek meeting. A weekly meeting asks for
    // any meeting, so code 2 no longer keeps him out and only Cy and Nobody stay unavailable.
    EXPECT_EQ(weekly, Texts({u"Cy", u"Nobody", u"Al (Bible Reading, Prayer)", u"Zed (Chairman)", u"Hy (Watchtower Reader)"}));
}

// A part keeps its holder from a row's duties on the day of its meeting or on another day of the
// week: a circuit overseer's Tuesday is the week's midweek meeting, and the week's weekend parts
// keep their holders from its duties too, from Sunday.
TEST_F(CellChoicesTest, BusyOnTheRowsDayOrOnAnotherDayOfTheWeek)
{
    CDutyRota rota = Rota();
    rota.SetRowDate(7, Day(2025, 1, 21));
    // An event at the meeting, on the Tuesday of a week whose Wednesday row it took over, so the
    // midweek parts fall on this very day.
    rota.SetRowKind(7, RowSpecialEventMeeting);
    // The weekend meeting of Sat 18 Jan on Friday.
    rota.SetRowDate(6, Day(2025, 1, 17));
    rota.SetItemData(6, rota.ColumnOf(1), RowOtherMeeting);
    FakeAvailability source;
    source.midweek = {{CString(u"Al"), CString(u"Bible Reading")}};
    source.weekend = {{CString(u"Hy"), CString(u"Watchtower Reader")}};
    const CRowBusyNames busy = CRowBusyNames::Of(rota, source);
    struct Case
    {
        const char* what;
        int row;
        const char16_t* name;
        bool thatDay;
    } cases[] = {
        {"midweek part on its Wednesday", 1, u"Al", true},
        {"weekend part on its Saturday", 2, u"Hy", true},
        {"midweek part on the circuit overseer's Tuesday", 7, u"Al", true},
        {"weekend part on the circuit overseer's Tuesday", 7, u"Hy", false},
        {"weekend part on the Friday it moved to", 6, u"Hy", true},
        {"midweek part on the weekend meeting's Friday", 6, u"Al", false},
    };
    // IsBusy covers the row's own day and the rest of its week, so it holds in every case. Only
    // IsBusyThatDay tells them apart: on row 6, Friday 17 January, it is true for Hy's weekend
    // part and false for Al's midweek part.
    for (const Case& c : cases) {
        EXPECT_TRUE(busy.IsBusy(c.row, CString(c.name))) << c.what;
        EXPECT_EQ(busy.IsBusyThatDay(c.row, CString(c.name)), c.thatDay) << c.what;
    }
}

// A meeting on another day stands for the meeting its week lacks on that meeting's own day; a week
// that has both keeps its extra meeting free of either meeting's roles, and a day before the rota's
// first date says nothing about a move.
TEST_F(CellChoicesTest, AMeetingOnAnotherDayIsTheMeetingItsWeekLacks)
{
    // Inserting or deleting a meeting shifts the rows after it, so a row is looked up by date each
    // time and not kept across a change. The search starts after the heading row and gives -1 for
    // a date without a row.
    const auto rowOf = [](const CDutyRota& rota, const COleDateTime& date) {
        for (int r = 1; r < rota.GetDataRowEnd(); ++r)
            if (rota.GetRowDateKey(r) == DateToKey(date))
                return r;
        return -1;
    };
    struct Case
    {
        const char* what;
        COleDateTime day;
        COleDateTime removed;  // the meeting day taken out of the rota, or none
        int kind;
        bool midweekRoles;
        bool weekendRoles;
    } cases[] = {
        {"weekend meeting of Sat 11 on Friday", Day(2025, 1, 10), Day(2025, 1, 11), RowWeekendMeeting, false, true},
        {"midweek meeting of Wed 15 on Friday", Day(2025, 1, 17), Day(2025, 1, 15), RowMidweekMeeting, true, false},
        {"midweek meeting of Wed 22 on Monday", Day(2025, 1, 20), Day(2025, 1, 22), RowMidweekMeeting, true, false},
        {"an extra meeting beside both", Day(2025, 1, 16), COleDateTime(), RowOtherMeeting, false, false},
    };
    // Each case gets a new rota, since inserting and deleting change its rows. The moved day may
    // come before the missing meeting day, as Monday 20 does for Wednesday 22, or after it, as
    // Friday 17 does for Wednesday 15.
    for (const Case& c : cases) {
        CDutyRota rota = Rota();
        rota.InsertMeetings(c.day, false, {});
        if (c.removed.GetStatus() == COleDateTime::valid)
            rota.DeleteMeeting(rowOf(rota, c.removed));
        const int row = rowOf(rota, c.day);
        // The stored kind stays RowOtherMeeting. RowMeetingKind works out the meeting from the
        // rest of the week, so later edits to the week can change its answer.
        ASSERT_EQ(rota.GetRowKind(row), RowOtherMeeting) << c.what;
        EXPECT_EQ(RowMeetingKind(rota, row), c.kind) << c.what;
        EXPECT_EQ(RowHoldsMidweekMeeting(rota, row), c.midweekRoles) << c.what;
        EXPECT_EQ(RowHoldsWeekendMeeting(rota, row), c.weekendRoles) << c.what;
        // Parts of both meetings are checked on every such row, even on the extra meeting that
        // holds neither meeting's roles.
        EXPECT_TRUE(RowChecksMidweekParts(rota, row) && RowChecksWeekendParts(rota, row)) << c.what;
        // Role 2, the chairman, belongs to the midweek meeting and role 11, the reader, to the
        // weekend one. Moved means the role is held here in place of the usual day.
        const MeetingRolePlace chairman = MeetingRoleOnRow(rota, row, 2);
        const MeetingRolePlace reader = MeetingRoleOnRow(rota, row, 11);
        EXPECT_EQ(chairman, c.midweekRoles ? MeetingRolePlace::Moved : MeetingRolePlace::NotHeld) << c.what;
        EXPECT_EQ(reader, c.weekendRoles ? MeetingRolePlace::Moved : MeetingRolePlace::NotHeld) << c.what;
        EXPECT_EQ(MeetingRoleOnRow(rota, row, 4), c.kind == RowOtherMeeting ? MeetingRolePlace::NotHeld
                                                                            : MeetingRolePlace::Moved)
            << c.what << ": the host belongs to both meetings";
    }

    // A rota from Thursday 2 January: the Wednesday before it is no missing meeting.
    CDutyRota rota = Rota();
    rota.DeleteMeeting(1);
    // The week of Friday 3 January now has no Wednesday row, but that Wednesday lies before the
    // first date. The rota cannot know that the meeting moved, so Friday stays an extra meeting.
    rota.m_dtStart = Day(2025, 1, 2);
    rota.InsertMeetings(Day(2025, 1, 3), false, {});
    // The insertion must leave the start date alone; an earlier start would bring the Wednesday
    // back into the rota and change the answer below.
    ASSERT_EQ(rota.m_dtStart, Day(2025, 1, 2));
    EXPECT_EQ(RowMeetingKind(rota, rowOf(rota, Day(2025, 1, 3))), RowOtherMeeting);
    // The regular rows keep their meetings; in a rota of one meeting a week a moved one is that one.
    EXPECT_EQ(MeetingRoleOnRow(rota, rowOf(rota, Day(2025, 1, 4)), 2), MeetingRolePlace::NotHeld);
    // Held marks the role on its regular day, as against Moved in the cases above.
    EXPECT_EQ(MeetingRoleOnRow(rota, rowOf(rota, Day(2025, 1, 8)), 2), MeetingRolePlace::Held);
    rota.m_nReportMode = 1;
    EXPECT_EQ(RowMeetingKind(rota, rowOf(rota, Day(2025, 1, 3))), RowWeeklyMeeting);
    EXPECT_TRUE(RowHoldsMidweekMeeting(rota, rowOf(rota, Day(2025, 1, 3))));
    EXPECT_TRUE(RowHoldsWeekendMeeting(rota, rowOf(rota, Day(2025, 1, 3))));
}

// Shows where the codes used by the Not Available test come from, and how an exclusion for a duty
// overrides the brother's general availability.
TEST_F(CellChoicesTest, DutyAvailabilityOfAPublisher)
{
    ToolsLib::Publisher publisher;
    EXPECT_EQ(publisher.GetDutyAvailability(1024, 0, 0), 0);
    publisher.GetAvailability()->SetWeekend(false);
    EXPECT_EQ(publisher.GetDutyAvailability(1024, 0, 0), 4);
    publisher.GetAvailability()->SetMidweek(false);
    // Barred from both meetings gives 1, not the sum of 2 and 4, so the codes must be compared as
    // values and not tested as bits.
    EXPECT_EQ(publisher.GetDutyAvailability(1024, 0, 0), 1);
    publisher.GetAvailability()->SetWeekend(true);
    EXPECT_EQ(publisher.GetDutyAvailability(1024, 0, 0), 2);
    // The exclusion is for schedule type 2 only. General availability bars midweek at this point
    // and would give 2; combining the two would give 1. The answer 4 shows that the exclusion
    // replaces the general setting.
    publisher.SetAssignmentExclusion(1024, 0, 2, 4);
    EXPECT_EQ(publisher.GetDutyAvailability(1024, 0, 2), 4) << "the kind's own exclusion decides";
}

}  // namespace
