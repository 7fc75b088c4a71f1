#include "midweek/editor/core/WeekendMeetingCommand.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"

void AddWeekendAssignmentHistory(WeekendRoleHistory& table, const CString& name, const COleDateTime& date, int role,
                                 const std::function<bool(const CString&)>& isPublisher)
{
    if (name.IsEmpty() || !isPublisher || !isPublisher(name))
        return;
    table[role][name].push_back(date);
}

void AddScheduleWeeksToWeekendHistory(WeekendMeetingRequest& request,
                                      const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                      const std::function<bool(const CString&)>& isPublisher)
{
    for (int w = 0; w < static_cast<int>(weeks.size()); ++w) {
        const CChristianLifeMinistryEntry* week = weeks[static_cast<size_t>(w)];
        if (w == currentWeek || !week)
            continue;
        const PublicTalkInfo info = week->PublicTalkInfo;
        const COleDateTime date = info.MeetingDate;
        WeekendRoleHistory& table = w > currentWeek ? request.LaterWeeks : request.EarlierWeeks;
        const auto add = [&](const CString& name, int role) {
            AddWeekendAssignmentHistory(table, name, date, role, isPublisher);
        };
        add(info.PublicTalkChairman, 0);
        add(info.WatchtowerConductor, 5);
        add(info.WatchtowerReader, 6);
        add(info.BibleVersesReader, 7);
        add(info.VideoConferenceHost, 1);
        add(info.VideoConferenceCohost, 2);
        add(info.ZoomAttendant, 3);
        add(info.PrayerOpen, 8);
        add(info.PrayerClose, 9);
        add(info.Interpreter, 4);
        for (const AwayTalk& talk : info.AwayTalks)
            add(talk.Speaker, 12);
        add(info.PublicTalkHospitality, 13);
        add(info.Misc, 14);
    }
}

int WeekNumberOfDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return 0;
    return _ttoi(date.Format(u"%W"));
}
