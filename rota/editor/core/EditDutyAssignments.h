#pragma once
// The duties of one meeting date of a rota, for the Edit Duty Assignments dialog: the dates it
// offers, the date the caller's meeting falls on, and each shown duty's name with the names its cell
// offers, written back into the rota.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

class CDutyRota;

struct DutyDateAssignment
{
    int column = 0;  // the rota column
    CString heading;
    // Excluded on the date, or the date's meeting is replaced by a special event.
    bool readOnly = false;
    bool combo = false;
    std::vector<CString> options;
    CString text;
};

// The date texts of the data rows 1 to N (the notes row left out); entry i is row i + 1.
std::vector<CString> MeetingDateTexts(const CDutyRota& rota);
// The entry of the date's meeting, -1 when the rota has none. In weekly report mode the date moves
// back to the weekly meeting day (0 = Sunday .. 6 = Saturday) first.
int FindMeetingDateIndex(const CDutyRota& rota, const COleDateTime& date, int weeklyDay);
// One entry per shown duty column, for entry `index` of the date list (empty for -1).
std::vector<DutyDateAssignment> DateAssignments(const CDutyRota& rota, int index);
// Writes every entry's text into the rota row of `index` and marks those cells modified.
void StoreDateAssignments(CDutyRota& rota, int index, const std::vector<DutyDateAssignment>& assignments);
