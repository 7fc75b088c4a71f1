#pragma once
// What the midweek editor hands to the weekend meeting editor for one week: the week's weekend
// record and context, and the assignment-history tables built from the other weeks of the schedule.
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/ToolsObjects.h"

#include <functional>
#include <map>
#include <vector>

class CChristianLifeMinistryEntry;
class QWidget;
namespace tinyxml2 {
class XMLElement;
}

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
    int WeekNumber = -1;
    // The schedule's weeks in list order and the one being edited: the weekend editor's swaps and
    // moves write into the other weeks in place and then call MarkModified.
    std::vector<CChristianLifeMinistryEntry*> Weeks;
    int CurrentWeek = -1;
    // The midweek editor's audio/visual names as they stand when the editor opens.
    CString HostText;
    CString CohostText;
    CString ZoomAttendantText;
    // Marks the open schedule and/or the referenced schedule modified.
    std::function<void(bool openSchedule, bool referencedSchedule)> MarkModified;
    // The duty assignments of a meeting date in the midweek editor's duty rota document, which
    // then names the document the dialog worked on; unset when there is no such dialog.
    std::function<void(QWidget* parent, const COleDateTime& meetingDate)> EditDutyAssignments;
};

// Adds the names one role holds in a week of the assignment history file ("PublicTalkInfo"
// element) under the weekend meeting day of that week: the first date on or after the week date
// whose weekday (0 Sunday ... 6 Saturday) is the weekend day. Away speakers (role 12) come from
// "AwayTalks"/"AwayTalk"/"Speaker", or from "AwaySpeaker1"/"AwaySpeaker2" in older files; roles
// 10, 11 and unknown ones add nothing, and only names the publisher check accepts are added.
void AddWeekendRoleHistory(const tinyxml2::XMLElement* info, WeekendRoleHistory& history, int role,
                           const COleDateTime& weekDate, int weekendDay,
                           const std::function<bool(const CString&)>& isPublisher);

// Adds the date under the role to the person's list (a new person gets a list of one); names the
// publisher check refuses (empty ones among them) are ignored.
void AddWeekendAssignmentHistory(WeekendRoleHistory& table, const CString& name, const COleDateTime& date, int role,
                                 const std::function<bool(const CString&)>& isPublisher);

// The weeks before the current one go into the earlier table, those after it into the later one,
// with the roles in the weekend editor's order; the current week and missing records are skipped.
void AddScheduleWeeksToWeekendHistory(WeekendMeetingRequest& request,
                                      const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                      const std::function<bool(const CString&)>& isPublisher);

// The tools library's weekend history (weeks beyond the schedule) into the later table, in the
// weekend editor's role order; away speakers from the list, or the older single and second
// speaker when the list is empty.
void AddWeekendHistoryItems(WeekendMeetingRequest& request, const std::vector<ToolsLib::WeekendHistoryItemPtr>& items,
                            const std::function<bool(const CString&)>& isPublisher);

// The week number of a date: weeks counted from the year's first Monday (0 to 53), as "%W".
int WeekNumberOfDate(const COleDateTime& date);
