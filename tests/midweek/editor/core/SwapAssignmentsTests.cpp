// The entries of the swap menu: which slots are offered for a source, the 50-entry cap, locked
// weeks, and the exchange of one slot.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/SwapAssignments.h"

#include <gtest/gtest.h>

#include <memory>
#include "support/TestDates.h"

using test_support::Day;

namespace swap_assignments_test {

constexpr int kChairmanRow = 3;
constexpr int kOpeningPrayerRow = 6;
constexpr int kChairmanCombo = 34220;

struct Weeks
{
    explicit Weeks(int count)
    {
        for (int n = 0; n < count; ++n) {
            owned.push_back(std::make_unique<CChristianLifeMinistryEntry>());
            owned.back()->WeekDate = Day(2025, 1, 6) + COleDateTimeSpan(7 * n, 0, 0, 0);
            CString name;
            name.Format(u"Chairman %d", n);
            owned.back()->SetChairman(name);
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
    const auto entries = BuildSwapMenuEntries(weeks.list, 0, kChairmanCombo);

    const auto& chairmen = entries[kChairmanRow];
    ASSERT_EQ(chairmen.size(), 1u);  // week 0 is the source, week 2 is locked
    EXPECT_EQ(chairmen[0].name, CString(u"Chairman 1"));
    EXPECT_EQ(chairmen[0].command, 32950u);
    EXPECT_TRUE(chairmen[0].referenced);
    const auto& prayers = entries[kOpeningPrayerRow];
    ASSERT_EQ(prayers.size(), 1u);
    EXPECT_EQ(prayers[0].name, CString(u"Prayer 0"));
    EXPECT_TRUE(prayers[0].currentWeek);
    // Nobody is the host anywhere: that submenu stays empty.
    EXPECT_TRUE(entries[0].empty());
}

TEST(SwapAssignments, AtMostFiftyEntriesPerRole)
{
    Weeks weeks(60);
    const auto entries = BuildSwapMenuEntries(weeks.list, 0, 34321);
    ASSERT_EQ(entries[kChairmanRow].size(), 50u);
    EXPECT_EQ(entries[kChairmanRow].back().name, CString(u"Chairman 49"));
    EXPECT_EQ(entries[kChairmanRow].back().command, 32999u);
    EXPECT_EQ(SwapRoleOfCommand(32999), kChairmanRow);
    EXPECT_EQ(SwapRoleOfCommand(33000), -1);
}

TEST(SwapAssignments, TablesAgree)
{
    for (int row = 0; row < kSwapRoleCount; ++row) {
        const SwapRole& role = SwapRoles()[static_cast<size_t>(row)];
        EXPECT_EQ(SwapRoleOfButton(role.button), row);
        EXPECT_EQ(SwapRoleOfCombo(role.nameCombo), row);
        EXPECT_EQ(SwapRoleOfCommand(role.firstCommand + 49), row);
    }
    EXPECT_EQ(SwapRoleOfButton(6720), -1);
    CChristianLifeMinistryEntry week;
    week.SetCBSReaderName(u"Reader");
    EXPECT_EQ(SwapIntoTarget(week, 13, u"New"), CString(u"Reader"));
    EXPECT_EQ(week.Names.GetAt(9), CString(u"New"));
    EXPECT_THROW(SwapTargetField(week, 15), CInvalidArgException);
}

}  // namespace swap_assignments_test
