#include "midweek/data/ReportTimeAttributes.h"

#include "services/DateFormats.h"
#include "services/HalvornApp.h"

#include <tinyxml2.h>

namespace report_time {

void SetTextAttribute(tinyxml2::XMLElement* element, const char* name, const CString& value)
{
    const QByteArray utf8 = value.ToUtf8();
    element->SetAttribute(name, utf8.constData());
}

}  // namespace report_time

void AddDateAttributes(tinyxml2::XMLElement* element, const COleDateTime& date)
{
    using report_time::SetTextAttribute;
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

CString FormatTimeText(COleDateTime& clock, bool b24Hour, const CString& minutes)
{
    const int value = _ttoi(minutes);
    if (value != 0)
        clock += COleDateTimeSpan(0, 0, value, 0);
    clock.SetStatus(COleDateTime::valid);
    // "%#H:%M" / "%#I:%M" written directly: a report formats some thousands of times.
    SYSTEMTIME time{};
    if (!clock.GetAsSystemTime(time))
        return clock.Format(CString(b24Hour ? u"%#H:%M" : u"%#I:%M"));
    int hour = time.wHour;
    if (!b24Hour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    char16_t text[5];
    int length = 0;
    if (hour >= 10)
        text[length++] = static_cast<char16_t>(u'0' + hour / 10);
    text[length++] = static_cast<char16_t>(u'0' + hour % 10);
    text[length++] = u':';
    text[length++] = static_cast<char16_t>(u'0' + time.wMinute / 10);
    text[length++] = static_cast<char16_t>(u'0' + time.wMinute % 10);
    return CString(text, length);
}

void AddTimeAttributes(tinyxml2::XMLElement* element, COleDateTime& clock, const CString& duration)
{
    using report_time::SetTextAttribute;
    if (element == nullptr)
        return;
    SetTextAttribute(element, "StartTime12", FormatTimeText(clock, false, CString(u"0")));
    SetTextAttribute(element, "StartTime24", FormatTimeText(clock, true, CString(u"0")));
    SetTextAttribute(element, "EndTime12", FormatTimeText(clock, false, duration));
    SetTextAttribute(element, "EndTime24", FormatTimeText(clock, true, CString(u"0")));
    CString shortDuration;
    shortDuration.Format(981, duration);
    SetTextAttribute(element, "DurationShort", shortDuration);
    SetTextAttribute(element, "Duration", duration);
}
