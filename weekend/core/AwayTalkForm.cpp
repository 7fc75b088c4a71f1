/*
 * Works out what the away talk dialog and the weekend list show, keeping nothing between calls.
 * ProposeAwayTalkMeeting takes the meeting day and time from the tools library and reduces the
 * time with MeetingTimeOfDay. AwayTalkRowTexts turns the kept number text back into a number to
 * find the theme.
 */
#include "weekend/core/AwayTalkForm.h"

#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"

bool ProposeAwayTalkMeeting(IToolsLibraryPtr& library, const CString& congregation, const COleDateTime& monday,
                            COleDateTime& date, COleDateTime& time)
{
    if (!library || congregation.IsEmpty())
        return false;
    ToolsLib::CongregationPtr record;
    ThrowIfFailed(library->GetCongregation(congregation, record));
    if (!record)
        return false;
    const int day = record->GetWeekendMeetingDay();
    if (day >= 0 && day <= 6 && monday.GetStatus() == COleDateTime::valid)
        date = AdvanceToWeekday(monday, day);
    DATE meeting = 0;
    // Asks for the time on the date as it stands now, so the date has to be moved first; if it was
    // not moved, the caller's own date is used.
    ThrowIfFailed(library->GetMeetingTimeOnDate(congregation, date.m_dt, true, &meeting));
    time = MeetingTimeOfDay(COleDateTime(meeting));
    return true;
}

COleDateTime MeetingTimeOfDay(const COleDateTime& time)
{
    // Day zero of an OLE date, so only the fraction of the day remains; seconds are dropped.
    return COleDateTime(1899, 12, 30, time.GetHour(), time.GetMinute(), 0);
}

int AwayTalkNumberValue(const CString& text)
{
    bool ok = false;
    const int number = text.ToQString().trimmed().toInt(&ok, 10);
    return ok && number >= 0 ? number : 0;
}

CString AwayTalkNumberText(int number)
{
    CString text;
    text.Format(u"%d", number);
    return text;
}

std::array<CString, 4> AwayTalkRowTexts(const AwayTalk& talk, const PublicTalkTitles& titles)
{
    CString theme;
    if (const auto found = titles.find(AwayTalkNumberValue(talk.TalkNumber)); found != titles.end())
        theme = found->second.Theme;
    return {talk.MeetingDate.Format(VAR_DATEVALUEONLY) + u" @ " + talk.MeetingTime.Format(u"%H:%M"), talk.Speaker,
            talk.Congregation, talk.TalkNumber + u" \u2014 " + theme};
}

int FillingColumnWidth(const std::vector<int>& widths, int clientWidth, int column)
{
    if (column < 0 || static_cast<size_t>(column) >= widths.size())
        return -1;
    long long sum = 0;
    for (int width : widths)
        sum += width;
    if (sum < 1)
        return -1;
    // The sum includes this column, so its own width is added back: widths 100, 50 and 80 in a
    // client width of 300 give column 1 a width of 300 - 230 + 50 = 120.
    const long long width = clientWidth - sum + widths[static_cast<size_t>(column)];
    return width >= 0 ? static_cast<int>(width) : -1;
}
