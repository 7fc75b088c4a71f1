#pragma once
// The duties of a schedule for the availability report: one group per duty with the run of
// assignment ids its columns have, and the names a group's cells offer on a row.
#include "platform/afx/String.h"

#include <map>
#include <vector>

class CDutyRota;

struct DutyGroup
{
    CString label;
    int count = 0;
    int firstId = 0;
};

// Appends a group with the label of the string id.
void AddDutyGroup(UINT labelId, int count, int firstId, std::vector<DutyGroup>& list);
// Sound, Platform, Microphone, Attendant as the rota uses them, then every custom type in use.
void BuildDutyGroups(const CDutyRota& rota, std::vector<DutyGroup>& list);
// The options of the group's first editable drop-down cell on the row (empty when it has none).
void CollectGroupOptions(const CDutyRota& rota, const DutyGroup* group, int row, std::map<CString, CString>& names);
