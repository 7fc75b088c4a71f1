// The duties of one date for the Edit Duty Assignments dialog: the date the caller's meeting falls
// on, the shown duties with their names, and the edits written back.
#include "rota/editor/core/EditDutyAssignments.h"

#include "rota/editor/core/CellCommands.h"
#include "services/HalvornApp.h"

#include "rota/editor/core/DutyToolsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using rota_test::RowOfKey;
using rota_test::Texts;
using test_support::Day;

TEST(EditDutyAssignmentsTest, CallersDateFindsItsRow)
{
    CHalvornApp app;
    CDutyRota rota = rota_test::DutyToolsRota();
    const std::vector<CString> dates = MeetingDateTexts(rota);
    ASSERT_EQ(static_cast<int>(dates.size()), rota.GetDataRowEnd() - 1);  // the notes row left out
    EXPECT_EQ(dates.front(), rota.GetItemText(1, 0));
    // The last data row.
    EXPECT_EQ(FindMeetingDateIndex(rota, Day(2025, 1, 29), 4), static_cast<int>(dates.size()) - 1);
    EXPECT_EQ(FindMeetingDateIndex(rota, Day(2025, 1, 30), 4), -1);
    EXPECT_EQ(FindMeetingDateIndex(rota, COleDateTime(), 4), -1);

    // Weekly mode, weekly day Thursday: a Saturday finds the Thursday before.
    CDutyRota weekly;
    weekly.m_nReportMode = 1;
    weekly.m_nWeeklyMeetingDay = 5;
    weekly.m_arrSoundNames = Texts({u"Al"});
    weekly.m_dtStart = Day(2025, 1, 1);
    weekly.m_dtEnd = Day(2025, 1, 31);
    weekly.BuildNewSchedule();
    const int thursday = RowOfKey(weekly, 20250109);
    ASSERT_GT(thursday, 0);
    EXPECT_EQ(FindMeetingDateIndex(weekly, Day(2025, 1, 11), 4), thursday - 1);
    EXPECT_EQ(FindMeetingDateIndex(weekly, Day(2025, 1, 9), 4), thursday - 1);
}

TEST(EditDutyAssignmentsTest, ShownDutiesWithExclusionsAndEvents)
{
    CHalvornApp app;
    CDutyRota rota = rota_test::DutyToolsRota();
    rota.SetItemText(1, 5, CString(u"Bo"));
    ExcludeCellFromDate(rota, 1, 7);
    rota.MergeSpecialEventRow(2, RowSpecialEvent, CString(u"Assembly"));

    const std::vector<int> shown{1, 5, 6, 7, 8, 13};
    const auto duties = DateAssignments(rota, 0);
    ASSERT_EQ(duties.size(), shown.size());
    for (size_t k = 0; k < duties.size(); ++k) {
        EXPECT_EQ(duties[k].column, shown[k]);
        EXPECT_EQ(duties[k].heading, rota.GetItemText(0, shown[k]));
        // Only the excluded duty is read-only and empty.
        EXPECT_EQ(duties[k].readOnly, shown[k] == 7) << shown[k];
    }
    EXPECT_EQ(duties[1].text, u"Bo");
    EXPECT_EQ(duties[1].options, Texts({u"Al", u"Bo", u"Cy"}));
    EXPECT_TRUE(duties[3].text.IsEmpty());

    for (const DutyDateAssignment& duty : DateAssignments(rota, 1))
        EXPECT_TRUE(duty.readOnly && duty.text.IsEmpty());
    // No date chosen: nothing can be typed, as it would go nowhere.
    for (const DutyDateAssignment& duty : DateAssignments(rota, -1))
        EXPECT_TRUE(!duty.combo && duty.readOnly);

    rota.ClearModified();
    auto edited = DateAssignments(rota, 0);
    edited[0].text = u"Cy";
    edited[3].text = u"Al";  // read-only: not written
    StoreDateAssignments(rota, 0, edited);
    EXPECT_EQ(rota.GetItemText(1, 1), u"Cy");
    EXPECT_EQ(rota.GetItemText(1, 5), u"Bo");
    EXPECT_TRUE(rota.GetItemText(1, 7).IsEmpty());
    EXPECT_TRUE(rota.IsModified());
    EXPECT_TRUE(rota.GetItemState(1, 1) & RotaCellModified);
}

TEST(EditDutyAssignmentsTest, ALockedCellThatHoldsANameKeepsItWhenTheDateIsSaved)
{
    CHalvornApp app;
    CDutyRota rota = rota_test::DutyToolsRota();
    // Nobody may take the attendant duty that day, but the document holds a name there.
    DutyRotaCell& locked = rota.Cell(1, 13);
    locked.combo = false;
    locked.options.clear();
    locked.text = u"Ed";
    locked.state |= RotaCellReadOnly;
    auto duties = DateAssignments(rota, 0);
    const auto attendant = std::find_if(duties.begin(), duties.end(), [](const auto& d) { return d.column == 13; });
    ASSERT_NE(attendant, duties.end());
    EXPECT_FALSE(attendant->readOnly) << "no exclusion: the name can still be changed";
    EXPECT_EQ(attendant->text, u"Ed");
    duties[0].text = u"Cy";
    StoreDateAssignments(rota, 0, duties);
    EXPECT_EQ(rota.GetItemText(1, 13), u"Ed");
    EXPECT_EQ(rota.GetItemText(1, 1), u"Cy");
}
