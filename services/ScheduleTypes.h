#pragma once
// The schedule types a user can choose between (main window, Script Builder, settings).
#include "platform/afx/String.h"

#include <vector>

class CWinAppProfile;

struct ScheduleTypeChoice
{
    CString description;
    int type = 0;
};

// "(Default)" with type 0 first, then the stored types ("ScheduleType<n>" up to "NumScheduleTypes")
// whose description is neither missing nor "*** DELETED ***", ordered by description.
std::vector<ScheduleTypeChoice> GetScheduleTypeChoices(CWinAppProfile& profile);
