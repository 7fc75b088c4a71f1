// The entries of the swap menu: which slots are offered for a source, the 50-entry cap, locked
// weeks, and the exchange of one slot.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/SwapAssignments.h"

#include <gtest/gtest.h>

#include <memory>
#include "support/TestDates.h"

using test_support::Day;

namespace swap_assignments_test {

// These rows are the role numbers used as indexes into the menu entries; they match the positions
// in the table of fifteen roles further down.
constexpr int kChairmanRow = 3;
constexpr int kOpeningPrayerRow = 6;
constexpr int kChairmanCombo = 34220;

// Builds consecutive weeks starting on Monday 6 January 2025, each with its own chairman. Tests
// change a week through owned, and the menu builder sees the change through list.
struct Weeks
{
    explicit Weeks(int count)
    {
        for (int n = 0; n < count; ++n) {
            owned.push_back(std::make_unique<CChristianLifeMinistryEntry>());
            // Week n starts 7 * n days after the first, so week 2 falls on 20 January.
            owned.back()->WeekDate = Day(2025, 1, 6) + COleDateTimeSpan(7 * n, 0, 0, 0);
            CString name;
            name.Format(u"Chairman %d", n);
            owned.back()->SetChairman(name);
            // The raw pointer stays valid when owned grows, because growing moves the unique_ptrs
            // and not the entries they hold.
            list.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> owned;
    std::vector<const CChristianLifeMinistryEntry*> list;
};

TEST(SwapAssignments, SourceSlotIsNeverOfferedButItsWeeksOtherSlotsAre)
{
    Weeks weeks(3);
    weeks.owned[0]->SetPrayerOpen(u"Prayer 0");
    weeks.owned[2]->Locked = true;
    weeks.owned[1]->Referenced = true;
    // The source is the chairman slot of week 0, given as a week index and the id of its name box.
    const auto entries = BuildSwapMenuEntries(weeks.list, 0, kChairmanCombo);

    const auto& chairmen = entries[kChairmanRow];
    ASSERT_EQ(chairmen.size(), 1u);  // week 0 is the source, week 2 is locked
    EXPECT_EQ(chairmen[0].name, CString(u"Chairman 1"));
    // Commands count the offered entries, not the weeks: week 1 comes first in the submenu and so
    // gets the first command of the range, 32950.
    EXPECT_EQ(chairmen[0].command, 32950u);
    EXPECT_TRUE(chairmen[0].referenced);
    const auto& prayers = entries[kOpeningPrayerRow];
    // Weeks 1 and 2 have no opening prayer, and an empty slot is not offered.
    ASSERT_EQ(prayers.size(), 1u);
    EXPECT_EQ(prayers[0].name, CString(u"Prayer 0"));
    EXPECT_TRUE(prayers[0].currentWeek);
    // Nobody is the host anywhere: that submenu stays empty.
    EXPECT_TRUE(entries[0].empty());
}

TEST(SwapAssignments, AtMostFiftyEntriesPerRole)
{
    Weeks weeks(60);
    // The source box 34321 belongs to the first auxiliary counsellor, so the chairman of week 0 is
    // not the source slot and counts among the fifty.
    const auto entries = BuildSwapMenuEntries(weeks.list, 0, 34321);
    ASSERT_EQ(entries[kChairmanRow].size(), 50u);
    EXPECT_EQ(entries[kChairmanRow].back().name, CString(u"Chairman 49"));
    // Fifty entries starting at 32950 end at 32999. Week 49 is therefore the last one offered, and
    // weeks 50 to 59 are dropped.
    EXPECT_EQ(entries[kChairmanRow].back().command, 32999u);
    EXPECT_EQ(SwapRoleOfCommand(32999), kChairmanRow);
    // 33000 lies just past the chairman's range and before the next one at 33100, so it must not
    // fall to either.
    EXPECT_EQ(SwapRoleOfCommand(33000), -1);
}

// The fifteen roles as the menu, the form and the week record know them, written out: a command
// of each range, its name box and swap button find the role, and a swap writes that role's field.
TEST(SwapAssignments, EachRoleOwnsItsCommandsControlsAndField)
{
    using Field = CString (*)(const CChristianLifeMinistryEntry&);
    // The position of a row in the table is the role number. The command ranges don't rise with
    // it: role 0 starts at 33700 and role 3 at 32950, so a role can't be computed from the command
    // by division.
    struct Row
    {
        UINT first;
        int combo;
        int button;
        Field field;
    };
    // The rows stand in menu order. Names 3 and 7 belong to no role here, but the count of written
    // fields below still covers them.
    const Row rows[kSwapRoleCount] = {
        {33700, 34246, 6700, [](const CChristianLifeMinistryEntry& w) { return w.VideoConferenceHost; }},
        {33750, 34247, 6701, [](const CChristianLifeMinistryEntry& w) { return w.VideoConferenceCohost; }},
        {33950, 34209, 6702, [](const CChristianLifeMinistryEntry& w) { return w.ZoomAttendant; }},
        {32950, 34220, 6705, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(0); }},
        {33100, 34321, 6703, [](const CChristianLifeMinistryEntry& w) { return w.AuxCounsellor1; }},
        {33150, 34322, 6704, [](const CChristianLifeMinistryEntry& w) { return w.AuxCounsellor2; }},
        {33200, 34236, 6706, [](const CChristianLifeMinistryEntry& w) { return w.Prayers.GetAt(0); }},
        {33250, 34238, 6707, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(1); }},
        {33300, 34241, 6708, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(2); }},
        {33350, 34224, 6709, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(4); }},
        {33400, 34228, 6710, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(5); }},
        {33650, 34252, 6711, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(6); }},
        {33450, 34217, 6712, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(8); }},
        {33500, 34218, 6713, [](const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(9); }},
        {33550, 34221, 6714, [](const CChristianLifeMinistryEntry& w) { return w.Prayers.GetAt(1); }},
    };
    for (int row = 0; row < kSwapRoleCount; ++row) {
        const Row& r = rows[row];
        EXPECT_EQ(SwapRoleOfCommand(r.first), row);
        // The last of the fifty commands in the range, for example 32999 for role 3.
        EXPECT_EQ(SwapRoleOfCommand(r.first + 49), row);
        EXPECT_EQ(SwapRoleOfButton(r.button), row);
        EXPECT_EQ(SwapRoleOfCombo(r.combo), row);
        // A new week for each role keeps the count of filled fields from including an earlier
        // swap.
        CChristianLifeMinistryEntry week;
        SwapIntoTarget(week, row, u"Swapped In");
        EXPECT_EQ(r.field(week), CString(u"Swapped In")) << "row " << row;
        // Counts the filled texts among all names, both prayers and the five single fields. A swap
        // that also touched a neighbouring field would give 2.
        int written = 0;
        for (INT_PTR i = 0; i < week.Names.GetSize(); ++i)
            written += week.Names.GetAt(i).IsEmpty() ? 0 : 1;
        for (INT_PTR i = 0; i < week.Prayers.GetSize(); ++i)
            written += week.Prayers.GetAt(i).IsEmpty() ? 0 : 1;
        for (const CString* one : {&week.VideoConferenceHost, &week.VideoConferenceCohost, &week.ZoomAttendant,
                                   &week.AuxCounsellor1, &week.AuxCounsellor2})
            written += one->IsEmpty() ? 0 : 1;
        EXPECT_EQ(written, 1) << "row " << row << " writes one field only";
    }
    // Between the ranges (33600-33649) and the form's other buttons there is no role.
    EXPECT_EQ(SwapRoleOfCommand(33600), -1);
    // The swap buttons end at 6714, so 6720 belongs to something else.
    EXPECT_EQ(SwapRoleOfButton(6720), -1);
    CChristianLifeMinistryEntry week;
    week.SetCBSReaderName(u"Reader");
    // The swap returns the name it displaced, which the caller needs for the other half of the
    // exchange. Role 13 is the field that SetCBSReaderName fills.
    EXPECT_EQ(SwapIntoTarget(week, 13, u"New"), CString(u"Reader"));
    // Roles run from 0 to 14, so 15 is the first number past the end; it must throw and not yield
    // a reference to some other field.
    EXPECT_THROW(SwapTargetField(week, 15), CInvalidArgException);
}

}  // namespace swap_assignments_test
