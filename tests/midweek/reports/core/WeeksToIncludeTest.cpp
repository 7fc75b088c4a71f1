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
    std::vector<MidweekReportWeek> items = {{CString(u"A"), a.get(), COleDateTime()},
                                            {CString(u"empty"), nullptr, COleDateTime()},
                                            {CString(u"B"), b.get(), COleDateTime()}};
    WeeksToIncludeDialogInput input = PrepareWeeksToInclude(items, {true, false, false}, kQuickSelectNone);
    EXPECT_EQ(input.captions, (std::vector<CString>{CString(u"A"), CString(u"B")}));
    EXPECT_EQ(input.months, (std::vector<int>{1, 2}));
    EXPECT_EQ(input.flags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(input.quickSelect, kQuickSelectNone);

    // Flags remembered for another length of list are not offered.
    input = PrepareWeeksToInclude(items, {true, false}, kQuickSelectNone);
    EXPECT_TRUE(input.flags.empty());
    EXPECT_EQ(input.quickSelect, kQuickSelectAll);

    EXPECT_EQ(WeeksToIncludeWithoutDialog(items), (std::vector<bool>{true, true}));

    // The report still applies old flags to the positions they cover and includes the rest.
    const std::vector<bool> old = {false, true};
    EXPECT_FALSE(IsWeekFlagIncluded(&old, 0));
    EXPECT_TRUE(IsWeekFlagIncluded(&old, 1));
    EXPECT_TRUE(IsWeekFlagIncluded(&old, 2));
    EXPECT_TRUE(IsWeekFlagIncluded(nullptr, 0));
}

TEST(WeeksToInclude, QuickSelect)
{
    ServicesTestEnvironment env;
    const std::vector<int> months = {1, 1, 2, -1, 2};
    const std::vector<QuickSelectEntry> entries = BuildQuickSelectEntries(months, 2025);
    std::vector<std::string> texts;
    for (const QuickSelectEntry& entry : entries)
        texts.push_back(entry.text.ToStdString() + "=" + std::to_string(entry.data));
    EXPECT_EQ(texts, (std::vector<std::string>{"All=-1", "January=1", "February=2", "None=-2"}));

    std::vector<bool> flags;
    EXPECT_EQ(ApplyQuickSelect(2, months, flags), kQuickSelectMonth);
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false, true}));
    EXPECT_EQ(ApplyQuickSelect(kQuickSelectAll, months, flags), kQuickSelectAll);
    EXPECT_EQ(flags, std::vector<bool>(5, true)) << "a week without a date is ticked by All only";
    EXPECT_EQ(ApplyQuickSelect(kQuickSelectNone, months, flags), kQuickSelectNone);
    EXPECT_EQ(flags, std::vector<bool>(5, false));
}

}  // namespace weeks_to_include_test
