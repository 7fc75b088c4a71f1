// Which weeks the weeks-to-include dialog starts with, and its quick select.
#include "midweek/reports/core/WeeksToInclude.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"

#include <gtest/gtest.h>

namespace weeks_to_include_test {

using namespace report_test;

TEST(WeeksToInclude, WhatTheDialogStartsWith)
{
    ServicesTestEnvironment env;
    auto a = MakeWeek(3);  // 27 January
    auto b = MakeWeek(4);  // 3 February
    // The middle entry has a caption but no week. Positions in this list and in the dialog
    // therefore differ from there on: B is third here and second in the dialog.
    std::vector<MidweekReportWeek> items = {{CString(u"A"), a.get(), COleDateTime()},
                                            {CString(u"empty"), nullptr, COleDateTime()},
                                            {CString(u"B"), b.get(), COleDateTime()}};
    WeeksToIncludeChoice choice;
    WeeksToIncludeDialogInput input = PrepareWeeksToInclude(items, choice, kQuickSelectNone);
    EXPECT_EQ(input.captions, (std::vector<CString>{CString(u"A"), CString(u"B")}));
    EXPECT_EQ(input.months, (std::vector<int>{1, 2}));
    EXPECT_TRUE(input.flags.empty()) << "nothing chosen yet: every week starts ticked";
    // The quick select handed in is ignored as long as there is no choice, because all weeks start
    // ticked and only All describes that.
    EXPECT_EQ(input.quickSelect, kQuickSelectAll);

    // The flags come in dialog positions, two for three items, and have to be matched to the weeks
    // past the empty entry.
    choice.SetFromDialog(items, {false, true});
    input = PrepareWeeksToInclude(items, choice, kQuickSelectMonth);
    EXPECT_EQ(input.flags, (std::vector<bool>{false, true}));
    EXPECT_EQ(input.quickSelect, kQuickSelectMonth);
    // Back in list positions there is one flag for each item. The entry without a week was never
    // offered, so it counts as included.
    EXPECT_EQ(choice.FlagsByPosition(items), (std::vector<bool>{false, true, true}));

    EXPECT_EQ(WeeksToIncludeWithoutDialog(items), (std::vector<bool>{true, true}));
    // A null list of flags means that nothing was left out.
    EXPECT_TRUE(IsWeekFlagIncluded(nullptr, 0));
}

// The ticks stay with their weeks when the list changes: a week before the old first one, a week
// gone, a week added at the end. The month choice is dropped, as it describes the old weeks.
TEST(WeeksToInclude, ChoiceFollowsTheWeeksWhenTheListChanges)
{
    ServicesTestEnvironment env;
    auto jan20 = MakeWeek(2);
    auto jan27 = MakeWeek(3);
    auto feb3 = MakeWeek(4);
    auto feb10 = MakeWeek(5);
    const std::vector<MidweekReportWeek> before = {{CString(u"20"), jan20.get(), COleDateTime()},
                                                   {CString(u"27"), jan27.get(), COleDateTime()},
                                                   {CString(u"3"), feb3.get(), COleDateTime()}};
    WeeksToIncludeChoice choice;
    choice.SetByPosition(before, {true, false, true});

    // The date range now starts a week later and ends a week later.
    const std::vector<MidweekReportWeek> after = {{CString(u"27"), jan27.get(), COleDateTime()},
                                                  {CString(u"3"), feb3.get(), COleDateTime()},
                                                  {CString(u"10"), feb10.get(), COleDateTime()}};
    // The 27th keeps its false and the 3rd its true, although both moved up one place. The 10th
    // was not there when the choice was made, so it starts ticked.
    EXPECT_EQ(choice.FlagsByPosition(after), (std::vector<bool>{false, true, true}));
    const WeeksToIncludeDialogInput input = PrepareWeeksToInclude(after, choice, kQuickSelectMonth);
    EXPECT_EQ(input.flags, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(input.quickSelect, kQuickSelectAll);

    // The report and the slips read the same flags.
    const std::vector<bool> flags = choice.FlagsByPosition(after);
    EXPECT_FALSE(IsWeekFlagIncluded(&flags, 0));
    EXPECT_TRUE(IsWeekFlagIncluded(&flags, 2));
    // Clearing goes back to "no choice made", which is an empty list and not a list of true
    // values.
    choice.Clear();
    EXPECT_TRUE(choice.FlagsByPosition(after).empty());
}

TEST(WeeksToInclude, QuickSelect)
{
    ServicesTestEnvironment env;
    const std::vector<int> months = {1, 1, 2, -1, 2};
    // Each month appears once however many weeks it has, and the -1 of a week without a date gives
    // no entry. All comes first and None last.
    const std::vector<QuickSelectEntry> entries = BuildQuickSelectEntries(months, 2025);
    std::vector<std::string> texts;
    for (const QuickSelectEntry& entry : entries)
        texts.push_back(entry.text.ToStdString() + "=" + std::to_string(entry.data));
    EXPECT_EQ(texts, (std::vector<std::string>{"All=-1", "January=1", "February=2", "None=-2"}));

    // The flags start empty, so the quick select must bring them to the length of the months
    // itself.
    std::vector<bool> flags;
    // A month number goes in and the general month value comes back. For February the third and
    // fifth weeks are ticked and the others cleared.
    EXPECT_EQ(ApplyQuickSelect(2, months, flags), kQuickSelectMonth);
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false, true}));
    EXPECT_EQ(ApplyQuickSelect(kQuickSelectAll, months, flags), kQuickSelectAll);
    EXPECT_EQ(flags, std::vector<bool>(5, true)) << "a week without a date is ticked by All only";
    EXPECT_EQ(ApplyQuickSelect(kQuickSelectNone, months, flags), kQuickSelectNone);
    EXPECT_EQ(flags, std::vector<bool>(5, false));
}

}  // namespace weeks_to_include_test
