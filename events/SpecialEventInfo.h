#pragma once
// One entry of the special-events database, as the week record reads it.
#include "events/BethelSpeakerServiceTalkInfo.h"
#include "events/MemorialInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>

// The midweek event types ("MWBEventType").
enum MWBEventType : int {
    MWBMeeting = 0,
    MWBCircuitOverseerMeeting = 1,
    MWBMemorial = 2,
    MWBSpecialEvent = 3,
    MWBVideoconferenceAssembly = 4,
    MWBVideoconferenceConvention = 5,
    MWBBethelSpeakerServiceTalk = 6,
    MWBExcludeFromSchedule = 7,
};

struct SpecialEventInfo
{
    COleDateTime EventDate;
    CString Description;
    CString Location;
    // How duty rota schedules show the date: 0 as a meeting, 1 as a special event.
    int TMBLEventType = 0;
    int MidweekEventType = MWBMeeting;
    // 35114: no foreign-language group.
    int GroupCommand = 35114;
    COleDateTime Start;
    COleDateTime End;
    bool AllDay = false;
    int SetReminder = 0;
    // 0 minutes, 1 hours, 2 days, 3 weeks.
    int ReminderUnit = 0;
    int ReminderInterval = 0;
    WORD ImageWidthPercent = 80;
    CString ImagePath;
    CString TextBeforeImage;
    CString TextAfterImage;
    // 1 live, 0 recorded.
    int VideoconferenceType = 0;
    ::BethelSpeakerServiceTalkInfo BethelSpeakerServiceTalkInfo;
    ::MemorialInfo MemorialInfo;
};

// The special-events database as the application keeps it: one event per date, keyed "%Y-%m-%d".
using SpecialEventMap = std::map<CString, SpecialEventInfo>;

// The map key of a date ("%Y-%m-%d").
inline CString SpecialEventKey(const COleDateTime& date) { return date.Format(u"%Y-%m-%d"); }
