#pragma once
// Moving a public talk assignment to another week and exchanging two of them, on the week records
// themselves: the time the move proposes for the target week, and what each side keeps.
#include "midweek/data/AwayTalk.h"
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <cstdint>
#include <functional>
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

// --- The Move Assignment and Swap Assignment lists of the speaker menu -------------------------------

inline constexpr UINT ID_MOVE_TALK_FIRST = 4200;
inline constexpr UINT ID_SWAP_TALK_FIRST = 4250;
// Each list offers at most this many weeks or talks.
inline constexpr int kTalkMoveMenuLimit = 49;
// The away index of the week's own talk.
inline constexpr std::uint32_t kHomeTalkIndex = 0xFFFFFFFF;

// A week has a weekend meeting unless it has a special event that is not a Memorial, or a Memorial
// on a Saturday or Sunday.
bool WeekHasWeekendMeeting(bool specialEvent, bool memorial, const COleDateTime& memorialDate);

// One week of the open schedules as the menu needs it.
struct TalkMenuWeek
{
    COleDateTime meetingDate;  // the week record's date
    PublicTalkInfo* weekend = nullptr;
    bool referenced = false;  // the week comes from the referenced schedule
    bool hasWeekendMeeting = true;
};

struct TalkMoveItem
{
    UINT id = 0;
    CString text;
    bool referenced = false;
    COleDateTime targetDate;
    std::uint32_t awayIndex = kHomeTalkIndex;
    std::uint32_t weekPosition = 0;
};

struct TalkSwapItem
{
    UINT id = 0;
    CString text;
    bool referenced = false;
    // Exactly one is set.
    PublicTalkInfo* homeTalk = nullptr;
    AwayTalk* awayTalk = nullptr;
};

struct TalkMoveMenu
{
    std::vector<TalkMoveItem> moves;
    std::vector<TalkSwapItem> swaps;
};

// The two lists for the edited week's own talk (awayIndex kHomeTalkIndex) or one of its away talks,
// from every other week in list order. A move goes to the meeting day (0 Sunday to 6 Saturday) in
// the target week; with a day outside that range, to the week record's date. dateText writes a date
// as the user's short date; noInformation is string 6570 "%s <Provide information>".
TalkMoveMenu BuildTalkMoveMenu(const std::vector<TalkMenuWeek>& weeks, const COleDateTime& editedDate,
                               std::uint32_t awayIndex, int meetingDay,
                               const std::function<CString(const COleDateTime&)>& dateText,
                               const CString& noInformation);
