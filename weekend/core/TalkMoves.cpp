/*
 * Moves or swaps talks between weeks and builds the menu that offers those choices. The menu works
 * out target dates and hands out command ids together with pointers to the talks that can be
 * swapped; the move and swap functions then change the records given to them. Home and away talks
 * are treated differently throughout: a home talk is a set of fields in its week's record, an away
 * talk an element of that week's list. Nothing is saved here, and the proposed time is only
 * returned, so the caller passes the time it wants to the move.
 */
#include "weekend/core/TalkMoves.h"

#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "weekend/core/AwayTalkForm.h"

#include <utility>

// Proposes a time of day for the moved talk. Without a congregation or a library it is 10:00; a
// library call that fails throws instead of falling back to that.
COleDateTime ProposeMoveMeetingTime(IToolsLibraryPtr& library, const CString& congregation, bool awayTalk,
                                    const COleDateTime& targetDate)
{
    if (congregation.IsEmpty() || !library)
        return COleDateTime(1899, 12, 30, 10, 0, 0);
    // An away talk is held at the visited congregation, a home talk at the local one. For a home
    // talk the congregation passed in is the speaker's and serves only for the test above.
    const CString meetingPlace = awayTalk ? congregation : ToolsGetLocalCongregationName(library);
    // Day zero of OLE dates is 30 December 1899, so this value is a bare time of day.
    DATE time = COleDateTime(1899, 12, 30, 10, 0, 0).m_dt;
    ThrowIfFailed(library->GetMeetingTimeOnDate(meetingPlace, targetDate.m_dt, true, &time));
    return MeetingTimeOfDay(COleDateTime(time));
}

// An index past the end returns false and changes nothing. Otherwise the talk keeps its other
// fields and gets the new date and time.
bool MoveAwayTalk(std::vector<AwayTalk>& source, std::size_t index, PublicTalkInfo& target,
                  const COleDateTime& targetDate, const TalkMoveTime& time)
{
    if (index >= source.size())
        return false;
    // Copying and appending before erasing keeps this right even if source is the target's own
    // list: with three talks and index 1, the copy becomes the fourth, and index 1 still names the
    // original to erase.
    AwayTalk moved = source[index];
    moved.MeetingDate = targetDate;
    moved.MeetingTime = time.meetingTime;
    moved.OverrideTime = time.overrideTime;
    target.AwayTalks.push_back(moved);
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Overwrites the target's home talk; to keep both, use SwapHomeTalks. The two records must be
// different ones, since clearing the source at the end would otherwise wipe the talk just moved.
// Fields that belong to the week, such as the chairman, stay where they are.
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

// Dates, meeting times and the override flag are not exchanged, because they belong to the weeks
// and both weeks keep a talk.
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

// Here the date, time and override flag travel with the talk, unlike in a home swap, so the two
// talks trade places in their lists and keep their own dates.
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

// A special event takes the place of the weekend meeting unless it is a memorial held from Monday
// to Friday. A memorial on a Tuesday (3) leaves the meeting in place, one on a Sunday (1) does
// not. The memorial date is read only when both flags are set.
bool WeekHasWeekendMeeting(bool specialEvent, bool memorial, const COleDateTime& memorialDate)
{
    if (!specialEvent)
        return true;
    if (!memorial)
        return false;
    const int weekday = memorialDate.GetDayOfWeek();  // 1 Sunday .. 7 Saturday
    return weekday != 1 && weekday != 7;
}

// The swap entries point into the weeks' records. The menu must not be used after those records
// are gone, or after a week's away talk list has grown or shrunk, since that can move its
// elements.
TalkMoveMenu BuildTalkMoveMenu(const std::vector<TalkMenuWeek>& weeks, const COleDateTime& editedDate,
                               std::uint32_t awayIndex, int meetingDay,
                               const std::function<CString(const COleDateTime&)>& dateText,
                               const CString& noInformation)
{
    TalkMoveMenu menu;
    const bool away = awayIndex != kHomeTalkIndex;
    // noInformation is a format with one place for the date text.
    auto missing = [&](const COleDateTime& date) {
        CString text;
        text.Format(noInformation, dateText(date).GetString());
        return text;
    };
    for (std::size_t position = 0; position < weeks.size(); ++position) {
        const TalkMenuWeek& week = weeks[position];
        if (week.meetingDate == editedDate || !week.weekend)
            continue;
        // An away talk can go to a week without a local meeting because it is held elsewhere; a
        // home talk cannot. A full move list does not end the loop, as the swap list has its own
        // limit and may still have room.
        if (static_cast<int>(menu.moves.size()) < kTalkMoveMenuLimit && (away || week.hasWeekendMeeting)) {
            TalkMoveItem item;
            // Ids follow the number of items added, so they stay without gaps when weeks are
            // skipped.
            item.id = ID_MOVE_TALK_FIRST + static_cast<UINT>(menu.moves.size());
            item.referenced = week.referenced;
            // A day outside the week (a damaged record) leaves the week's own date.
            item.targetDate = meetingDay >= 0 && meetingDay <= 6
                                  ? AdvanceToWeekday(GetMondayOfWeek(week.meetingDate), meetingDay)
                                  : week.meetingDate;
            item.text = dateText(item.targetDate);
            item.awayIndex = awayIndex;
            // This is the place in weeks, not in the menu: if the edited week is at 0, the first
            // item has id offset 0 but position 1.
            item.weekPosition = static_cast<std::uint32_t>(position);
            menu.moves.push_back(item);
        }
        // One of the two pointers is null, which tells the user of the entry whether it swaps a
        // home or an away talk.
        auto addSwap = [&](CString text, PublicTalkInfo* home, AwayTalk* awayTalk) {
            if (static_cast<int>(menu.swaps.size()) >= kTalkMoveMenuLimit)
                return;
            menu.swaps.push_back({ID_SWAP_TALK_FIRST + static_cast<UINT>(menu.swaps.size()), std::move(text),
                                  week.referenced, home, awayTalk});
        };
        if (away) {
            for (AwayTalk& talk : week.weekend->AwayTalks) {
                CString text;
                // A talk lacking any of the three texts is still offered, labelled with its date
                // and the no-information text, so a talk can be swapped into an empty slot.
                if (!talk.Speaker.IsEmpty() && !talk.Congregation.IsEmpty() && !talk.TalkNumber.IsEmpty())
                    text.Format(u"%s %s (%s) #%s", dateText(talk.MeetingDate).GetString(), talk.Speaker.GetString(),
                                talk.Congregation.GetString(), talk.TalkNumber.GetString());
                else
                    text = missing(talk.MeetingDate);
                addSwap(text, nullptr, &talk);
            }
        } else if (week.hasWeekendMeeting) {
            const PublicTalkInfo& info = *week.weekend;
            CString text;
            // A number of 0 means no talk has been chosen. For a symposium both speakers are
            // named, as in "Smith / Jones (North) #12" after the date.
            if (!info.PublicTalkSpeaker.IsEmpty() && !info.PublicTalkCongregation.IsEmpty() && info.PublicTalkNumber != 0) {
                if (info.PublicTalkSymposium)
                    text.Format(u"%s %s / %s (%s) #%d", dateText(info.MeetingDate).GetString(),
                                info.PublicTalkSpeaker.GetString(), info.PublicTalkSpeaker2.GetString(),
                                info.PublicTalkCongregation.GetString(), info.PublicTalkNumber);
                else
                    text.Format(u"%s %s (%s) #%d", dateText(info.MeetingDate).GetString(),
                                info.PublicTalkSpeaker.GetString(), info.PublicTalkCongregation.GetString(),
                                info.PublicTalkNumber);
            } else {
                text = missing(info.MeetingDate);
            }
            addSwap(text, week.weekend, nullptr);
        }
    }
    return menu;
}
