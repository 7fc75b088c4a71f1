#pragma once
// How the midweek schedule shows dates and times ("RORORavovu" section of the profile). The report
// document reads it for every build; the date and time settings dialog edits it.
#include "platform/afx/String.h"

struct DateTimeSettings
{
    // Caption of each week: the meeting date in DateFormatString instead of the list caption.
    bool UseMeetingDate = false;
    CString DateFormatString;
    // 0 12 hour, 1 24 hour.
    int TimeFormat = 1;
    // 0 start time, 1 end time.
    int TimeDisplayMode = 1;
};

void ReadDateTimeSettings(DateTimeSettings& settings);
void WriteDateTimeSettings(const DateTimeSettings& settings);
