// The duty rota's column lists: their profile form, a new document's set-up, the older forms, the
// order applied to the grid, the Columns dialog's rows and what the report takes.
#include "rota/editor/core/RotaColumns.h"

#include "services/Helpers.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"

#include "rota/editor/core/RotaTestSupport.h"

#include <gtest/gtest.h>


using rota_test::Texts;
using test_support::Day;

namespace {

class RotaColumnsTest : public ::testing::Test
{
protected:
    // January 2025 with one sound column, two mikes, one attendant, no cleaning: Sound 2-4, Mike 3-6,
    // Attendant 2-4 and both cleaning columns hidden; one custom type (id 19).
    CDutyRota NewRota()
    {
        CDutyRota rota;
        rota.m_nWeekendMeetingDay = 7;
        rota.m_nMidweekMeetingDay = 4;
        for (int c = 0; c < 19; ++c)
            rota.m_arrHeadings.push_back(CString(QStringLiteral("<H%1").arg(c)));
        DutyRotaAssignmentType type;
        type.nId = 3;
        type.strHeading = u"=Door";
        rota.m_arrAssignmentTypes.push_back(type);
        rota.m_dtStart = Day(2025, 1, 1);
        rota.m_dtEnd = Day(2025, 1, 31);
        rota.BuildNewSchedule();
        rota.ClearModified();
        return rota;
    }
    static std::vector<int> Shown(const CDutyRota& rota)
    {
        std::vector<int> ids;
        for (const RotaColumnInfo& c : ShownDutyColumns(rota))
            ids.push_back(c.assignmentId);
        return ids;
    }
    CString Section() { return ColumnListSection(); }
    void WriteRaw(const char16_t* key, const std::vector<BYTE>& bytes) { WriteProfileBinaryVector(Section(), key, bytes); }

    ServicesTestEnvironment m_env;
    const std::vector<int> m_shown{1, 5, 6, 7, 8, 13, 19};
};

TEST_F(RotaColumnsTest, ProfileFormKeepsEveryIdAndRejectsAMismatchedSize)
{
    const CString key(u"EditorSortedColumnIndexInfo");
    // Small ids: one byte each, as older releases read them.
    WriteColumnVector(Section(), key, {5, 1, 19});
    EXPECT_EQ(GetProfileBinaryVector(Section(), key), (std::vector<BYTE>{5, 1, 19}));
    EXPECT_EQ(ReadColumnVector(Section(), key), (std::vector<int>{5, 1, 19}));
    // An id above 255 keeps its own column instead of aliasing id 4.
    WriteColumnVector(Section(), key, {260, 1});
    EXPECT_EQ(GetProfileBinaryVector(Section(), key), (std::vector<BYTE>{0x04, 0x01, 0, 0, 0x01, 0, 0, 0}));
    EXPECT_EQ(ReadColumnVector(Section(), key), (std::vector<int>{260, 1}));
    // A hand-written one-byte value of an older release; then a size that does not match.
    m_env.App().WriteProfileInt(Section(), u"EditorSortedColumnIndexInfoWidth", 1);
    WriteRaw(u"EditorSortedColumnIndexInfo", {0x05, 0xFF});
    EXPECT_EQ(ReadColumnVector(Section(), key), (std::vector<int>{5, 255}));
    m_env.App().WriteProfileInt(Section(), u"EditorSortedColumnIndexInfoSize", 3);
    EXPECT_TRUE(ReadColumnVector(Section(), key).empty());
    // A four-byte value cut short reads as empty too.
    m_env.App().WriteProfileInt(Section(), u"EditorSortedColumnIndexInfoWidth", 4);
    WriteRaw(u"EditorSortedColumnIndexInfo", {0x05, 0, 0});
    EXPECT_TRUE(ReadColumnVector(Section(), key).empty());
}

TEST_F(RotaColumnsTest, NewDocumentOnAnEmptyProfileListsTheShownColumnsAndPrintsThemAll)
{
    CDutyRota rota = NewRota();
    SetUpNewDocumentColumns(rota);
    EXPECT_EQ(rota.m_vecSortedColumns, m_shown);
    EXPECT_TRUE(rota.m_vecPrintColumns.empty());
    EXPECT_TRUE(rota.m_vecSyncColumns.empty());
    EXPECT_TRUE(rota.m_vecAssignStates.empty());
    EXPECT_FALSE(rota.IsModified());
    EXPECT_EQ(ReadColumnVector(Section(), CString(kSortedColumnsKey)), m_shown);
    EXPECT_LT(m_env.App().GetProfileInt(Section(), u"EditorPrintColumnIndexInfoSize", -1), 0) << "not stored";
    EXPECT_EQ(PrintedColumnsInOrder(rota).size(), m_shown.size());
}

TEST_F(RotaColumnsTest, NewDocumentTakesTheStoredOrderAndDropsHiddenIds)
{
    WriteColumnVector(Section(), CString(kSortedColumnsKey), {19, 5, 2, 1});
    WriteColumnVector(Section(), CString(kPrintColumnsKey), {5, 2});
    WriteColumnVector(Section(), CString(kAssignStatesKey), {2, 6});
    CDutyRota rota = NewRota();
    SetUpNewDocumentColumns(rota);
    // Sound 2 is hidden: it leaves every list; the shown columns the order lacked follow.
    EXPECT_EQ(rota.m_vecSortedColumns, (std::vector<int>{19, 5, 1, 6, 7, 8, 13}));
    EXPECT_EQ(rota.m_vecPrintColumns, (std::vector<int>{5}));
    EXPECT_EQ(rota.m_vecAssignStates, (std::vector<int>{6}));
    EXPECT_EQ(ReadColumnVector(Section(), CString(kAssignStatesKey)), (std::vector<int>{6}));
    EXPECT_EQ(ReadColumnVector(Section(), CString(kPrintColumnsKey)), (std::vector<int>{5}));
    EXPECT_EQ(Shown(rota), rota.m_vecSortedColumns);
    EXPECT_EQ(rota.GetColumnAssignment(1), 19);
    EXPECT_EQ(rota.ColumnOf(AssignPlatform), 2);
    const auto printed = PrintedColumnsInOrder(rota);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].assignmentId, 5);
    EXPECT_EQ(printed[0].heading, u"H5");
    EXPECT_EQ(printed[0].column, 2);

    EXPECT_TRUE(IsColumnAutoAssigned(rota, 1));
    EXPECT_FALSE(IsColumnAutoAssigned(rota, 6)) << "left alone";
    EXPECT_FALSE(IsColumnAutoAssigned(rota, 2)) << "hidden";
    EXPECT_THROW(IsColumnAutoAssigned(rota, 40), std::out_of_range);
}

TEST_F(RotaColumnsTest, PrintListThatLosesItsLastColumnStillMeansNone)
{
    WriteColumnVector(Section(), CString(kPrintColumnsKey), {2});
    CDutyRota rota = NewRota();
    SetUpNewDocumentColumns(rota);
    EXPECT_EQ(rota.m_vecPrintColumns, kNoDutyColumns);
    EXPECT_TRUE(PrintedColumnsInOrder(rota).empty());
    EXPECT_EQ(SyncedColumnsInOrder(rota).size(), m_shown.size());
}

TEST_F(RotaColumnsTest, OlderCombinedFormAndLegacyString)
{
    CDutyRota rota = NewRota();
    ConvertOldColumnInfo(rota, {(2u << 16) | 5, (1u << 16) | 1, (2u << 16) | 0});
    EXPECT_EQ(rota.m_vecSortedColumns, (std::vector<int>{5, 1, 0}));
    EXPECT_EQ(rota.m_vecPrintColumns, (std::vector<int>{5, 0}));
    EXPECT_EQ(rota.m_vecSyncColumns, (std::vector<int>{5, 0}));
    ConvertOldColumnInfo(rota, {(1u << 16) | 5});
    EXPECT_EQ(rota.m_vecPrintColumns, kNoDutyColumns) << "shown only, nothing printed";

    const CString section = m_env.App().GetScheduleTypeSection(CString(u"ExportSettings"));
    // Empty: every shown column from the date column on, printed.
    std::vector<DWORD> expected{(2u << 16) | 0};
    for (int id : m_shown)
        expected.push_back((2u << 16) | static_cast<DWORD>(id));
    EXPECT_EQ(LoadLegacyColumnOrder(rota), expected);
    // R3 is hidden here; R5N and the custom type of id 3 (index 0) listed first.
    m_env.App().WriteProfileString(section, u"ColumnOrderData", u"R5N C3Y R3Y X9Y");
    expected = {(1u << 16) | 5, (2u << 16) | 19};
    for (int id : m_shown) {
        if (id != 5 && id != 19)
            expected.push_back((2u << 16) | static_cast<DWORD>(id));
    }
    EXPECT_EQ(LoadLegacyColumnOrder(rota), expected);
    // An entry out of range is passed over; the rest stands.
    m_env.App().WriteProfileString(section, u"ColumnOrderData", u"R70000Y R5N R-1Y C99999999999N");
    expected = {(1u << 16) | 5};
    for (int id : m_shown) {
        if (id != 5)
            expected.push_back((2u << 16) | static_cast<DWORD>(id));
    }
    EXPECT_EQ(LoadLegacyColumnOrder(rota), expected);

    // Honoured by a new document when nothing newer is stored.
    m_env.App().WriteProfileString(section, u"ColumnOrderData", u"R5N C3Y");
    CDutyRota fresh = NewRota();
    SetUpNewDocumentColumns(fresh);
    EXPECT_EQ(fresh.m_vecSortedColumns, (std::vector<int>{5, 19, 1, 6, 7, 8, 13}));
    EXPECT_EQ(fresh.m_vecPrintColumns, (std::vector<int>{19, 1, 6, 7, 8, 13}));
}

TEST_F(RotaColumnsTest, OrderMovesColumnsAndKeepsASpecialEventMergedFromColumnOne)
{
    CDutyRota rota = NewRota();
    // Row 3 (Wed 8 Jan) replaced by an event; cell names to follow their columns.
    CSpecialEvent event;
    event.m_strDescription = u"Assembly";
    rota.SetSpecialEvent(3, event, true);
    rota.SetItemText(1, 5, CString(u"Platform man"));
    rota.m_arrExclusions.push_back(MakeExclusionKey(5, 1));
    rota.m_vecSortedColumns = {5, 40, 0, 1};
    rota.ApplyColumnOrder();
    // An id without a column (40) and the date column leave no gap; the rest follow in order.
    std::vector<int> ids;
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        ids.push_back(rota.GetColumnAssignment(c));
    EXPECT_EQ(ids, (std::vector<int>{0, 5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(rota.GetItemText(1, 1), u"Platform man");
    EXPECT_TRUE(rota.IsDateExcluded(1, 1)) << "exclusions follow the assignment id";
    EXPECT_EQ(rota.GetMergeStart(3), 1);
    EXPECT_EQ(rota.GetItemText(3, 1), u"Assembly");
    EXPECT_FALSE(rota.Cell(3, 1).combo);
    EXPECT_TRUE(rota.Cell(3, 2).combo) << "the former head is an ordinary duty cell";
    EXPECT_TRUE(rota.GetItemText(3, 2).IsEmpty());
}

TEST_F(RotaColumnsTest, ColumnsDialogRowsMoveResetAndCollect)
{
    CDutyRota rota = NewRota();
    SetUpNewDocumentColumns(rota);
    std::vector<ColumnOrderRow> rows = BuildColumnOrderRows(rota, {5, 19}, {});
    ASSERT_EQ(rows.size(), m_shown.size());
    EXPECT_EQ(rows.back().heading, u"Door");
    EXPECT_FALSE(rows[0].print);
    EXPECT_TRUE(rows[1].print);
    EXPECT_TRUE(rows[0].sync);

    EXPECT_FALSE(MoveColumnOrderRow(rows, 0, -1)) << "the first row cannot move up";
    EXPECT_FALSE(MoveColumnOrderRow(rows, static_cast<int>(rows.size()) - 1, 1));
    EXPECT_FALSE(MoveColumnOrderRow(rows, 2, 0));
    EXPECT_TRUE(MoveColumnOrderRow(rows, 6, -1));
    EXPECT_TRUE(MoveColumnOrderRow(rows, 5, -1));
    std::vector<int> sorted, print, sync;
    CollectColumnOrderRows(rows, sorted, print, sync);
    EXPECT_EQ(sorted, (std::vector<int>{1, 5, 6, 7, 19, 8, 13}));
    EXPECT_EQ(print, (std::vector<int>{5, 19}));
    EXPECT_EQ(sync, sorted) << "every mark ticked is the full list";

    ResetColumnOrderRows(rows);
    CollectColumnOrderRows(rows, sorted, print, sync);
    EXPECT_EQ(sorted, m_shown);
    EXPECT_EQ(print, (std::vector<int>{5, 19})) << "marks travel with their rows";

    for (ColumnOrderRow& row : rows)
        row.print = false;
    CollectColumnOrderRows(rows, sorted, print, sync);
    EXPECT_EQ(print, kNoDutyColumns);
    // The dialog reopened shows them unticked, not ticked.
    for (const ColumnOrderRow& row : BuildColumnOrderRows(rota, print, sync))
        EXPECT_FALSE(row.print);
    CollectColumnOrderRows({}, sorted, print, sync);
    EXPECT_TRUE(sorted.empty() && print.empty() && sync.empty()) << "only the date column: all defaults";

    ApplyColumnsChoice(rota, {19, 1}, kNoDutyColumns, {1});
    EXPECT_EQ(rota.GetColumnAssignment(1), 19);
    EXPECT_EQ(ReadColumnVector(Section(), CString(kSortedColumnsKey)), (std::vector<int>{19, 1}));
    EXPECT_EQ(ReadColumnVector(Section(), CString(kPrintColumnsKey)), kNoDutyColumns);
    EXPECT_EQ(ReadColumnVector(Section(), CString(kSyncColumnsKey)), (std::vector<int>{1}));
    ASSERT_EQ(SyncedColumnsInOrder(rota).size(), 1u);
}

}  // namespace
