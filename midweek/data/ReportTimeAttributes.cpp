/*
 * Writes dates, clock times and durations as attributes of report elements and formats the
 * matching texts. The caller owns the running clock and passes it by reference; each programme
 * item reads its start from it, moves it on by its minutes and leaves it at the start of the next
 * item. The order of calls therefore decides the printed times. The text, attribute and plain move
 * functions share one step for advancing the clock, so they stay in agreement.
 */
#include "midweek/data/ReportTimeAttributes.h"

#include "midweek/data/XmlElementHelpers.h"

#include "services/DateFormats.h"
#include "services/HalvornApp.h"

#include <tinyxml2.h>

void AddDateAttributes(tinyxml2::XMLElement* element, const COleDateTime& date)
{
    if (element == nullptr)
        return;
    int day = -1;
    int month = -1;
    int year = -1;
    SYSTEMTIME time{};
    // Both checks must pass before the numbers replace -1: the date has to be marked valid and
    // also convert to a calendar date.
    if (date.GetStatus() == COleDateTime::valid && date.GetAsSystemTime(time))
    {
        day = time.wDay;
        month = time.wMonth;
        year = time.wYear;
    }
    static const CString dayShort(u"%a");
    static const CString dayFull(u"%A");
    static const CString monthShort(u"%b");
    static const CString monthFull(u"%B");
    SetIntAttribute(element, "Day", day);
    SetTextAttribute(element, "DayShort", FormatDateForLanguage(date, dayShort));
    SetTextAttribute(element, "DayFull", FormatDateForLanguage(date, dayFull));
    SetIntAttribute(element, "Month", month);
    SetTextAttribute(element, "MonthShort", FormatDateForLanguage(date, monthShort));
    SetTextAttribute(element, "MonthFull", FormatDateForLanguage(date, monthFull));
    SetIntAttribute(element, "Year", year);
}

CString FormatMinutes(const CString& minutes, bool bOrLess)
{
    const CString label =
        bOrLess ? GetGroupText(4041, u"IDS_STR_S140_MIN_OR_LESS") : GetGroupText(981, u"IDS_TPL_MWB_MIN");
    CString text;
    text.Format(label, minutes);
    return text;
}

namespace {

// "%#H:%M" / "%#I:%M" of a clock reading, written directly: a report formats some thousands of times.
void ClockText(const SYSTEMTIME& time, bool b24Hour, char (&text)[6])
{
    int hour = time.wHour;
    // On the 12-hour clock 0 and 12 both print as 12, while 13 becomes 1.
    if (!b24Hour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    // The longest text, such as "19:05", takes five characters and the closing zero fills the
    // sixth. An hour below 10 has no leading zero, but minutes always get two digits.
    int length = 0;
    if (hour >= 10)
        text[length++] = static_cast<char>('0' + hour / 10);
    text[length++] = static_cast<char>('0' + hour % 10);
    text[length++] = ':';
    text[length++] = static_cast<char>('0' + time.wMinute / 10);
    text[length++] = static_cast<char>('0' + time.wMinute % 10);
    text[length] = 0;
}

CString ClockFormat(const COleDateTime& clock, bool b24Hour)
{
    return clock.Format(CString(b24Hour ? u"%#H:%M" : u"%#I:%M"));
}

// The 12- and 24-hour attributes of one clock reading; where the clock has no calendar time, the
// general format.
void SetClockAttributes(tinyxml2::XMLElement* element, const char* name12, const char* name24,
                        const COleDateTime& clock)
{
    SYSTEMTIME time{};
    if (!clock.GetAsSystemTime(time)) {
        SetTextAttribute(element, name12, ClockFormat(clock, false));
        SetTextAttribute(element, name24, ClockFormat(clock, true));
        return;
    }
    char text[6];
    ClockText(time, false, text);
    element->SetAttribute(name12, text);
    ClockText(time, true, text);
    element->SetAttribute(name24, text);
}

// Moves the clock on by the minutes and marks it valid.
void AdvanceClock(COleDateTime& clock, int minutes)
{
    // The clock carries its date along, so 23:55 plus 10 minutes goes to 0:05 on the next day.
    if (minutes != 0)
        clock += COleDateTimeSpan(0, 0, minutes, 0);
    clock.SetStatus(COleDateTime::valid);
}

}  // namespace

CString FormatTimeText(COleDateTime& clock, bool b24Hour, const CString& minutes)
{
    // The move comes first, so the text is the time after the minutes: a clock at 19:00 with "10"
    // gives "19:10". Passing "0" prints the current time without moving it.
    AdvanceClock(clock, _ttoi(minutes));
    SYSTEMTIME time{};
    if (!clock.GetAsSystemTime(time))
        return ClockFormat(clock, b24Hour);
    char text[6];
    ClockText(time, b24Hour, text);
    return CString(QString::fromLatin1(text));
}

void MoveClock(COleDateTime& clock, int minutes)
{
    AdvanceClock(clock, minutes);
}

void AddTimeAttributes(tinyxml2::XMLElement* element, COleDateTime& clock, const CString& duration)
{
    if (element == nullptr)
        return;
    clock.SetStatus(COleDateTime::valid);
    // The start must be written before the clock moves and the end after it. With the clock at
    // 19:06 and a duration of "10", StartTime24 is "19:06", EndTime24 is "19:16", and the next
    // item starts at 19:16.
    SetClockAttributes(element, "StartTime12", "StartTime24", clock);
    AdvanceClock(clock, _ttoi(duration));
    SetClockAttributes(element, "EndTime12", "EndTime24", clock);
    CString shortDuration;
    shortDuration.Format(981, duration);
    SetTextAttribute(element, "DurationShort", shortDuration);
    SetTextAttribute(element, "Duration", duration);
}
