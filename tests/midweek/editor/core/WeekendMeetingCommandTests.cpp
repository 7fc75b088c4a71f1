// The weekend editor's history tables from the other weeks of the schedule.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/WeekendMeetingCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include "support/TestDates.h"

using test_support::Day;

namespace weekend_meeting_command_test {

// Week index 1 is the one being edited. Its own date may appear in neither table, weeks before it
// go to the earlier one and weeks after it to the later one.
TEST(WeekendMeetingCommand, EarlierAndLaterWeeksOfKnownPublishers)
{
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> owned;
    // Plain pointers into owned, which has to outlive them.
    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < 4; ++n) {
        owned.push_back(std::make_unique<CChristianLifeMinistryEntry>());
        PublicTalkInfo& info = owned.back()->PublicTalkInfo;
        // The meetings fall on 12, 19 and 26 January and 2 February.
        info.MeetingDate = Day(2025, 1, 12) + COleDateTimeSpan(7 * n, 0, 0, 0);
        info.PublicTalkChairman = u"Ann";
        // Only the last week has a reader the name check below does not know.
        info.WatchtowerReader = n == 3 ? u"Stranger" : u"Ben";
        AwayTalk talk;
        talk.Speaker = u"Ben";
        info.AwayTalks.push_back(talk);
        weeks.push_back(owned.back().get());
    }
    // The gap goes in behind the edited week, so index 1 still means 19 January. The list is now
    // 12, 19, nothing, 26 January, 2 February, and the empty place must be passed over.
    weeks.insert(weeks.begin() + 2, nullptr);

    WeekendMeetingRequest request;
    AddScheduleWeeksToWeekendHistory(request, weeks, 1,
                                     [](const CString& name) { return name == u"Ann" || name == u"Ben"; });
    EXPECT_EQ(request.EarlierWeeks[0][u"Ann"], (std::vector<COleDateTime>{Day(2025, 1, 12)}));
    EXPECT_EQ(request.LaterWeeks[0][u"Ann"], (std::vector<COleDateTime>{Day(2025, 1, 26), Day(2025, 2, 2)}));
    // Table 12 is for away speakers: Ben is away on both later weeks, so he has two dates.
    EXPECT_EQ(request.LaterWeeks[12][u"Ben"].size(), 2u);
    EXPECT_EQ(request.LaterWeeks[6].count(u"Stranger"), 0u);
    // Ben reads on 26 January only, since 2 February has the unknown name, which is dropped.
    EXPECT_EQ(request.LaterWeeks[6][u"Ben"], (std::vector<COleDateTime>{Day(2025, 1, 26)}));
    // No week here fills this role, and a blank name must not become an entry.
    EXPECT_EQ(request.EarlierWeeks[8].size(), 0u);

    // Weeks start on Monday. 6 January 2025 is the first Monday of its year and opens week 1; the
    // Sunday before it still counts as week 0.
    EXPECT_EQ(WeekNumberOfDate(Day(2025, 1, 6)), 1);
    EXPECT_EQ(WeekNumberOfDate(Day(2025, 1, 5)), 0);
}

TEST(WeekendMeetingCommand, ToolsHistoryItemsGoToTheLaterTableForKnownPublishers)
{
    using R = ToolsLib::WeekendHistoryItem;
    auto full = std::make_shared<R>();
    full->SetDate(Day(2025, 3, 9));
    // Each role with the number of the table it must land in. Number 12 is missing because away
    // speakers are set by calls of their own below.
    const struct { R::Role role; const char16_t* name; int number; } roles[] = {
        {R::Chairman, u"Ann", 0},        {R::VideoConferenceHost, u"Ben", 1}, {R::VideoConferenceCohost, u"Cy", 2},
        {R::ZoomAttendant, u"Di", 3},    {R::Interpreter, u"Ed", 4},          {R::WatchtowerConductor, u"Flo", 5},
        {R::WatchtowerReader, u"Gil", 6}, {R::BibleVersesReader, u"Hu", 7},   {R::OpeningPrayer, u"Ivy", 8},
        {R::ClosingPrayer, u"Jo", 9},    {R::Hospitality, u"Kay", 13},        {R::Misc, u"Lu", 14},
    };
    for (const auto& r : roles)
        full->SetName(r.role, CString(r.name));
    full->AddAwaySpeaker(CString(u"Ann"));
    full->AddAwaySpeaker(CString(u"Stranger"));
    full->SetSingleAwaySpeakers(CString(u"Never"), CString());
    auto older = std::make_shared<R>();
    older->SetDate(Day(2025, 3, 16));
    older->SetName(R::Chairman, CString(u"Ann"));
    // This item has no list of away speakers, so its two single names are the ones that count.
    older->SetSingleAwaySpeakers(CString(u"Ben"), CString(u"Cy"));

    WeekendMeetingRequest request;
    // A date that is there beforehand shows that the items are added behind it and do not replace
    // it.
    request.LaterWeeks[0][u"Ann"].push_back(Day(2025, 3, 2)); // a week of the schedule
    // The empty item in the middle must be skipped without ending the run, or 16 March would be
    // missing below.
    AddWeekendHistoryItems(request, {full, nullptr, older},
                           [](const CString& name) { return name != u"Stranger" && name != u"Never"; });
    for (const auto& r : roles)
        EXPECT_EQ(request.LaterWeeks[r.number].count(CString(r.name)), 1u) << r.number;
    EXPECT_EQ(request.LaterWeeks[0][u"Ann"],
              (std::vector<COleDateTime>{Day(2025, 3, 2), Day(2025, 3, 9), Day(2025, 3, 16)}))
        << "after the schedule's own dates, in item order";
    EXPECT_EQ(request.LaterWeeks[12].count(u"Stranger"), 0u);
    EXPECT_EQ(request.LaterWeeks[12].count(u"Never"), 0u) << "the older single speaker only without a list";
    // Ann is an away speaker only in the first item's list. Being chairman on 16 March must not
    // bring that date into this table.
    EXPECT_EQ(request.LaterWeeks[12][u"Ann"], (std::vector<COleDateTime>{Day(2025, 3, 9)}));
    EXPECT_EQ(request.LaterWeeks[12][u"Ben"], (std::vector<COleDateTime>{Day(2025, 3, 16)}));
    EXPECT_EQ(request.LaterWeeks[12][u"Cy"], (std::vector<COleDateTime>{Day(2025, 3, 16)}));
    // This must stay the last check and EarlierWeeks must not be indexed before it, because
    // reading a table with [] would create it.
    EXPECT_TRUE(request.EarlierWeeks.empty());
}

}  // namespace weekend_meeting_command_test
