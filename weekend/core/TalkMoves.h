#pragma once
// Moving a public talk assignment to another week and exchanging two of them, on the week records
// themselves: the time the move proposes for the target week, and what each side keeps.
#include "midweek/data/AwayTalk.h"
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <vector>

// The meeting time proposed for the target date: 10:00 without a congregation (or a tools
// library); otherwise the meeting time on that date of the visited congregation (an away talk) or
// of the local congregation (the week's own talk). Time of day only. Raises _com_error.
COleDateTime ProposeMoveMeetingTime(IToolsLibraryPtr& library, const CString& congregation, bool awayTalk,
                                    const COleDateTime& targetDate);

// What the move confirmation gives back.
struct TalkMoveTime
{
    COleDateTime meetingTime;
    bool overrideTime = false;
};

// Moves the away talk at the index to the target week's list with the new date and time. False (and
// nothing changed) for an index that is not in the list.
bool MoveAwayTalk(std::vector<AwayTalk>& source, std::size_t index, PublicTalkInfo& target,
                  const COleDateTime& targetDate, const TalkMoveTime& time);
// Moves the home talk (speakers, congregation, talk number and theme, symposium and confirmed
// flags) to the target week with the new date and time, then empties it in the source. The target's
// own exchange notes and other roles stay.
void MoveHomeTalk(PublicTalkInfo& source, PublicTalkInfo& target, const COleDateTime& targetDate,
                  const TalkMoveTime& time);
// Exchanges the home talks of two weeks: speakers, congregation, talk number and theme, symposium
// and confirmed flags. Dates, times and notes stay with their weeks.
void SwapHomeTalks(PublicTalkInfo& a, PublicTalkInfo& b);
// Exchanges two away talks: everything but the exchange notes, which stay with their weeks.
void SwapAwayTalks(AwayTalk& a, AwayTalk& b);
