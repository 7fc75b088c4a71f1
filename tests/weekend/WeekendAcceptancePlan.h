#pragma once
// Four weekends of a schedule as they stand once planned: local and visiting speakers, a symposium,
// an away talk, a chairman swapped between two weeks and a talk moved a week on. The road through
// the editors checks its weeks against this; the report tests build their weeks from it.
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/String.h"

#include <array>

namespace weekend_acceptance {

struct PlannedWeekend
{
    const char16_t* chairman;
    const char16_t* congregation;
    const char16_t* speaker;
    const char16_t* speaker2;
    int talk;
    const char16_t* theme;
    const char16_t* reader;
    int openingSong;
    // The away talk of a local speaker on this weekend, or none.
    const char16_t* awaySpeaker;
    const char16_t* awayCongregation;
};

// Weeks 0 to 4 of the schedule. Week 1's visiting talk moved to week 4; the chairmen of weeks 0 and
// 3 were swapped.
inline const std::array<PlannedWeekend, 5>& Plan()
{
    static const std::array<PlannedWeekend, 5> plan{{
        {u"Dan", u"Home", u"Brother A", u"", 30, u"Love", u"Ben", 11, u"", u""},
        {u"Dan", u"", u"", u"", 0, u"", u"", 0, u"", u""},
        {u"Adam", u"North", u"Visiting B", u"Visiting C", 7, u"Mercy", u"Ben", 0, u"", u""},
        {u"Adam", u"North", u"Visiting C", u"", 30, u"Love", u"", 0, u"Brother A", u"North"},
        {u"", u"North", u"Visiting B", u"", 12, u"Hope for the world", u"", 0, u"", u""},
    }};
    return plan;
}

// Puts the planned weekend into a week's record (its dates stay).
inline void ApplyPlan(PublicTalkInfo& info, const PlannedWeekend& plan)
{
    info.PublicTalkChairman = plan.chairman;
    info.PublicTalkCongregation = plan.congregation;
    info.PublicTalkSpeaker = plan.speaker;
    info.PublicTalkSpeaker2 = plan.speaker2;
    info.PublicTalkSymposium = plan.speaker2[0] != u'\0';
    info.PublicTalkNumber = plan.talk;
    info.PublicTalkTheme = plan.theme;
    info.WatchtowerReader = plan.reader;
    info.WeekendSongOpen = plan.openingSong;
    info.AwayTalks.clear();
    if (plan.awaySpeaker[0] != u'\0') {
        AwayTalk away;
        away.Speaker = plan.awaySpeaker;
        away.Congregation = plan.awayCongregation;
        away.TalkNumber = u"30";
        away.MeetingDate = info.MeetingDate;
        away.MeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
        info.AwayTalks.push_back(away);
    }
}

}  // namespace weekend_acceptance
