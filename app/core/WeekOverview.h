#pragma once
// The week overview of the main window as data: groups of label/value lines for the midweek
// meeting, the weekend meeting and a special event of one week, read from the assignment history.
#include "events/SpecialEventInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

struct WeekOverviewItem
{
    CString label;
    CString value;
    bool enabled = true;
};

struct WeekOverviewGroup
{
    CString caption;
    std::vector<WeekOverviewItem> items;
};

struct WeekOverviewSources
{
    // The assignment history to read.
    CString historyPath;
    // The special event of a date, when there is one.
    std::function<bool(const COleDateTime&, SpecialEventInfo&)> specialEvent;
    // The user's labels of the video-conference roles, without their colons.
    CString hostLabel;
    CString coHostLabel;
    CString zoomAttendantLabel;
};

// "AssignHistory.XML" of the data folder, or "ForeignAssignHistory.XML" while a foreign-language
// group is active.
CString GetOverviewHistoryPath();

// The groups of the week that holds `day`. An unreadable history gives no group at all.
std::vector<WeekOverviewGroup> BuildWeekOverview(const COleDateTime& day, const WeekOverviewSources& sources);
