#pragma once
// Date and time attributes of the report documents. A report writer keeps one running clock per
// meeting, starting at the meeting's start time; each programme item takes its times from it and
// moves it on. The style sheets read these attribute names.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

namespace tinyxml2 {
class XMLElement;
}

// "Day", "DayShort", "DayFull", "Month", "MonthShort", "MonthFull", "Year". An invalid date gives
// -1 for the numbers.
void AddDateAttributes(tinyxml2::XMLElement* element, const COleDateTime& date);
// "%s min." (or "%s min. or less") of the group language's labels with the minutes.
CString FormatMinutes(const CString& minutes, bool bOrLess);
// Moves the clock on by the minutes (a text that is not a number counts as 0) and prints it as
// "%#H:%M" or, on a 12-hour clock, "%#I:%M" without a marker.
CString FormatTimeText(COleDateTime& clock, bool b24Hour, const CString& minutes);
// The same move without the text.
void MoveClock(COleDateTime& clock, int minutes);
// "StartTime12", "StartTime24", "EndTime12", "EndTime24", "DurationShort", "Duration"; moves the
// clock by the duration. A null element leaves the clock alone.
void AddTimeAttributes(tinyxml2::XMLElement* element, COleDateTime& clock, const CString& duration);
