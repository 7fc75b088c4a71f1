#pragma once
// What the midweek editor hands to the weekend meeting editor for one week: the week's weekend
// record and context, and the assignment-history tables built from the other weeks of the schedule.
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <map>
#include <vector>

class CChristianLifeMinistryEntry;

// Per weekend role number, each person's dates in that role.
using WeekendRoleHistory = std::map<int, std::map<CString, std::vector<COleDateTime>>>;

// Results of the weekend meeting editor besides OK and Cancel.
inline constexpr int WEEKEND_RESULT_PREVIOUS_WEEK = 1000;
inline constexpr int WEEKEND_RESULT_NEXT_WEEK = 1001;

struct WeekendMeetingRequest
{
    PublicTalkInfo Record;
    CString WeekCaption;
    COleDateTime FirstWeek;
    bool NewSongBook = false;
    int GroupLanguage = 0;
    bool CircuitOverseerWeek = false;
    bool HasMeeting = true;
    bool NextWeekAvailable = false;
    bool PreviousWeekAvailable = false;
    WeekendRoleHistory RecordedHistory;
    WeekendRoleHistory EarlierWeeks;
    WeekendRoleHistory LaterWeeks;
    int WeekNumber = 0;
};

// Adds the date under the role to the person's list (a new person gets a list of one); names the
// publisher check refuses (empty ones among them) are ignored.
void AddWeekendAssignmentHistory(WeekendRoleHistory& table, const CString& name, const COleDateTime& date, int role,
                                 const std::function<bool(const CString&)>& isPublisher);

// The weeks before the current one go into the earlier table, those after it into the later one,
// with the roles in the weekend editor's order; the current week and missing records are skipped.
void AddScheduleWeeksToWeekendHistory(WeekendMeetingRequest& request,
                                      const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                      const std::function<bool(const CString&)>& isPublisher);

// The week number of a date: weeks counted from the year's first Monday (0 to 53), as "%W".
int WeekNumberOfDate(const COleDateTime& date);
