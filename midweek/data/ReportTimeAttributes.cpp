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
    if (date.GetStatus() == COleDateTime::valid && date.GetAsSystemTime(time))
    {
        day = time.wDay;
        month = time.wMonth;
        year = time.wYear;
    }
    element->SetAttribute("Day", day);
    SetTextAttribute(element, "DayShort", FormatDateForLanguage(date, CString(u"%a")));
    SetTextAttribute(element, "DayFull", FormatDateForLanguage(date, CString(u"%A")));
    element->SetAttribute("Month", month);
    SetTextAttribute(element, "MonthShort", FormatDateForLanguage(date, CString(u"%b")));
    SetTextAttribute(element, "MonthFull", FormatDateForLanguage(date, CString(u"%B")));
    element->SetAttribute("Year", year);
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

// "%#H:%M" / "%#I:%M" written directly: a report formats some thousands of times. False where the
// clock has no calendar time (the caller falls back to the general format).
bool ClockText(const COleDateTime& clock, bool b24Hour, char (&text)[6])
{
    SYSTEMTIME time{};
    if (!clock.GetAsSystemTime(time))
        return false;
    int hour = time.wHour;
    if (!b24Hour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    int length = 0;
    if (hour >= 10)
        text[length++] = static_cast<char>('0' + hour / 10);
    text[length++] = static_cast<char>('0' + hour % 10);
    text[length++] = ':';
    text[length++] = static_cast<char>('0' + time.wMinute / 10);
    text[length++] = static_cast<char>('0' + time.wMinute % 10);
    text[length] = 0;
    return true;
}

CString ClockFormat(const COleDateTime& clock, bool b24Hour)
{
    return clock.Format(CString(b24Hour ? u"%#H:%M" : u"%#I:%M"));
}

void SetClockAttribute(tinyxml2::XMLElement* element, const char* name, const COleDateTime& clock, bool b24Hour)
{
    char text[6];
    if (ClockText(clock, b24Hour, text))
        element->SetAttribute(name, text);
    else
        SetTextAttribute(element, name, ClockFormat(clock, b24Hour));
}

}  // namespace

CString FormatTimeText(COleDateTime& clock, bool b24Hour, const CString& minutes)
{
    const int value = _ttoi(minutes);
    if (value != 0)
        clock += COleDateTimeSpan(0, 0, value, 0);
    clock.SetStatus(COleDateTime::valid);
    char text[6];
    if (!ClockText(clock, b24Hour, text))
        return ClockFormat(clock, b24Hour);
    return CString(QString::fromLatin1(text));
}

void AddTimeAttributes(tinyxml2::XMLElement* element, COleDateTime& clock, const CString& duration)
{
    if (element == nullptr)
        return;
    clock.SetStatus(COleDateTime::valid);
    SetClockAttribute(element, "StartTime12", clock, false);
    SetClockAttribute(element, "StartTime24", clock, true);
    if (const int minutes = _ttoi(duration); minutes != 0)
        clock += COleDateTimeSpan(0, 0, minutes, 0);
    clock.SetStatus(COleDateTime::valid);
    SetClockAttribute(element, "EndTime12", clock, false);
    SetClockAttribute(element, "EndTime24", clock, true);
    CString shortDuration;
    shortDuration.Format(981, duration);
    SetTextAttribute(element, "DurationShort", shortDuration);
    SetTextAttribute(element, "Duration", duration);
}
