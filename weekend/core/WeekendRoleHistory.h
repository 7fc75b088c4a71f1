#pragma once
// The weekend editor's history pane: who had a role (from the assignment history file and from
// the other weeks of the open schedule) with each person's latest date, and for the congregation
// and speaker fields which talks a congregation or speaker gave here.
#include "midweek/data/PublicTalkInfo.h"
#include "midweek/editor/core/WeekendMeetingCommand.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <vector>

inline constexpr int kWeekendRoleCount = 15;
inline constexpr int kWeekendRoleCongregation = 10;
inline constexpr int kWeekendRoleSpeaker = 11;
inline constexpr int kWeekendRoleAwaySpeaker = 12;

// The pane title of a role (string id), 180 "Assignment:" for anything outside 0 to 14.
UINT WeekendRoleTitleString(int role);
// The role of an editor name field, -1 for any other control.
int WeekendRoleOfControl(int controlId);
// The record's field of a role; null for away speakers and unknown roles.
CString* WeekendRoleField(PublicTalkInfo& record, int role);

// One talk given here: for the congregation and speaker histories of the pane.
struct WeekendTalkHistoryEntry
{
    COleDateTime MeetingDate;
    CString Speaker;
    int TalkNumber = 0;
    bool Later = false;  // the week lies after the week being edited
};
using WeekendTalkHistory = std::map<CString, std::vector<WeekendTalkHistoryEntry>>;

// One row of the pane. The lookup image: 0 none, 1 the eye, 2 the eye with a plus (bold).
struct WeekendHistoryRow
{
    COleDateTime Date;
    bool HasDate = false;  // without one the date column stays empty
    CString Name;
    int LookupImage = 0;
    bool Bold = false;
};

// The rows of a role with a role history (not 10 or 11): every name of the file history with its
// last date (an earlier week of the schedule replaces it), marked when a later week has the name
// too; then the names only earlier weeks have, without a lookup cell. Names only later weeks have
// get no row. Ascending by date.
std::vector<WeekendHistoryRow> BuildRoleHistoryRows(int role, const WeekendRoleHistory& file,
                                                    const WeekendRoleHistory& earlier,
                                                    const WeekendRoleHistory& later);

// The rows of the congregation or speaker talk history, ascending by date: the date of the last
// talk before any later week, the lookup marked by the first and last entries.
std::vector<WeekendHistoryRow> BuildTalkHistoryRows(const WeekendTalkHistory& history);

// Every date of a name in a role: file history, then earlier weeks, then later weeks.
std::vector<COleDateTime> RoleLookupDates(int role, const CString& name, const WeekendRoleHistory& file,
                                          const WeekendRoleHistory& earlier, const WeekendRoleHistory& later);

// Adds one assignment of another week of the open schedule to the earlier or later history, for
// publishers only.
void AddScheduleAssignmentHistory(WeekendRoleHistory& earlier, WeekendRoleHistory& later, const CString& name,
                                  const COleDateTime& date, int role, bool isLater,
                                  const std::function<bool(const CString&)>& isPublisher);
