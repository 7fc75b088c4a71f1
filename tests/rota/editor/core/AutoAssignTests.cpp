// Automatic assignment of the duty rota on the window-free model: the rotation, Auto Assign row by
// row (Sound runs, kept and excluded duties, cells nobody may take, back-to-back), Single Column,
// Show Conflicts, the stored settings and action list, the starting names, and a year of meetings
// checked against every rule under every setting.
#include "rota/editor/core/AutoAssign.h"

#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/MeetingAssignmentLists.h"
#include "services/NameRotation.h"
#include "services/ServicesTestSupport.h"
#include "services/WeekHelpers.h"
#include "support/TestDates.h"

#include "rota/editor/core/DutyToolsTestSupport.h"
#include "rota/editor/core/RotaTestSupport.h"

#include <gtest/gtest.h>

#include "toolslib/ToolsLibrary.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>

using rota_test::Texts;
using test_support::Day;

namespace {

// Offers, per duty and date, the names a rule allows (a duty nobody may take is read-only).
class RuleCellSetup : public IDutyCellSetup
{
public:
    using Rule = std::function<std::vector<CString>(int id, const COleDateTime& date)>;
    explicit RuleCellSetup(Rule rule) : m_rule(std::move(rule)) {}
    void SetupCell(CDutyRota& rota, const COleDateTime& date, int, int row, int col, const CString& name) const override
    {
        std::vector<CString> names = m_rule(rota.GetColumnAssignment(col), date);
        if (names.empty())
            rota.Cell(row, col).state |= RotaCellReadOnly;
        else
            rota.SetCellCombo(row, col, std::move(names), name);
    }

private:
    Rule m_rule;
};

// Sundays from 5 January 2025 (one weekly meeting), one Sound and one Platform column shown, no
// microphones or attendants unless a test asks. Cells offer their duty's whole list.
CDutyRota SmallRota(int weeks, const RuleCellSetup* setup = nullptr)
{
    CDutyRota rota;
    rota.m_nReportMode = 1;
    rota.m_nWeeklyMeetingDay = 1;
    rota.m_arrHeadings.assign(19, CString(u"<Duty"));
    rota.m_nNumSoundUsers = 1;
    rota.m_nNumMikeUsers = 0;
    rota.m_nNumAttendantUsers = 0;
    rota.m_bNoAttendants = 1;
    rota.m_bExcludePlatformMikeColumn = 1;
    rota.m_bShowNotes = true;
    rota.m_dtStart = Day(2025, 1, 5);
    rota.m_dtEnd = Day(2025, 1, 5) + COleDateTimeSpan(7 * (weeks - 1), 0, 0, 0);
    rota.m_arrSoundNames = Texts({u"A", u"B", u"C"});
    rota.m_arrPlatformNames = Texts({u"P", u"Q", u"R"});
    rota.m_arrMicrophoneNames = Texts({u"M", u"N"});
    rota.m_pCellSetup = setup;
    rota.BuildNewSchedule();
    return rota;
}

std::vector<CString> Column(const CDutyRota& rota, int id)
{
    std::vector<CString> out;
    const int col = rota.ColumnOf(id);
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (!rota.HeadsEventMerge(r))
            out.push_back(rota.GetItemText(r, col));
    }
    return out;
}

bool Offers(const std::vector<CString>& options, const CString& name)
{
    return std::find(options.begin(), options.end(), name) != options.end();
}

bool Holds(const std::vector<DWORD>& cells, int col, int row)
{
    return std::find(cells.begin(), cells.end(), MakeCellKey(col, row)) != cells.end();
}

}  // namespace

// --- Rotation ----------------------------------------------------------------------------------------------

TEST(NameRotation, TurnsToTheStartNameKeepingTheCycle)
{
    struct Case
    {
        std::vector<CString> names;
        const char16_t* start;
        std::vector<CString> expected;
    };
    const std::vector<Case> cases = {
        {Texts({u"A", u"B", u"C", u"D", u"E"}), u"C", Texts({u"C", u"D", u"E", u"A", u"B"})},
        {Texts({u"A", u"B", u"C"}), u"A", Texts({u"A", u"B", u"C"})},
        {Texts({u"A", u"B", u"C"}), u"X", Texts({u"A", u"B", u"C"})},
        {Texts({u"A", u"B", u"C"}), u"c", Texts({u"A", u"B", u"C"})},  // exact names only
        {Texts({u"A"}), u"A", Texts({u"A"})},
        {Texts({u"A", u"B", u"A"}), u"A", Texts({u"A", u"B", u"A"})},  // the first match counts
    };
    for (const Case& c : cases) {
        std::vector<CString> names = c.names;
        RotateNameList(CString(c.start), &names);
        EXPECT_EQ(names, c.expected) << CString(c.start).ToUtf8().constData();
        CStringArray array;
        for (const CString& name : c.names)
            array.Add(name);
        RotateNameList(CString(c.start), &array);
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            EXPECT_EQ(array[i], c.expected[static_cast<size_t>(i)]);
    }
    RotateNameList(CString(u"A"), static_cast<std::vector<CString>*>(nullptr));
}

// --- Auto Assign -------------------------------------------------------------------------------------------

TEST(AutoAssignRun, OneMeetingPerSoundNameTakesTheListInTurnAndLeavesTheListsAlone)
{
    CDutyRota rota = SmallRota(5);
    const AutoAssignResult result = AutoAssignRota(rota, 0);
    EXPECT_EQ(result.rowsAssigned, 5);
    EXPECT_TRUE(result.unfilledCells.empty());
    EXPECT_EQ(Column(rota, 1), Texts({u"A", u"B", u"C", u"A", u"B"}));
    EXPECT_EQ(Column(rota, 5), Texts({u"P", u"Q", u"R", u"P", u"Q"}));
    // Sound 2 to 4 and the excluded Platform Mike are written empty.
    EXPECT_EQ(Column(rota, 2), std::vector<CString>(5));
    EXPECT_EQ(Column(rota, 6), std::vector<CString>(5));
    EXPECT_EQ(rota.m_arrSoundNames, Texts({u"A", u"B", u"C"}));
    EXPECT_TRUE(rota.IsModified());
    EXPECT_TRUE(rota.GetItemState(1, rota.ColumnOf(1)) & RotaCellModified);
}

TEST(AutoAssignRun, SoundNamesStayForTheChosenNumberOfMeetings)
{
    struct Case
    {
        int soundMeetIndex;
        std::vector<CString> expected;
    };
    const std::vector<Case> cases = {
        {2, Texts({u"A", u"A", u"A", u"B", u"B", u"B", u"A"})},
        // A damaged setting neither freezes the names (-1 read as one meeting) nor runs past ten.
        {-1, Texts({u"A", u"B", u"A", u"B", u"A", u"B", u"A"})},
        {40, std::vector<CString>(7, CString(u"A"))},
    };
    for (const Case& c : cases) {
        CDutyRota rota = SmallRota(8);
        rota.m_arrSoundNames = Texts({u"A", u"B"});
        // A special event replacing the meeting is passed over and does not count.
        rota.MergeSpecialEventRow(3, RowSpecialEvent, CString(u"Convention"));
        AutoAssignRota(rota, c.soundMeetIndex);
        EXPECT_EQ(Column(rota, 1), c.expected) << c.soundMeetIndex;
        EXPECT_EQ(rota.GetItemText(3, 1), CString(u"Convention"));
    }
    EXPECT_EQ(SoundMeetCountOf(-1), 1);
    EXPECT_EQ(SoundMeetCountOf(9), 10);
    EXPECT_EQ(SoundMeetCountOf(12), 10);
}

TEST(AutoAssignRun, KeptDutiesKeepTheirTextAndExcludedCellsAreEmptied)
{
    CDutyRota rota = SmallRota(3);
    const int platform = rota.ColumnOf(5);
    rota.SetItemText(1, platform, CString(u"Hand"));
    rota.SetItemText(2, platform, CString(u"Made"));
    rota.m_vecAssignStates = {5};
    const int sound = rota.ColumnOf(1);
    rota.SetItemText(2, sound, CString(u"Old"));
    ExcludeCellFromDate(rota, 2, sound);
    AutoAssignRota(rota, 0);
    EXPECT_EQ(Column(rota, 5), Texts({u"Hand", u"Made", u""}));
    EXPECT_EQ(Column(rota, 1), Texts({u"A", u"", u"B"}));
}

namespace {

// Sound offers only names outside its list on 12 January; two microphones share one name.
std::vector<CString> SharedMicrophoneRule(int id, const COleDateTime& date)
{
    if (id == 1)
        return date == Day(2025, 1, 12) ? Texts({u"Z"}) : Texts({u"A", u"B", u"C"});
    if (id == 5)
        return Texts({u"P", u"Q", u"R"});
    if (id == 7 || id == 8)
        return Texts({u"M"});
    return std::vector<CString>();
}

CDutyRota SharedMicrophoneRota(const RuleCellSetup& setup)
{
    CDutyRota rota = SmallRota(3, &setup);
    rota.m_nNumMikeUsers = 2;
    rota.m_arrMicrophoneNames = Texts({u"M"});
    rota.BuildNewSchedule();
    return rota;
}

}  // namespace

TEST(AutoAssignRun, ACellNobodyMayTakeStaysEmptyAndIsReported)
{
    const RuleCellSetup setup(SharedMicrophoneRule);
    CDutyRota rota = SharedMicrophoneRota(setup);
    const AutoAssignResult result = AutoAssignRota(rota, 0);
    // Not the previous row's name, not a name the cell does not offer.
    EXPECT_EQ(Column(rota, 1), Texts({u"A", u"", u"B"}));
    EXPECT_TRUE(Holds(result.unfilledCells, rota.ColumnOf(1), 2));
    // The second microphone does not take the name the first already has in that meeting.
    // Nor the name its own slot had in the meeting before: Mike 1 and 2 take "M" in turn.
    for (int r = 1; r <= 3; ++r) {
        const int taking = r == 2 ? 8 : 7;
        const int empty = r == 2 ? 7 : 8;
        EXPECT_EQ(rota.GetItemText(r, rota.ColumnOf(taking)), CString(u"M")) << r;
        EXPECT_TRUE(rota.GetItemText(r, rota.ColumnOf(empty)).IsEmpty()) << r;
        EXPECT_TRUE(Holds(result.unfilledCells, rota.ColumnOf(empty), r)) << r;
    }
}

// A cell left empty keeps a note that says why: nobody of the list is offered there, or each one
// offered is kept by a part of the meeting (that day, or another day of its week), another duty of
// the row or this duty at the meeting before. A run that fills the cell drops the note; so does
// clearing the marks.
TEST(AutoAssignRun, ACellLeftEmptySaysWhy)
{
    const RuleCellSetup setup(SharedMicrophoneRule);
    CDutyRota rota = SharedMicrophoneRota(setup);
    CRowBusyNames busy;
    for (const char16_t* name : {u"P", u"Q"})
        busy.SetBusy(3, CString(name));
    // R's part is on another day of the week (a weekend part on a circuit overseer's Tuesday).
    busy.SetBusy(3, CString(u"R"), false);
    const AutoAssignResult result = AutoAssignRota(rota, 0, &busy);
    const auto note = [&](int row, int id) { return rota.Cell(row, rota.ColumnOf(id)).note.ToQString(); };
    struct Case
    {
        int row, id;
        const char* says;
    } cases[] = {
        {2, 1, "nobody may take this duty on this date (no name of its list is offered here)"},
        {1, 8, "M (another duty)"},
        {2, 7, "M (this duty at the meeting before)"},
        {3, 5, "P (a part of the meeting)"},
        {3, 5, "R (a part of a meeting that week)"},
        {3, 5, "already has a part of a meeting that week or another duty that day"},
        {1, 8, "already has a part of the meeting or another duty that day"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Holds(result.unfilledCells, rota.ColumnOf(c.id), c.row)) << c.row << "," << c.id;
        EXPECT_TRUE(note(c.row, c.id).startsWith(QStringLiteral("Left empty by Auto Assign: "))) << c.row << "," << c.id;
        EXPECT_TRUE(note(c.row, c.id).contains(QString::fromUtf8(c.says))) << note(c.row, c.id).toStdString();
    }
    EXPECT_TRUE(note(1, 1).isEmpty()) << "a filled cell has no note";

    // Platform on 19 January is free again: the note goes with the name that fills the cell.
    AutoAssignRota(rota, 0);
    EXPECT_FALSE(rota.GetItemText(3, rota.ColumnOf(5)).IsEmpty());
    EXPECT_TRUE(note(3, 5).isEmpty());
    MarkConflictCells(rota, {MakeCellKey(rota.ColumnOf(1), 2)});
    rota.ClearCellMarks(rota.m_arrConflictCells);
    EXPECT_TRUE(note(2, 1).isEmpty()) << "cleared with the marks";

    EXPECT_EQ(EmptyCellsSummary(3), CString(u"Auto Assign left 3 cells empty: nobody could take them. Each tinted "
                                            u"cell says why when you rest the mouse on it."));
}

TEST(AutoAssignRun, AvoidingBackToBackSparesTheLaterSlotsButNotSoundOneAndTwo)
{
    // Sound and Platform share their people.
    for (const bool avoid : {false, true}) {
        CDutyRota rota = SmallRota(4);
        rota.m_nNumSoundUsers = 2;
        rota.m_arrSoundNames = Texts({u"A", u"B", u"C", u"D"});
        rota.m_arrPlatformNames = Texts({u"A", u"B", u"C", u"D", u"E"});
        rota.m_bAvoidBack2Back = avoid;
        rota.BuildNewSchedule();
        AutoAssignRota(rota, 0);
        std::vector<CString> previous;
        for (int r = 1; r <= 4; ++r) {
            const CString platform = rota.GetItemText(r, rota.ColumnOf(5));
            if (avoid) {
                EXPECT_EQ(std::count(previous.begin(), previous.end(), platform), 0) << r;
            }
            previous = {rota.GetItemText(r, rota.ColumnOf(1)), rota.GetItemText(r, rota.ColumnOf(2)), platform};
        }
        // Without the rule Platform takes a name of the previous meeting's Sound.
        if (!avoid) {
            EXPECT_EQ(rota.GetItemText(2, rota.ColumnOf(5)), CString(u"A"));
        }
    }
}

TEST(AutoAssignRun, ARunOverAFilledRotaGivesWhatARunOverAnEmptyOneGives)
{
    CDutyRota rota = SmallRota(6);
    rota.m_nNumSoundUsers = 2;
    rota.m_arrPlatformNames = Texts({u"B", u"C", u"P"});
    rota.BuildNewSchedule();
    AutoAssignRota(rota, 0);
    const std::vector<CString> sound1 = Column(rota, 1);
    const std::vector<CString> sound2 = Column(rota, 2);
    const std::vector<CString> platform = Column(rota, 5);
    // The names from before the run do not count as taken: those cells are written anew.
    AutoAssignRota(rota, 0);
    EXPECT_EQ(Column(rota, 1), sound1);
    EXPECT_EQ(Column(rota, 2), sound2);
    EXPECT_EQ(Column(rota, 5), platform);
}

TEST(AutoAssignRun, AKeptSoundNameGivesWayWhenAnotherSlotOfTheMeetingHasIt)
{
    // Two meetings per Sound name. On 12 January Sound 1 may not keep A and turns to B, the name
    // Sound 2 would keep: Sound 2 takes another.
    RuleCellSetup setup([](int id, const COleDateTime& date) {
        const bool second = date == Day(2025, 1, 12);
        if (id == 1)
            return second ? Texts({u"B"}) : Texts({u"A"});
        if (id == 2)
            return second ? Texts({u"B", u"C"}) : Texts({u"B"});
        return std::vector<CString>();
    });
    CDutyRota rota = SmallRota(2, &setup);
    rota.m_nNumSoundUsers = 2;
    rota.m_arrSoundNames = Texts({u"A", u"B", u"C"});
    rota.BuildNewSchedule();
    AutoAssignRota(rota, 1);
    EXPECT_EQ(Column(rota, 1), Texts({u"A", u"B"}));
    EXPECT_EQ(Column(rota, 2), Texts({u"B", u"C"}));
}

TEST(AutoAssignRun, CustomTypesTakePartUnlessExcluded)
{
    CDutyRota rota = SmallRota(1);
    DutyRotaAssignmentType usher;
    usher.strHeading = u"<Usher";
    usher.arrBrotherNames = Texts({u"U", u"V"});
    DutyRotaAssignmentType skipped = usher;
    skipped.bExcluded = 1;
    skipped.strHeading = u"<Skipped";
    rota.m_arrAssignmentTypes = {usher, skipped};
    rota.m_dtEnd = Day(2025, 1, 12);
    rota.BuildNewSchedule();
    rota.SetItemText(1, rota.ColumnOf(20), CString(u"Stay"));
    AutoAssignRota(rota, 0);
    EXPECT_EQ(Column(rota, 19), Texts({u"U", u"V"}));
    EXPECT_EQ(rota.GetItemText(1, rota.ColumnOf(20)), CString(u"Stay"));
}

// --- Single Column -----------------------------------------------------------------------------------------

TEST(SingleColumnRun, NamesServeTheirMeetingsInTurnAndTheListStaysTurned)
{
    RuleCellSetup setup([](int id, const COleDateTime& date) {
        // 26 January lacks B, 9 February offers nobody of the list.
        if (id != 5)
            return Texts({u"A", u"B", u"C"});
        if (date == Day(2025, 1, 26))
            return Texts({u"A", u"C"});
        if (date == Day(2025, 2, 9))
            return Texts({u"Z"});
        return Texts({u"A", u"B", u"C"});
    });
    CDutyRota rota = SmallRota(7, &setup);
    rota.m_arrPlatformNames = Texts({u"A", u"B", u"C"});
    SingleColumnAction action;
    action.m_byAssignmentId = 5;
    action.m_byMeetings = 2;
    action.m_pNames = &rota.m_arrPlatformNames;
    std::vector<DWORD> unfilled;
    rota.SetItemText(6, rota.ColumnOf(5), CString(u"Old"));
    AssignColumn(rota, action, &unfilled);
    // A A, then B for one meeting (the next date lacks him), C C; 9 February is emptied.
    EXPECT_EQ(Column(rota, 5), Texts({u"A", u"A", u"B", u"C", u"C", u"", u"A"}));
    EXPECT_EQ(unfilled, std::vector<DWORD>{MakeCellKey(rota.ColumnOf(5), 6)});
    EXPECT_EQ(rota.m_arrPlatformNames, Texts({u"B", u"C", u"A"}));
}

TEST(SingleColumnRun, AvoidingConflictsPassesOverNamesBusyInTheMeeting)
{
    CDutyRota rota = SmallRota(3);
    rota.m_arrPlatformNames = Texts({u"A", u"B"});
    rota.BuildNewSchedule();
    const int sound = rota.ColumnOf(1);
    rota.SetItemText(1, sound, CString(u"A"));
    rota.SetItemText(2, sound, CString(u"B"));
    for (const BYTE avoid : {BYTE(0), BYTE(1)}) {
        std::vector<CString> names = Texts({u"A", u"B"});
        SingleColumnAction action;
        action.m_byAssignmentId = 5;
        action.m_bAvoidConflicts = avoid;
        action.m_pNames = &names;
        AssignColumn(rota, action);
        EXPECT_EQ(Column(rota, 5), avoid ? Texts({u"B", u"A", u"B"}) : Texts({u"A", u"B", u"A"}));
    }
    SingleColumnAction none;
    none.m_byAssignmentId = 5;
    AssignColumn(rota, none);  // no list: nothing happens
}

TEST(SingleColumnRun, CandidatesNeverServedComeFirstThenEveryAcceptedHistoryItem)
{
    COleDateTime unreadable;
    unreadable.SetStatus(COleDateTime::invalid);
    const std::vector<std::pair<COleDateTime, CString>> history = {
        {Day(2025, 2, 2), CString(u"B")}, {Day(2025, 1, 5), CString(u"Gone")},
        {Day(2025, 1, 1), CString(u"B")}, {unreadable, CString(u"C")}};
    const auto accept = [](const CString& name) { return name != CString(u"Gone"); };
    const std::vector<SingleColumnCandidate> rows = BuildSingleColumnCandidates(Texts({u"A", u"B", u"C"}), history, accept);
    std::vector<CString> names;
    for (const SingleColumnCandidate& row : rows)
        names.push_back(row.name);
    // C's item cannot be read and gives no row; B served twice and has no empty-date row.
    EXPECT_EQ(names, Texts({u"A", u"C", u"B", u"B"}));
    EXPECT_NE(rows[0].date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(rows[3].date, Day(2025, 1, 1));
    EXPECT_EQ(BuildSingleColumnCandidates({}, history, nullptr).size(), 3u);
}

TEST(SingleColumnRun, TheDutyCheckAsksWhetherTheBrotherIsMarkedForTheDuty)
{
    ToolsLib::Publisher sound;
    sound.SetAssignmentMask(256);
    // Never available for the rota: the cells leave him out, the history still shows him.
    sound.SetAssignmentExclusion(256, -1, 0, 1);
    ToolsLib::Publisher chairman;
    chairman.SetAssignmentMask(8);
    ToolsLib::Publisher custom;
    custom.AddAssignmentEntry(1024, 3, 0, 0);
    const auto action = [](int id, int key, int builtIn) {
        SingleColumnAction a;
        a.m_byAssignmentId = static_cast<BYTE>(id);
        a.m_byTypeKey = static_cast<BYTE>(key);
        a.m_bBuiltInType = static_cast<BYTE>(builtIn);
        return a;
    };
    struct Case
    {
        SingleColumnAction action;
        const ToolsLib::Publisher* publisher;
        bool accepted;
    };
    const Case cases[] = {
        {action(2, 255, 0), &sound, true},       {action(5, 255, 0), &sound, false},
        {action(19, 2, 1), &chairman, true},     {action(19, 3, 1), &chairman, false},
        {action(20, 3, 0), &custom, true},       {action(20, 4, 0), &custom, false},
        {action(17, 255, 0), &sound, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPublisherAvailableForDuty(c.action, *c.publisher), c.accepted)
            << int(c.action.m_byAssignmentId) << "/" << int(c.action.m_byTypeKey);
    }
}

// --- Row tests and conflicts ---------------------------------------------------------------------------

TEST(RotaConflicts, EveryPairOfEqualNamesInAMeetingIsMarked)
{
    CDutyRota rota = SmallRota(3);
    rota.m_nNumSoundUsers = 3;
    rota.BuildNewSchedule();
    for (int id : {1, 2, 5})
        rota.SetItemText(1, rota.ColumnOf(id), CString(u"A"));
    rota.SetItemText(2, rota.ColumnOf(1), CString(u"B"));
    rota.MergeSpecialEventRow(3, RowSpecialEvent, CString(u"A"));
    rota.m_arrHighlightCells = {MakeCellKey(rota.ColumnOf(1), 2)};
    rota.Cell(2, rota.ColumnOf(1)).background = RotaMarkColour;

    EXPECT_EQ(ShowRowConflicts(rota), 2);
    for (int id : {1, 2, 5})
        EXPECT_EQ(rota.Cell(1, rota.ColumnOf(id)).background, RotaMarkColour) << id;
    EXPECT_EQ(rota.Cell(2, rota.ColumnOf(1)).background, RotaDefaultColour);
    EXPECT_TRUE(rota.m_arrHighlightCells.empty());
    EXPECT_EQ(rota.m_arrConflictCells.size(), 4u);
    EXPECT_EQ(IsNameInRowElsewhere(rota, 1, rota.ColumnOf(1), CString(u"A")), 1);
    EXPECT_EQ(IsNameInRowElsewhere(rota, 2, rota.ColumnOf(1), CString(u"B")), 0);

    for (int id : {1, 2, 5})
        rota.SetItemText(1, rota.ColumnOf(id), CString());
    EXPECT_EQ(ShowRowConflicts(rota), 0);
    EXPECT_EQ(rota.Cell(1, rota.ColumnOf(1)).background, RotaDefaultColour);
}

TEST(RotaConflicts, AnyAssignmentAutoAssignedLooksAtTheStatesOnly)
{
    CDutyRota rota;
    rota.m_vecAssignStates = {13, 14};
    EXPECT_FALSE(AnyAssignmentAutoAssigned(rota, 13, 2));
    EXPECT_TRUE(AnyAssignmentAutoAssigned(rota, 13, 3));
    EXPECT_FALSE(AnyAssignmentAutoAssigned(rota, 7, 0));
}

TEST(RotaConflicts, ClearingAssignmentsMarksTheRotaModified)
{
    CDutyRota rota = SmallRota(2);
    AutoAssignRota(rota, 0);
    rota.ClearModified();
    EXPECT_GT(ClearAssignments(rota, true, {}), 0);
    EXPECT_TRUE(rota.IsModified());
    EXPECT_TRUE(rota.GetItemState(1, rota.ColumnOf(1)) & RotaCellModified);
}

// --- Stored settings -----------------------------------------------------------------------------------

TEST(AutoAssignStored, SettingsComeBackAndADamagedCountIsStoredInRange)
{
    ServicesTestEnvironment env;
    AutoAssignSettings fresh;
    fresh.LoadSettings();
    EXPECT_EQ(fresh.m_nSoundMeetIndex, 0);
    EXPECT_FALSE(fresh.m_bAvoidBack2Back || fresh.m_bCheckForConflicts || fresh.m_bSelectNames);

    AutoAssignSettings settings;
    settings.m_bAvoidBack2Back = TRUE;
    settings.m_nSoundMeetIndex = -1;
    settings.m_bSelectNames = TRUE;
    settings.SaveSettings();
    AutoAssignSettings read;
    read.LoadSettings();
    EXPECT_TRUE(read.m_bAvoidBack2Back);
    EXPECT_EQ(read.m_nSoundMeetIndex, 0);
    EXPECT_FALSE(read.m_bCheckForConflicts);
    EXPECT_TRUE(read.m_bSelectNames);
}

TEST(AutoAssignStored, ActionListComesBackAndTakesOverTheOlderForm)
{
    ServicesTestEnvironment env;
    std::vector<CString> sound = Texts({u"S1", u"S2"});
    std::vector<CString> usher = Texts({u"U1"});
    std::vector<SingleColumnAction> offered(2);
    offered[0].m_strHeading = u"Sound";
    offered[0].m_byAssignmentId = 1;
    offered[0].m_pNames = &sound;
    offered[1].m_strHeading = u"Usher";
    offered[1].m_byAssignmentId = 20;
    offered[1].m_byTypeKey = 3;
    offered[1].m_pNames = &usher;

    SingleColumnOptions options;
    EXPECT_TRUE(LoadActionList(offered, options).empty());
    EXPECT_EQ(options.m_bRedisplay, 1);

    std::vector<SingleColumnAction> actions = DefaultActionList(offered);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].m_strStartName, CString(u"S1"));
    actions[1].m_byMeetings = 3;
    actions[1].m_bAvoidConflicts = 0;
    // A third action whose assignment is gone by the next load.
    SingleColumnAction gone = actions[0];
    gone.m_byAssignmentId = 9;
    actions.push_back(gone);
    options.m_bShowConflicts = 1;
    options.m_bRedisplay = 0;
    SaveActionList(actions, options);

    // The custom type's column moved: it is found by its key and takes its new id.
    offered[1].m_byAssignmentId = 21;
    SingleColumnOptions read;
    std::vector<SingleColumnAction> loaded = LoadActionList(offered, read);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].m_byAssignmentId, 21);
    EXPECT_EQ(loaded[1].m_byMeetings, 3);
    EXPECT_EQ(loaded[1].m_bAvoidConflicts, 0);
    EXPECT_EQ(loaded[1].m_strHeading, CString(u"Usher"));
    EXPECT_EQ(read.m_bShowConflicts, 1);
    EXPECT_EQ(read.m_bRedisplay, 0);

    // Index 0 in the older form (id 1, key 255, avoid, 2 meetings); a value of the wrong size
    // falls back to it too.
    const CString section = ActionListSection();
    env.App().WriteProfileInt(section, u"NumActions", 1);
    const BYTE wrong[3] = {1, 2, 3};
    env.App().WriteProfileBinary(section, u"ActionListExItem0", wrong, 3);
    env.App().WriteProfileInt(section, u"ActionListItem0", static_cast<int>(0x0201FF01u));
    loaded = LoadActionList(offered, read);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].m_byAssignmentId, 1);
    EXPECT_EQ(loaded[0].m_byMeetings, 2);
    EXPECT_EQ(loaded[0].m_bAvoidConflicts, 1);
    EXPECT_EQ(env.App().GetProfileInt(section, u"ActionListItem0", -1), -1);
}

// --- Starting names --------------------------------------------------------------------------------------

TEST(RotaStartingNames, ListsFollowTheAutoAssignedDutiesAndTurnToTheChoice)
{
    CDutyRota rota = SmallRota(1);
    rota.m_nNumMikeUsers = 2;
    rota.m_bExcludePlatformMikeColumn = 0;
    rota.m_vecAssignStates = {5};
    rota.BuildNewSchedule();
    std::vector<StartingNameItem> items = BuildStartingNameItems(rota);
    ASSERT_EQ(items.size(), 2u);  // Sound and Microphone; Platform is kept, no attendants
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[1].id, 6);
    EXPECT_EQ(items[1].pNames, &rota.m_arrMicrophoneNames);

    std::mt19937 random(7);
    ApplyStartingNames(items, Texts({u"B", u"X"}), random);
    EXPECT_EQ(rota.m_arrSoundNames, Texts({u"B", u"C", u"A"}));
    EXPECT_EQ(rota.m_arrMicrophoneNames, Texts({u"M", u"N"}));
}

TEST(RotaStartingNames, AnEmptyChoiceStartsAtANameOfTheSeededGenerator)
{
    std::set<CString> starts;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::vector<CString> names = Texts({u"A", u"B", u"C", u"D", u"E"});
        const std::vector<StartingNameItem> items = {StartingNameItem{CString(u"Sound"), &names, 1, 0}};
        std::mt19937 random(seed);
        ApplyStartingNames(items, {CString()}, random);
        starts.insert(names.front());
        // The cycle is kept whatever the start.
        const auto a = std::find(names.begin(), names.end(), CString(u"A"));
        std::rotate(names.begin(), a, names.end());
        EXPECT_EQ(names, Texts({u"A", u"B", u"C", u"D", u"E"}));
    }
    EXPECT_GT(starts.size(), 2u);
}

// --- A year of meetings ------------------------------------------------------------------------------------

namespace {

struct YearSettings
{
    int soundMeetIndex;
    int avoid;
    int sounds;
    std::vector<int> kept;
    bool constrained;  // availability ranges and exclusions
    bool disjoint;     // every brother in one duty list only
};

// 25 brothers; each appointment gives a set of duties. Some are away for weeks, some duties are
// excluded on dates and some brothers are excluded from single cells. Every week some of them have
// parts of the midweek meeting (chairman, prayer, CBS reader, the Bible reading, a student part) and
// of the weekend meeting (chairman, Watchtower reader), kept in a real assignment history.
struct YearFixture
{
    // The part texts of the history come from the program's tables.
    ServicesTestEnvironment env;
    std::vector<CString> names;
    std::map<CString, std::pair<COleDateTime, COleDateTime>> away;
    QTemporaryDir dir;
    CString historyPath;
    std::shared_ptr<ToolsLib::CToolsLibrary> library = std::make_shared<ToolsLib::CToolsLibrary>();
    // Meeting date key -> who has a part there.
    std::map<int, std::set<CString>> parts;

    // The history plans the first `plannedWeeks` weeks, from the Monday before the first meeting.
    explicit YearFixture(int plannedWeeks = 53)
    {
        for (int i = 0; i < 25; ++i) {
            CString name;
            name.Format(u"Brother %02d", i);
            names.push_back(name);
        }
        for (int i = 0; i < 25; i += 4)
            away[names[static_cast<size_t>(i)]] = {Day(2025, 1 + i / 3, 1), Day(2025, 1 + i / 3, 1) + COleDateTimeSpan(20 + i, 0, 0, 0)};
        WriteHistory(plannedWeeks);
    }
    const CString& Name(int i) const { return names[static_cast<size_t>(i % 25)]; }
    void WriteHistory(int plannedWeeks)
    {
        library->SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>\n");
        const auto element = [](const char* tag, const CString& name) {
            return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), name.ToQString());
        };
        // Weeks from the Monday before the first meeting; the weekend meeting is that week's Sunday.
        COleDateTime monday = Day(2024, 12, 30);
        for (int k = 0; k < plannedWeeks; ++k, monday = monday + COleDateTimeSpan(7, 0, 0, 0)) {
            const COleDateTime wednesday = monday + COleDateTimeSpan(2, 0, 0, 0);
            const COleDateTime sunday = monday + COleDateTimeSpan(6, 0, 0, 0);
            const CString chairman = Name(3 * k), prayer = Name(3 * k + 1), reader = Name(3 * k + 2);
            const CString bibleReading = Name(7 * k + 5), student = Name(11 * k + 9);
            const CString weekendChairman = Name(5 * k + 3), wtReader = Name(5 * k + 4);
            xml += QStringLiteral("<W%1 MidweekMeeting=\"true\" WeekendMeeting=\"true\">").arg(monday.Format(u"%Y%m%d").ToQString());
            xml += element("Chairman", chairman) + element("PrayerOpen", prayer) + element("CBSReader", reader);
            xml += QStringLiteral("<StudentItems><Item><Name Counsel=\"5\">%1</Name><Type>Bible Reading (Main)</Type></Item>"
                                  "<Item><Name Counsel=\"3\">%2</Name><Type>Initial Call (Main)</Type></Item></StudentItems>")
                       .arg(bibleReading.ToQString(), student.ToQString());
            xml += QStringLiteral("<PublicTalkInfo><MeetingDate>%1</MeetingDate>").arg(sunday.Format(u"%Y-%m-%d").ToQString());
            xml += element("PublicTalkChairman", weekendChairman) + element("WatchtowerReader", wtReader);
            xml += QStringLiteral("</PublicTalkInfo></W%1>\n").arg(monday.Format(u"%Y%m%d").ToQString());
            parts[DateToKey(wednesday)] = {chairman, prayer, reader, bibleReading, student};
            parts[DateToKey(sunday)] = {weekendChairman, wtReader};
        }
        xml += QStringLiteral("</AssignmentHistory>\n");
        const QString path = dir.filePath(QStringLiteral("AssignHistory.XML"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
        historyPath = CString(path);
    }
    bool HasPart(const CDutyRota& rota, int row, const CString& name) const
    {
        return HasPartAt(rota.GetRowDateKey(row), name);
    }
    // At the meeting held on the date of the key by the history.
    bool HasPartAt(int dateKey, const CString& name) const
    {
        const auto it = parts.find(dateKey);
        return it != parts.end() && it->second.count(name) != 0;
    }
    // The history's midweek chairman and Watchtower reader of week k.
    CString Chairman(int k) const { return Name(3 * k); }
    CString WatchtowerReader(int k) const { return Name(5 * k + 4); }
    // The week of a date, counted from the history's first Monday.
    static int WeekOf(const COleDateTime& date)
    {
        return static_cast<int>((date.m_dt - Day(2024, 12, 30).m_dt) / 7);
    }
    // Who is busy where, as the editor asks: every midweek and weekend role ticked.
    CRowBusyNames Busy(const CDutyRota& rota) const
    {
        const CToolsAvailabilitySource source(library, 0, historyPath, kDefaultMidweekAssignmentMask,
                                              kDefaultWeekendAssignmentMask);
        return CRowBusyNames::Of(rota, source);
    }
    std::vector<CString> Range(int first, int last) const
    {
        return std::vector<CString>(names.begin() + first, names.begin() + last + 1);
    }
    std::vector<CString> ListOf(int id, bool disjoint) const
    {
        if (disjoint) {
            if (id <= 4)
                return Range(0, 4);
            if (id == 5)
                return Range(5, 7);
            if (id <= 12)
                return Range(8, 14);
            if (id <= 16)
                return Range(15, 19);
            if (id <= 18)
                return Range(20, 22);
            return Range(23, 24);
        }
        if (id <= 4)
            return Range(0, 7);
        if (id == 5)
            return Range(4, 11);
        if (id <= 12)
            return Range(8, 17);
        if (id <= 16)
            return Range(14, 24);
        if (id <= 18)
            return Range(0, 24);
        return Range(18, 24);
    }
};

}  // namespace

TEST(AutoAssignYear, NoRuleIsBrokenUnderAnySetting)
{
    const YearFixture year;
    // Brothers who share duties, absences and exclusions hold the rotation back; with none of them
    // it is exact.
    const std::vector<YearSettings> table = {
        {0, 0, 1, {}, false, true},      {0, 1, 2, {}, false, true},     {2, 1, 2, {}, false, true},
        {0, 0, 2, {}, false, false},     {0, 1, 2, {}, false, false},    {2, 1, 3, {}, false, false},
        {0, 0, 2, {}, true, false},      {0, 1, 2, {}, true, false},     {1, 0, 4, {}, true, false},
        {1, 1, 4, {}, true, false},      {0, 1, 2, {5, 13}, true, false}, {4, 1, 1, {1}, true, false},
        {9, 0, 2, {}, true, true},       {0, 1, 4, {}, false, false},    {0, 1, 3, {}, true, true},
    };
    for (size_t t = 0; t < table.size(); ++t) {
        const YearSettings& s = table[t];
        SCOPED_TRACE(testing::Message() << "settings row " << t);
        RuleCellSetup setup([&](int id, const COleDateTime& date) {
            std::vector<CString> offered;
            for (const CString& name : year.ListOf(id, s.disjoint)) {
                const auto found = year.away.find(name);
                if (s.constrained && found != year.away.end() && date >= found->second.first
                    && date <= found->second.second)
                    continue;
                offered.push_back(name);
            }
            return offered;
        });
        CDutyRota rota;
        rota.m_nReportMode = 0;
        rota.m_nWeekendMeetingDay = 1;
        rota.m_nMidweekMeetingDay = 4;
        rota.m_arrHeadings.assign(19, CString(u"<Duty"));
        rota.m_nNumSoundUsers = s.sounds;
        rota.m_nNumMikeUsers = 2;
        rota.m_nNumAttendantUsers = 2;
        rota.m_nNumCleanAssign = 1;
        rota.m_bAvoidBack2Back = s.avoid;
        rota.m_dtStart = Day(2025, 1, 1);
        rota.m_dtEnd = Day(2025, 12, 28);
        rota.m_arrSoundNames = year.ListOf(1, s.disjoint);
        rota.m_arrPlatformNames = year.ListOf(5, s.disjoint);
        rota.m_arrMicrophoneNames = year.ListOf(6, s.disjoint);
        rota.m_arrAttendantNames = year.ListOf(13, s.disjoint);
        rota.m_arrCleaningNames = year.ListOf(17, s.disjoint);
        DutyRotaAssignmentType usher;
        usher.strHeading = u"<Usher";
        usher.arrBrotherNames = year.ListOf(19, s.disjoint);
        rota.m_arrAssignmentTypes = {usher};
        rota.m_vecAssignStates = s.kept;
        rota.m_pCellSetup = &setup;
        rota.BuildNewSchedule();
        ASSERT_EQ(rota.GetDataRowEnd() - 1, 104);
        if (s.constrained) {
            // Duties excluded on dates, and brothers excluded from cells.
            for (int r = 3; r < rota.GetDataRowEnd(); r += 11)
                ExcludeCellFromDate(rota, r, rota.ColumnOf(5 + r % 3));
            BrotherExclusionMap exclusions;
            for (int r = 1; r < rota.GetDataRowEnd(); r += 5)
                exclusions[year.names[static_cast<size_t>(r % 25)]].m_arrExcluded.push_back(
                    MakeCellKey(rota.ColumnOf(r % 2 ? 13 : 7), r));
            ApplyBrotherExclusions(rota, exclusions);
        }
        for (int r = 1; r < rota.GetDataRowEnd(); ++r)
            for (int id : s.kept)
                if (!rota.IsReadOnly(r, rota.ColumnOf(id)))
                    rota.SetItemText(r, rota.ColumnOf(id), CString(u"Kept"));
        const CDutyRota before = rota;

        // Brothers with meeting parts hold the rotation back too: only where nothing needs to be exact.
        const CRowBusyNames busy = s.constrained ? year.Busy(rota) : CRowBusyNames();
        const AutoAssignResult result = AutoAssignRota(rota, s.soundMeetIndex, &busy);
        EXPECT_EQ(result.rowsAssigned, 104);

        std::map<int, std::map<CString, int>> served;  // duty list (its first id) -> name -> turns
        std::set<CString> previousRow;
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            std::set<CString> row;
            for (int c = 1; c < rota.GetColumnCount(); ++c) {
                const int id = rota.GetColumnAssignment(c);
                const CString name = rota.GetItemText(r, c);
                const DutyRotaCell& cell = before.Cell(r, c);
                if (std::find(s.kept.begin(), s.kept.end(), id) != s.kept.end()) {
                    EXPECT_EQ(name, cell.text) << r << "," << c;
                    continue;
                }
                if (name.IsEmpty())
                    continue;
                // Only a name the cell offers: availability and exclusions hold.
                EXPECT_FALSE(cell.state & RotaCellReadOnly) << r << "," << c;
                EXPECT_TRUE(Offers(cell.options, name)) << r << "," << c;
                // Nobody has a duty at a meeting where he has a part.
                if (s.constrained) {
                    EXPECT_FALSE(year.HasPart(rota, r, name)) << name.ToQString().toStdString() << " in row " << r;
                }
                EXPECT_TRUE(row.insert(name).second) << "twice in row " << r;
                const bool soundRun = id <= 4 && s.soundMeetIndex > 0;
                if (s.avoid && id >= 3 && !soundRun) {
                    EXPECT_EQ(previousRow.count(name), 0u) << "back to back in row " << r << ", id " << id;
                }
                const int list = id <= 4 ? 1 : id == 5 ? 5 : id <= 12 ? 6 : id <= 16 ? 13 : id <= 18 ? 17 : id;
                ++served[list][name];
            }
            previousRow = row;
        }
        // Unfilled cells are empty, and only where the cell offered somebody.
        for (DWORD key : result.unfilledCells)
            EXPECT_TRUE(rota.GetItemText(KeyRow(key), KeyHigh(key)).IsEmpty());
        const bool exact = s.disjoint && !s.constrained;
        if (exact) {
            EXPECT_TRUE(result.unfilledCells.empty());
        }

        // Turns spread evenly where nothing holds a brother back.
        for (const auto& [list, counts] : served) {
            if (!exact)
                break;
            if (list == 1 && s.soundMeetIndex > 0)
                continue;  // Sound names serve in runs
            int most = 0;
            int fewest = INT_MAX;
            for (const CString& name : year.ListOf(list, s.disjoint)) {
                const auto found = counts.find(name);
                const int turns = found == counts.end() ? 0 : found->second;
                most = std::max(most, turns);
                fewest = std::min(fewest, turns);
            }
            EXPECT_LE(most - fewest, 1) << "list " << list;
        }

        // Single Column passes over the same brothers.
        if (s.constrained) {
            CDutyRota single = before;
            const CRowBusyNames busyHere = year.Busy(single);
            for (const SingleColumnAction& record : BuildSingleColumnAssignments(single)) {
                SingleColumnAction action = record;
                action.m_byMeetings = static_cast<BYTE>(1 + s.soundMeetIndex % 3);
                AssignColumn(single, action, nullptr, &busyHere);
            }
            for (int r = 1; r < single.GetDataRowEnd(); ++r) {
                for (int c = 1; c < single.GetColumnCount(); ++c) {
                    const CString name = single.GetItemText(r, c);
                    if (!name.IsEmpty() && name != u"Kept") {
                        EXPECT_FALSE(year.HasPart(single, r, name)) << "single column: " << r << "," << c;
                    }
                }
            }
        }
    }
    // The history really gave parts of both meetings, students among them.
    EXPECT_GT(year.parts.size(), 100u);
}

namespace {

// Sunday weekend and Wednesday midweek meetings from 1 January 2025, one Sound column, and the
// columns of the midweek chairman and the Watchtower reader, whose lists are the 25 brothers.
CDutyRota MeetingRoleRota(const YearFixture& year, const IDutyCellSetup& setup, const COleDateTime& end)
{
    CDutyRota rota;
    rota.m_nWeekendMeetingDay = 1;
    rota.m_nMidweekMeetingDay = 4;
    rota.m_arrHeadings.assign(19, CString(u"<Duty"));
    rota.m_nNumSoundUsers = 1;
    rota.m_nNumMikeUsers = 0;
    rota.m_nNumAttendantUsers = 0;
    rota.m_bNoAttendants = 1;
    rota.m_dtStart = Day(2025, 1, 1);
    rota.m_dtEnd = end;
    rota.m_arrSoundNames = year.Range(0, 7);
    DutyRotaAssignmentType chairman;
    chairman.bBuiltIn = 1;
    chairman.nBuiltInIndex = 2;  // the midweek chairman
    chairman.arrBrotherNames = year.names;
    DutyRotaAssignmentType reader = chairman;
    reader.nBuiltInIndex = 11;  // the Watchtower reader
    rota.m_arrAssignmentTypes = {chairman, reader};
    rota.m_pCellSetup = &setup;
    rota.BuildNewSchedule();
    return rota;
}

bool Holds(const std::vector<DWORD>& keys, DWORD key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

}  // namespace

// A new quarter over a history that plans only its first month: a meeting-role column takes names
// only on the rows of its own meeting (the midweek chairman on Wednesdays, the Watchtower reader on
// Sundays) and stays empty, unmarked, on the other meeting's rows. On its own rows it says what the
// meeting's schedule says where that is planned, takes turns from its list elsewhere around the
// brothers busy at each meeting, and a cell that nobody of the list may take is left empty and
// reported; a second run changes nothing planned. Auto Assign and Single Column alike.
TEST(AutoAssignYear, MeetingRoleColumnsTakeNamesOnlyAtTheirOwnMeetings)
{
    const YearFixture year(5);  // the weeks of 30 December to 27 January
    const COleDateTime unplannedDay = Day(2025, 2, 19);
    const COleDateTime unofferedDay = Day(2025, 1, 15);
    RuleCellSetup setup([&](int id, const COleDateTime& date) {
        if (id >= AssignCustomBase && date == unplannedDay)
            return Texts({u"Stranger"});  // nobody of the lists
        if (id == AssignCustomBase && date == unofferedDay) {
            std::vector<CString> others = year.names;
            others.erase(std::find(others.begin(), others.end(), year.Chairman(2)));
            return others;  // the planned chairman is away
        }
        return year.names;
    });
    const CDutyRota rota = MeetingRoleRota(year, setup, Day(2025, 3, 30));
    const CRowBusyNames busy = year.Busy(rota);
    const int chairmanColumn = rota.ColumnOf(AssignCustomBase);
    const int readerColumn = rota.ColumnOf(AssignCustomBase + 1);

    const auto ownMeeting = [&](int row, int col) {
        return rota.GetRowKind(row) == (col == chairmanColumn ? RowMidweekMeeting : RowWeekendMeeting);
    };
    // The planned holder of a role column's cell, empty where the history names none.
    const auto planned = [&](int row, int col) {
        const COleDateTime date = rota.GetRowDate(row);
        const int week = YearFixture::WeekOf(date);
        if (week >= 5)
            return CString();
        if (col == chairmanColumn && rota.GetRowKind(row) == RowMidweekMeeting)
            return year.Chairman(week);
        if (col == readerColumn && rota.GetRowKind(row) == RowWeekendMeeting)
            return year.WatchtowerReader(week);
        return CString();
    };
    const auto check = [&](const CDutyRota& filled, const std::vector<DWORD>& unfilled, bool oncePerRow,
                           const char* what) {
        int turns = 0;
        for (int r = 1; r < filled.GetDataRowEnd(); ++r) {
            std::set<CString> seen;
            for (int c : {rota.ColumnOf(AssignSound1), chairmanColumn, readerColumn}) {
                const CString name = filled.GetItemText(r, c);
                const CString holder = c == rota.ColumnOf(AssignSound1) ? CString() : planned(r, c);
                const bool marked = Holds(unfilled, MakeCellKey(c, r));
                if (c != rota.ColumnOf(AssignSound1) && !ownMeeting(r, c)) {
                    EXPECT_TRUE(name.IsEmpty()) << what << "the other meeting's role: " << r << "," << c;
                    EXPECT_FALSE(marked) << what << r << "," << c;
                    continue;
                }
                if (!holder.IsEmpty()) {
                    const bool offered = Offers(rota.Cell(r, c).options, holder);
                    EXPECT_EQ(name, offered ? holder : CString()) << what << r << "," << c;
                    EXPECT_EQ(marked, !offered) << what << r << "," << c;
                    continue;
                }
                if (name.IsEmpty()) {
                    EXPECT_TRUE(marked) << what << "an empty cell is marked: " << r << "," << c;
                    continue;
                }
                EXPECT_FALSE(marked) << what << r << "," << c;
                EXPECT_TRUE(Offers(rota.Cell(r, c).options, name)) << what << r << "," << c;
                EXPECT_FALSE(year.HasPart(filled, r, name)) << what << r << "," << c;
                if (oncePerRow) {
                    EXPECT_TRUE(seen.insert(name).second) << what << "twice in row " << r;
                }
                if (c != rota.ColumnOf(AssignSound1))
                    ++turns;
            }
        }
        // The eight Wednesdays and eight Sundays the history does not plan took turns (but one
        // Wednesday that offers nobody of the list).
        EXPECT_EQ(turns, 15) << what;
        const int unplannedRow = rota_test::RowOfKey(filled, DateToKey(unplannedDay));
        const int unofferedRow = rota_test::RowOfKey(filled, DateToKey(unofferedDay));
        EXPECT_TRUE(filled.GetItemText(unplannedRow, chairmanColumn).IsEmpty()) << what;
        EXPECT_TRUE(Holds(unfilled, MakeCellKey(chairmanColumn, unplannedRow))) << what;
        EXPECT_TRUE(Holds(unfilled, MakeCellKey(chairmanColumn, unofferedRow))) << what;
    };

    CDutyRota autoAssigned = rota;
    const AutoAssignResult first = AutoAssignRota(autoAssigned, 0, &busy);
    check(autoAssigned, first.unfilledCells, true, "auto assign, row ");
    CDutyRota again = autoAssigned;
    const AutoAssignResult second = AutoAssignRota(again, 0, &busy);
    EXPECT_EQ(second.unfilledCells, first.unfilledCells);
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        for (int c : {chairmanColumn, readerColumn})
            if (!planned(r, c).IsEmpty()) {
                EXPECT_EQ(again.GetItemText(r, c), autoAssigned.GetItemText(r, c)) << "second run, row " << r;
            }

    CDutyRota single = rota;
    std::vector<DWORD> unfilled;
    for (const SingleColumnAction& action : BuildSingleColumnAssignments(single))
        AssignColumn(single, action, &unfilled, &busy);
    check(single, unfilled, false, "single column, row ");
}

// A meeting moved to another day is checked against both meetings of its week: nobody with a part
// of either gets a duty on its row; its role columns follow the schedule of the meeting it stands for
// (the one its week lacks on that meeting's own day), the other meeting's role columns stay empty,
// and the Not Available list names the busy brothers. Moves within the weekdays and moves across
// them alike: a weekend meeting on a Friday is still the weekend meeting.
TEST(AutoAssignYear, AMovedMeetingsRowHoldsThatMeetingsParts)
{
    const YearFixture year(5);
    struct Move
    {
        const char* what;
        COleDateTime midweekDay;  // the midweek meeting of 15 January (week 2) moved there
        COleDateTime weekendDay;  // the weekend meeting of 26 January (week 3) moved there
    } moves[] = {
        {"Tuesday and Saturday: ", Day(2025, 1, 14), Day(2025, 1, 25)},
        {"Saturday and Friday: ", Day(2025, 1, 18), Day(2025, 1, 24)},
    };
    for (const Move& move : moves) {
        RuleCellSetup setup([&](int id, const COleDateTime& date) {
            // On the moved days Sound offers the meeting's busy brothers first, and two who are free.
            if (id == AssignSound1 && date == move.midweekDay)
                return std::vector<CString>{year.Name(6), year.Name(7), year.Name(3), year.Name(4)};
            if (id == AssignSound1 && date == move.weekendDay)
                return std::vector<CString>{year.Name(18), year.Name(19), year.Name(3), year.Name(4)};
            return year.names;
        });
        CDutyRota rota = MeetingRoleRota(year, setup, Day(2025, 1, 31));
        rota.InsertMeetings(move.midweekDay, false, {});
        rota.DeleteMeeting(rota_test::RowOfKey(rota, 20250115));
        rota.InsertMeetings(move.weekendDay, false, {});
        rota.DeleteMeeting(rota_test::RowOfKey(rota, 20250126));
        const int midweekRow = rota_test::RowOfKey(rota, DateToKey(move.midweekDay));
        const int weekendRow = rota_test::RowOfKey(rota, DateToKey(move.weekendDay));
        ASSERT_EQ(rota.GetRowKind(midweekRow), RowOtherMeeting) << move.what;
        ASSERT_EQ(rota.GetRowKind(weekendRow), RowOtherMeeting) << move.what;
        EXPECT_EQ(RowMeetingKind(rota, midweekRow), RowMidweekMeeting) << move.what;
        EXPECT_EQ(RowMeetingKind(rota, weekendRow), RowWeekendMeeting) << move.what;
        ASSERT_TRUE(year.HasPartAt(20250115, year.Name(6)) && year.HasPartAt(20250126, year.Name(19)));
        const CRowBusyNames busy = year.Busy(rota);
        const int chairman = rota.ColumnOf(AssignCustomBase);
        const int reader = rota.ColumnOf(AssignCustomBase + 1);

        const auto check = [&](const CDutyRota& filled, const std::string& what) {
            for (const auto& [row, held] : {std::pair{midweekRow, 20250115}, std::pair{weekendRow, 20250126}}) {
                for (int c = 1; c < filled.GetColumnCount(); ++c) {
                    if (filled.IsColumnHidden(c))
                        continue;
                    const CString name = filled.GetItemText(row, c);
                    const bool roleOfTheMeeting =
                        (row == midweekRow && c == chairman) || (row == weekendRow && c == reader);
                    if (!roleOfTheMeeting) {
                        EXPECT_FALSE(year.HasPartAt(held, name)) << what << row << "," << c;
                    }
                }
                EXPECT_FALSE(filled.GetItemText(row, filled.ColumnOf(AssignSound1)).IsEmpty()) << what << row;
            }
            EXPECT_EQ(filled.GetItemText(midweekRow, chairman), year.Chairman(2)) << what;
            EXPECT_EQ(filled.GetItemText(weekendRow, reader), year.WatchtowerReader(3)) << what;
            EXPECT_TRUE(filled.GetItemText(midweekRow, reader).IsEmpty()) << what;
            EXPECT_TRUE(filled.GetItemText(weekendRow, chairman).IsEmpty()) << what;
        };
        CDutyRota autoAssigned = rota;
        AutoAssignRota(autoAssigned, 0, &busy);
        check(autoAssigned, std::string(move.what) + "auto assign, row ");
        CDutyRota single = rota;
        for (const SingleColumnAction& action : BuildSingleColumnAssignments(single))
            AssignColumn(single, action, nullptr, &busy);
        check(single, std::string(move.what) + "single column, row ");

        const CToolsAvailabilitySource source(year.library, 0, year.historyPath, kDefaultMidweekAssignmentMask,
                                              kDefaultWeekendAssignmentMask);
        for (const auto& [row, busyOnes] :
             {std::pair{midweekRow, std::vector<int>{6, 7, 8, 19}}, std::pair{weekendRow, std::vector<int>{18, 19}}}) {
            std::vector<CString> notAvailable;
            for (const MeetingPart& entry : NotAvailableNames(rota, row, {}, source))
                notAvailable.push_back(entry.name);
            for (int i : busyOnes)
                EXPECT_NE(std::find(notAvailable.begin(), notAvailable.end(), year.Name(i)), notAvailable.end())
                    << move.what << row << ": " << i;
        }
    }
}

// The history decides where a week's roles go. A circuit overseer's visit whose meeting is on
// Tuesday 14 January (a special event's meeting row beside the regular Wednesday row) has that
// week's chairman on the Tuesday and none on the Wednesday; its weekend meeting, which the history
// dates Saturday 18 January, has the reader there and not on the Sunday. A convention week that the
// history says holds neither meeting gives no role at all, not even a turn from the list, while a
// week the history does not know yet still takes turns: the visit's Tuesday too, before its week
// is planned. Auto Assign and Single Column alike.
TEST(AutoAssignYear, MeetingRolesGoWhereTheHistorySaysTheMeetingIsHeld)
{
    for (const bool visitPlanned : {true, false}) {
        YearFixture year(0);
        QFile file(year.historyPath.ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString weeks = QStringLiteral("<W20250106 MidweekMeeting=\"false\" WeekendMeeting=\"false\"/>\n");
        if (visitPlanned)
            weeks += QStringLiteral("<W20250113 MidweekMeeting=\"true\" WeekendMeeting=\"true\"><Chairman>%1</Chairman>"
                                    "<PublicTalkInfo><MeetingDate>2025-01-18</MeetingDate><WatchtowerReader>%2"
                                    "</WatchtowerReader></PublicTalkInfo></W20250113>\n")
                         .arg(year.Name(1).ToQString(), year.Name(2).ToQString());
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>\n" + weeks + "</AssignmentHistory>\n")
                       .toUtf8());
        file.close();
        RuleCellSetup setup([&](int, const COleDateTime&) { return year.names; });
        CDutyRota rota = MeetingRoleRota(year, setup, Day(2025, 1, 31));
        CSpecialEvent convention;
        convention.m_strDescription = u"Regional Convention";
        rota.SetSpecialEvent(rota.FindOrInsertDateRow(Day(2025, 1, 10)), convention, true);
        CSpecialEvent visit;
        visit.m_strDescription = u"Circuit Overseer";
        const int tuesday = rota.FindOrInsertDateRow(Day(2025, 1, 14));
        rota.SetSpecialEvent(tuesday, visit, false);
        ASSERT_EQ(rota.GetRowKind(tuesday), RowSpecialEventMeeting);
        const int saturday = rota.FindOrInsertDateRow(Day(2025, 1, 18));
        const CRowBusyNames busy = year.Busy(rota);
        const int chairman = rota.ColumnOf(AssignCustomBase);
        const int reader = rota.ColumnOf(AssignCustomBase + 1);
        const auto at = [&](const CDutyRota& filled, int key, int col) {
            return filled.GetItemText(rota_test::RowOfKey(filled, key), col);
        };
        const auto check = [&](const CDutyRota& filled, const std::string& what) {
            if (visitPlanned) {
                EXPECT_EQ(filled.GetItemText(tuesday, chairman), year.Name(1)) << what;
                EXPECT_EQ(filled.GetItemText(saturday, reader), year.Name(2)) << what;
                EXPECT_TRUE(at(filled, 20250119, reader).IsEmpty()) << what << ": the Sunday of the visit";
            } else {
                EXPECT_FALSE(filled.GetItemText(tuesday, chairman).IsEmpty()) << what << ": a turn on the Tuesday";
                EXPECT_FALSE(at(filled, 20250119, reader).IsEmpty()) << what << ": a turn on the Sunday";
                EXPECT_TRUE(filled.GetItemText(saturday, reader).IsEmpty()) << what << ": no meeting on the Saturday";
            }
            EXPECT_TRUE(at(filled, 20250115, chairman).IsEmpty()) << what << ": the Wednesday of the visit";
            for (int key : {20250108, 20250112})
                for (int col : {chairman, reader})
                    EXPECT_TRUE(at(filled, key, col).IsEmpty()) << what << ": the convention week, " << key;
            EXPECT_FALSE(at(filled, 20250101, chairman).IsEmpty()) << what << ": a week not planned yet";
            EXPECT_FALSE(at(filled, 20250122, chairman).IsEmpty()) << what << ": a week not planned yet";
            EXPECT_FALSE(filled.GetItemText(tuesday, filled.ColumnOf(AssignSound1)).IsEmpty()) << what;
        };
        const std::string planned = visitPlanned ? "planned visit, " : "visit not planned, ";
        CDutyRota autoAssigned = rota;
        AutoAssignRota(autoAssigned, 0, &busy);
        check(autoAssigned, planned + "auto assign");
        CDutyRota single = rota;
        for (const SingleColumnAction& action : BuildSingleColumnAssignments(single))
            AssignColumn(single, action, nullptr, &busy);
        check(single, planned + "single column");
    }
}
