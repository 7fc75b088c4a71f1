#include "weekend/core/TalkMoves.h"

#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"

#include <utility>

COleDateTime ProposeMoveMeetingTime(IToolsLibraryPtr& library, const CString& congregation, bool awayTalk,
                                    const COleDateTime& targetDate)
{
    if (congregation.IsEmpty() || !library)
        return COleDateTime(1899, 12, 30, 10, 0, 0);
    const CString meetingPlace = awayTalk ? congregation : ToolsGetLocalCongregationName(library);
    DATE time = COleDateTime(1899, 12, 30, 10, 0, 0).m_dt;
    ThrowIfFailed(library->GetMeetingTimeOnDate(meetingPlace, targetDate.m_dt, true, &time));
    const COleDateTime value(time);
    return COleDateTime(1899, 12, 30, value.GetHour(), value.GetMinute(), 0);
}

bool MoveAwayTalk(std::vector<AwayTalk>& source, std::size_t index, PublicTalkInfo& target,
                  const COleDateTime& targetDate, const TalkMoveTime& time)
{
    if (index >= source.size())
        return false;
    AwayTalk moved = source[index];
    moved.MeetingDate = targetDate;
    moved.MeetingTime = time.meetingTime;
    moved.OverrideTime = time.overrideTime;
    target.AwayTalks.push_back(moved);
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void MoveHomeTalk(PublicTalkInfo& source, PublicTalkInfo& target, const COleDateTime& targetDate,
                  const TalkMoveTime& time)
{
    target.MeetingDate = targetDate;
    target.MeetingTime = time.meetingTime;
    target.OverrideTime = time.overrideTime;
    target.PublicTalkSymposium = source.PublicTalkSymposium;
    target.PublicTalkSpeaker = source.PublicTalkSpeaker;
    target.PublicTalkSpeaker2 = source.PublicTalkSpeaker2;
    target.PublicTalkCongregation = source.PublicTalkCongregation;
    target.PublicTalkNumber = source.PublicTalkNumber;
    // The theme and the confirmation belong to the talk: left behind, the target would show a stale
    // theme and the emptied week a confirmed talk that is not there.
    target.PublicTalkTheme = source.PublicTalkTheme;
    target.PublicTalkConfirmed = source.PublicTalkConfirmed;

    source.PublicTalkSymposium = false;
    source.PublicTalkSpeaker.Empty();
    source.PublicTalkSpeaker2.Empty();
    source.PublicTalkCongregation.Empty();
    source.PublicTalkNumber = 0;
    source.PublicTalkTheme.Empty();
    source.PublicTalkConfirmed = false;
}

void SwapHomeTalks(PublicTalkInfo& a, PublicTalkInfo& b)
{
    std::swap(a.PublicTalkConfirmed, b.PublicTalkConfirmed);
    std::swap(a.PublicTalkSymposium, b.PublicTalkSymposium);
    std::swap(a.PublicTalkSpeaker, b.PublicTalkSpeaker);
    std::swap(a.PublicTalkSpeaker2, b.PublicTalkSpeaker2);
    std::swap(a.PublicTalkCongregation, b.PublicTalkCongregation);
    std::swap(a.PublicTalkNumber, b.PublicTalkNumber);
    // The theme follows its talk number, as in a move.
    std::swap(a.PublicTalkTheme, b.PublicTalkTheme);
}

void SwapAwayTalks(AwayTalk& a, AwayTalk& b)
{
    std::swap(a.Speaker, b.Speaker);
    std::swap(a.Congregation, b.Congregation);
    std::swap(a.TalkNumber, b.TalkNumber);
    std::swap(a.MeetingDate, b.MeetingDate);
    std::swap(a.MeetingTime, b.MeetingTime);
    std::swap(a.OverrideTime, b.OverrideTime);
    std::swap(a.Confirmed, b.Confirmed);
}
