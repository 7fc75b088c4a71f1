#pragma once
// The exchange document with which the midweek weeks go to the Google or Outlook calendar
// ("GoogleCalendarData" / "MWBCalendarData"): the calendar settings, the translated texts of the
// event descriptions and one entry per week.
#include "midweek/reports/core/MeetingWorkBookDocument.h"

#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

struct CalendarWeekRange
{
    int first = 0;
    int last = 0;
};

// The minutes before the event for a reminder interval and unit (0 minutes, 1 hours, 2 days,
// 3 weeks; any other unit gives one day whatever the interval).
int CalendarReminderMinutes(int interval, int unit);
// The percentage the status bar shows after the week at that position of a list of count weeks.
int CalendarProgressPercent(int count, int position);
// The runs of consecutive true flags, appended; returns the number of runs in the vector.
int GetSelectedWeekRanges(const std::vector<bool>& selection, std::vector<CalendarWeekRange>& ranges);

struct CalendarExportRequest
{
    bool outlook = false;
    // The editor's group language: the language of the labels.
    int groupLanguage = 0;
    std::vector<MidweekReportWeek> weeks;
    CalendarWeekRange range;
    // A referenced schedule is open: only its weeks go out.
    bool referencedScheduleOpen = false;
};

// Builds the document (with its byte-order mark) into an empty document. False, with nothing built,
// when the list has no week record at the first or the last position of the range.
bool BuildCalendarDocument(tinyxml2::XMLDocument& document, const CalendarExportRequest& request);
