// The weekend editor's history tables from the other weeks of the schedule.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/WeekendMeetingCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include "support/TestDates.h"

using test_support::Day;

namespace weekend_meeting_command_test {

TEST(WeekendMeetingCommand, EarlierAndLaterWeeksOfKnownPublishers)
{
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> owned;
    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < 4; ++n) {
        owned.push_back(std::make_unique<CChristianLifeMinistryEntry>());
        PublicTalkInfo& info = owned.back()->PublicTalkInfo;
        info.MeetingDate = Day(2025, 1, 12) + COleDateTimeSpan(7 * n, 0, 0, 0);
        info.PublicTalkChairman = u"Ann";
        info.WatchtowerReader = n == 3 ? u"Stranger" : u"Ben";
        AwayTalk talk;
        talk.Speaker = u"Ben";
        info.AwayTalks.push_back(talk);
        weeks.push_back(owned.back().get());
    }
    weeks.insert(weeks.begin() + 2, nullptr);

    WeekendMeetingRequest request;
    AddScheduleWeeksToWeekendHistory(request, weeks, 1,
                                     [](const CString& name) { return name == u"Ann" || name == u"Ben"; });
    EXPECT_EQ(request.EarlierWeeks[0][u"Ann"], (std::vector<COleDateTime>{Day(2025, 1, 12)}));
    EXPECT_EQ(request.LaterWeeks[0][u"Ann"], (std::vector<COleDateTime>{Day(2025, 1, 26), Day(2025, 2, 2)}));
    EXPECT_EQ(request.LaterWeeks[12][u"Ben"].size(), 2u);
    EXPECT_EQ(request.LaterWeeks[6].count(u"Stranger"), 0u);
    EXPECT_EQ(request.LaterWeeks[6][u"Ben"], (std::vector<COleDateTime>{Day(2025, 1, 26)}));
    EXPECT_EQ(request.EarlierWeeks[8].size(), 0u);

    EXPECT_EQ(WeekNumberOfDate(Day(2025, 1, 6)), 1);
    EXPECT_EQ(WeekNumberOfDate(Day(2025, 1, 5)), 0);
}

}  // namespace weekend_meeting_command_test
