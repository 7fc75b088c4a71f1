#pragma once
// The two check lists beside the duty rota grid that choose which midweek and which weekend
// meeting assignments make a brother busy on a date: their entries with the assignment bits the
// tools library's names-for-date queries take, the stored choice, and when each list is enabled.
#include "platform/afx/String.h"

#include <vector>

struct MeetingAssignmentEntry
{
    CString text;
    int bit = 0;
};

// The entries in list order; an entry whose text is empty (a role label the user cleared) is left
// out, the others keep their own bits.
std::vector<MeetingAssignmentEntry> MidweekAssignmentEntries();
std::vector<MeetingAssignmentEntry> WeekendAssignmentEntries();

// Every bit of each table: the choice when nothing is stored.
inline constexpr int kDefaultMidweekAssignmentMask = 2351182;
inline constexpr int kDefaultWeekendAssignmentMask = 7167;

// "TMBL_AssignmentsOCLM" / "TMBL_AssignmentsWeekend" of the active schedule type's "Options".
int GetMidweekAssignmentMask();
int GetWeekendAssignmentMask();
void SaveMidweekAssignmentMask(int mask);
void SaveWeekendAssignmentMask(int mask);

// The OR of the bits of the checked entries (0 when none is).
int AssignmentMaskOf(const std::vector<MeetingAssignmentEntry>& entries, const std::vector<bool>& checked);

struct AssignmentListsEnabled
{
    bool midweek = false;
    bool weekend = false;
};
// Which lists a row enables: none on the heading row; midweek on kinds 2 and 4, weekend on kinds
// 1, 4 and 7; on kind 7 midweek only in a circuit overseer's week (circuitOverseerWeek: the
// program's special event of the date is one).
AssignmentListsEnabled EnabledAssignmentLists(int row, int kind, bool circuitOverseerWeek);
// Whether the program's special event of the date is a circuit overseer's meeting.
bool IsCircuitOverseerDate(const class COleDateTime& date);
