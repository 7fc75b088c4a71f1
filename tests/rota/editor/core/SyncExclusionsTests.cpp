// The ticks of Synchronize Exclusions without a window: reading the remembered "row;heading"
// entries back into a rota's columns, saving them through the profile, the flags per role and
// column, and which brother the flags rule out of which rota cell.
#include "rota/editor/core/SyncExclusions.h"

#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/DutyToolsTestSupport.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using rota_test::Texts;

namespace {

using SyncCell = std::pair<int, int>;

// Date, Sound, a hidden Platform, two columns headed Mike, Attendant.
CSyncExclusionsTable SyncSampleTable()
{
    CSyncExclusionsTable table;
    // The tests name cells by these positions, counted from 0: Sound is 1, the hidden Platform 2,
    // the two Mikes 3 and 4, Attendant 5.
    table.SetColumns({{CString(u"Date"), false},
                      {CString(u"Sound"), false},
                      {CString(u"Platform"), true},
                      {CString(u"Mike"), false},
                      {CString(u"Mike"), false},
                      {CString(u"Attendant"), false}});
    return table;
}

// Asks IsTicked about row 0 and one row and column beyond the table as well, so a tick stored just
// outside the roles or columns shows up as an extra cell instead of passing unseen.
std::set<SyncCell> SyncTickedCells(const CSyncExclusionsTable& table)
{
    std::set<SyncCell> cells;
    for (int r = 0; r <= kSyncRoleCount + 1; ++r) {
        for (int c = 0; c <= table.GetColumnCount(); ++c) {
            if (table.IsTicked(r, c))
                cells.insert({r, c});
        }
    }
    return cells;
}

} // namespace

TEST(SyncExclusionsTable, SavedEntriesComeBackInTheFirstShownColumnOfTheirHeading)
{
    struct Case
    {
        const char* what;
        std::vector<CString> entries;
        std::set<SyncCell> ticked;
    };
    // "7;Attendant" ticks row 7, column 5. The number ends at the first character that is no
    // digit, so "2abc" gives 2 and "x" gives 0, which is no role row. "5;Sound;x" looks for the
    // heading "Sound;x" and finds none.
    const std::vector<Case> cases = {
        {"nothing saved", {}, {}},
        {"plain entries", Texts({u"1;Sound", u"7;Attendant"}), {{1, 1}, {7, 5}}},
        {"two columns of one heading: the first only", Texts({u"3;Mike"}), {{3, 3}}},
        {"a heading gone", Texts({u"2;Gone"}), {}},
        {"headings match case-sensitively", Texts({u"2;mike"}), {}},
        {"a hidden column gets no tick", Texts({u"4;Platform"}), {}},
        {"no separator", Texts({u"5Sound", u""}), {}},
        {"rows outside the roles", Texts({u"0;Sound", u"8;Sound", u"-1;Sound", u"x;Sound"}), {}},
        {"the number read as the C runtime does", Texts({u" 6;Sound", u"2abc;Attendant"}), {{6, 1}, {2, 5}}},
        {"split at the first separator", Texts({u"5;Sound;x"}), {}},
        {"the role names' column is no duty", Texts({u"1;Date"}), {}},
    };
    for (const Case& c : cases) {
        CSyncExclusionsTable table = SyncSampleTable();
        table.Load(c.entries);
        EXPECT_EQ(SyncTickedCells(table), c.ticked) << c.what;
    }
}

TEST(SyncExclusionsTable, TicksSurviveTheProfileAndARenamedHeadingForgetsThem)
{
    ServicesTestEnvironment env;
    CSyncExclusionsTable table = SyncSampleTable();
    // Roles run from 1 to 7 and duties start at column 1, so the heading row 0, the role names'
    // column 0 and row 8 are turned down below.
    ASSERT_TRUE(table.Toggle(1, 5));
    ASSERT_TRUE(table.Toggle(6, 1));
    ASSERT_TRUE(table.Toggle(3, 4));  // the second Mike: saved under its heading, read back in the first
    EXPECT_FALSE(table.Toggle(0, 1));
    EXPECT_FALSE(table.Toggle(1, 0));
    EXPECT_FALSE(table.Toggle(8, 1));
    // Column by column, then row by row.
    EXPECT_EQ(table.Save(), Texts({u"6;Sound", u"3;Mike", u"1;Attendant"}));

    // An older, longer list leaves entries beyond the count; they are not read.
    WriteSyncData(Texts({u"1;Sound", u"2;Sound", u"3;Sound", u"4;Sound"}));
    // Three entries replace SynchData0 to SynchData2 and the count drops from 4 to 3. SynchData3
    // keeps "4;Sound", which must stay unread while the count is 3.
    WriteSyncData(table.Save());
    const CString section = env.App().GetScheduleTypeSection(CString(u"SynchData"));
    EXPECT_EQ(env.App().GetProfileInt(section, u"NumSynchData", -1), 3);
    EXPECT_EQ(env.App().GetProfileString(section, u"SynchData0", u""), CString(u"6;Sound"));
    EXPECT_EQ(ReadSyncData(), table.Save());
    CSyncExclusionsTable again = SyncSampleTable();
    again.Load(ReadSyncData());
    EXPECT_EQ(SyncTickedCells(again), (std::set<SyncCell>{{1, 5}, {6, 1}, {3, 3}}));

    // Headings are looked up by text: Attendant's tick moves from column 5 to column 2, while the
    // entries for Sound and Mike find no column and are dropped.
    CSyncExclusionsTable renamed;
    renamed.SetColumns({{CString(u"Date"), false}, {CString(u"Sound 1"), false}, {CString(u"Attendant"), false}});
    renamed.Load(ReadSyncData());
    EXPECT_EQ(SyncTickedCells(renamed), (std::set<SyncCell>{{1, 2}}));

    // A count that the profile cannot back reads what is there and no more; a negative one nothing.
    env.App().WriteProfileInt(section, u"NumSynchData", -5);
    EXPECT_TRUE(ReadSyncData().empty());
    // The raised count brings the leftover SynchData3 back into reach, hence "4;Sound" in fourth
    // place. However large the count, the result has to stay within 7 * 1024 entries.
    env.App().WriteProfileInt(section, u"NumSynchData", 2000000000);
    const std::vector<CString> many = ReadSyncData();
    ASSERT_GE(many.size(), 4u);
    EXPECT_EQ(many[3], CString(u"4;Sound"));
    EXPECT_LE(many.size(), size_t{7 * 1024});
}

TEST(SyncExclusionsTable, FlagsAndCheckAllLeaveHiddenColumnsOut)
{
    CSyncExclusionsTable table = SyncSampleTable();
    // Check all over the selection only.
    const auto changed = table.SetAll(true, [](int row, int col) { return row == 2 && col <= 3; });
    // SetAll returns the cells whose tick it changed. The filter admits columns 0 to 3 of row 2;
    // the role names' column 0 and the hidden column 2 fall out.
    EXPECT_EQ(changed, (std::vector<SyncCell>{{2, 1}, {2, 3}}));
    // Seven roles by four shown duty columns make 28 cells; two were ticked already, so 26 change.
    EXPECT_EQ(table.SetAll(true).size(), size_t{7 * 4 - 2});
    EXPECT_FALSE(table.IsTicked(1, 2));
    // A tick in a hidden column (saved when it was shown) gives no flag either.
    table.SetTicked(4, 2, true);
    table.SetTicked(5, 1, false);
    const SyncFlags flags = table.GetFlags();
    for (int k = 0; k < kSyncRoleCount; ++k) {
        // Flags count roles from 0, so the tick cleared in row 5 shows at index 4. Each role has a
        // flag for every column, hidden ones included, so a column number of the table is the
        // index here.
        const CUIntArray& row = flags[static_cast<size_t>(k)];
        ASSERT_EQ(row.GetSize(), 6) << k;
        std::vector<UINT> expected = {0, 1, 0, 1, 1, 1};
        if (k == 4)
            expected[1] = 0;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(row[c], expected[static_cast<size_t>(c)]) << "role " << k + 1 << " column " << c;
    }
    EXPECT_EQ(table.SetAll(false).size(), size_t{7 * 4 - 1});
    EXPECT_TRUE(table.IsTicked(4, 2)) << "Uncheck all passes hidden columns by";
}

namespace {

// Pairs a sample rota with a table built from its columns and a reader that answers from
// m_meetings and notes each date it is asked for. Tests set up rota, ticks and meetings first,
// then compare what CollectSyncExclusions returns.
class SyncExclusionsRota : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_rota = rota_test::DutyToolsRota();
        m_sound = m_rota.ColumnOf(AssignSound1);
        m_attendant = m_rota.ColumnOf(AssignAttendant1);
        m_table.SetColumns(CSyncExclusionsTable::ColumnsOfRota(m_rota));
    }
    // The weekend roles by date key; dates not in the map have no meeting.
    WeekendRolesReader Reader()
    {
        // Captures the fixture itself, so m_meetings and m_unreadable are looked up at each call,
        // not when the reader is made.
        return [this](const COleDateTime& date, CStringArray& names, CStringArray& away) {
            m_asked.push_back(date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay());
            names.RemoveAll();
            away.RemoveAll();
            for (int i = 0; i < kSyncRoleCount; ++i)
                names.Add(CString());
            const auto found = m_meetings.find(m_asked.back());
            if (found != m_meetings.end()) {
                for (int i = 0; i < kSyncRoleCount; ++i)
                    names[i] = found->second.first[static_cast<size_t>(i)];
                for (const CString& name : found->second.second)
                    away.Add(name);
            }
            // The lists are filled even for an unreadable date, so a caller that ignored this
            // result would return names and fail the test.
            return m_asked.back() != m_unreadable;
        };
    }

    CHalvornApp m_app;
    CDutyRota m_rota;
    int m_sound = -1;
    int m_attendant = -1;
    CSyncExclusionsTable m_table;
    // Keyed by date as one number, 4 January 2025 being 20250104. The first list is indexed for
    // each role without a check, so it needs seven texts, blank where nobody is assigned; the
    // second holds the away speakers.
    std::map<int, std::pair<std::vector<CString>, std::vector<CString>>> m_meetings;
    std::vector<int> m_asked;
    // 0 is no date key, so at first no date counts as unreadable.
    int m_unreadable = 0;
};

} // namespace

TEST_F(SyncExclusionsRota, TickedRolesRuleTheirBrothersOutOfTheDutiesOfTheirDate)
{
    const int saturday = rota_test::RowOfKey(m_rota, 20250104);
    const int nextSaturday = rota_test::RowOfKey(m_rota, 20250111);
    ASSERT_GT(saturday, 0);
    ASSERT_GT(nextSaturday, 0);
    m_meetings[20250104] = {Texts({u"Hal", u"Cory", u"Bo", u"", u"Cy", u"Dan", u"Al"}), Texts({u"Ed", u"Fred"})};
    m_meetings[20250111] = {Texts({u"Hal", u"", u"", u"", u"Cy", u"", u""}), {}};
    m_table.SetTicked(SyncLocalSpeaker, m_sound, true);
    m_table.SetTicked(SyncAwaySpeaker, m_sound, true);
    m_table.SetTicked(SyncChairman, m_attendant, true);
    m_table.SetTicked(SyncCoHost, m_attendant, true);
    m_table.SetTicked(SyncReader, m_sound, false);

    // On the first Saturday Sound rules out Bo as local speaker and both away speakers, Attendant
    // rules out Cory as co-host and Cy as chairman; Hal, Dan and Al have roles without a tick. A
    // week later only Cy is left, as blank names add nothing. Results are ordered by row, then
    // column, then role.
    const std::vector<SyncExclusion> got = CollectSyncExclusions(m_rota, m_table.GetFlags(), Reader());
    const std::vector<SyncExclusion> expected = {
        {CString(u"Bo"), saturday, m_sound},     {CString(u"Ed"), saturday, m_sound},
        {CString(u"Fred"), saturday, m_sound},   {CString(u"Cory"), saturday, m_attendant},
        {CString(u"Cy"), saturday, m_attendant}, {CString(u"Cy"), nextSaturday, m_attendant},
    };
    EXPECT_EQ(got, expected);
    // Every meeting row was asked once, in order; the notes row never.
    EXPECT_EQ(static_cast<int>(m_asked.size()), m_rota.GetDataRowEnd() - 1);
    EXPECT_TRUE(std::is_sorted(m_asked.begin(), m_asked.end()));
}

TEST_F(SyncExclusionsRota, EventRowsReadOnlyCellsCellsWithoutChoicesAndUnreadableDatesAddNothing)
{
    const int first = rota_test::RowOfKey(m_rota, 20250104);
    const int second = rota_test::RowOfKey(m_rota, 20250111);
    const int third = rota_test::RowOfKey(m_rota, 20250118);
    const int fourth = rota_test::RowOfKey(m_rota, 20250125);
    // Cy is chairman on all four Saturdays, so each date would add him but for its own obstacle:
    // an event row, a read-only cell, an empty choice list, an unreadable date.
    for (int key : {20250104, 20250111, 20250118, 20250125})
        m_meetings[key] = {Texts({u"", u"", u"", u"", u"Cy", u"", u""}), {}};
    m_rota.MergeSpecialEventRow(first, RowSpecialEvent, CString(u"Assembly"));
    m_rota.SetItemState(second, m_sound, m_rota.GetItemState(second, m_sound) | RotaCellReadOnly);
    m_rota.SetCellCombo(third, m_sound, std::vector<CString>{}, CString());
    m_unreadable = 20250125;
    m_table.SetTicked(SyncChairman, m_sound, true);
    EXPECT_TRUE(CollectSyncExclusions(m_rota, m_table.GetFlags(), Reader()).empty());
    EXPECT_EQ(std::count(m_asked.begin(), m_asked.end(), 20250104), 0) << "an event row is not asked for";

    // The same column hidden since the ticks were taken: nothing either.
    m_rota.SetItemState(second, m_sound, m_rota.GetItemState(second, m_sound) & ~RotaCellReadOnly);
    m_unreadable = 0;
    // With the read-only mark and the unreadable date lifted, the second and fourth Saturdays add
    // Cy; the other two obstacles still hold.
    EXPECT_EQ(CollectSyncExclusions(m_rota, m_table.GetFlags(), Reader()),
              (std::vector<SyncExclusion>{{CString(u"Cy"), second, m_sound}, {CString(u"Cy"), fourth, m_sound}}));
    // m_table took its columns while Sound was shown, so its flags still carry the tick. The
    // rota's own hidden state has to stop it.
    m_rota.SetColumnHidden(m_sound, true);
    EXPECT_TRUE(CollectSyncExclusions(m_rota, m_table.GetFlags(), Reader()).empty());
}
