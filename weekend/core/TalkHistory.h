#pragma once
// The weekend-meeting part of the assignment history ("AssignHistory.XML" in the data folder): the
// dated deliveries of each talk, and a summary of the home and away talks of every weekend meeting
// of a span of years. Both read the file each time and write nothing; a week or away talk whose
// value does not read is left out and named once (services/UnreadableEntries.h).
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <vector>

struct TalkHistoryEntry
{
    COleDateTime MeetingDate;
    CString Speaker;
    CString Congregation;
};

// Talk number to its deliveries by date.
using TalkHistoryMap = std::map<int, std::map<COleDateTime, TalkHistoryEntry>>;

struct SummaryTalk
{
    bool Confirmed = false;
    bool Symposium = false;
    int TalkNumber = 0;
    CString Speaker;
    CString Speaker2;
    CString Congregation;
    CString ExchangeNotes;
};

struct SummaryMeeting
{
    COleDateTime Date;
    bool HasHomeTalk = false;
    bool HasAwayTalks = false;
    SummaryTalk HomeTalk;
    std::vector<SummaryTalk> AwayTalks;
};

// Date key (yyyymmdd) to meeting, so iteration runs in date order.
using TalkSummaryMap = std::map<int, SummaryMeeting>;

void ReadTalkHistory(TalkHistoryMap& map);
void ReadTalkSummary(TalkSummaryMap& map, int minYear, int maxYear);
// An empty entry for every weekend meeting date of the years (the local congregation's meeting day,
// Sunday without one).
void PrefillSummaryMeetings(TalkSummaryMap& map, int minYear, int maxYear);
