/*
 * Gathers, per weekend role number and person, the dates on which that person held the role. The
 * names come from three sources: the XML history file, the schedule's week records and the tools
 * library's history items. Each source turns its own fields into pairs of name and role number and
 * hands them to AddWeekendAssignmentHistory, where names are filtered and dates appended. The role
 * number is the key they share, so a number must mean the same role in all three. Nothing here
 * sorts the dates or removes duplicates: a list keeps the order of the calls.
 */
#include "midweek/editor/core/WeekendMeetingCommand.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/WeekHelpers.h"

#include <tinyxml2.h>

namespace {

// The element each weekend role has in a week's "PublicTalkInfo"; away speakers (12) apart.
const char* WeekendRoleHistoryElement(int role)
{
    switch (role) {
    case 0: return "PublicTalkChairman";
    case 1: return "VideoConferenceHost";
    case 2: return "VideoConferenceCohost";
    case 3: return "ZoomAttendant";
    case 4: return "Interpreter";
    case 5: return "WatchtowerConductor";
    case 6: return "WatchtowerReader";
    case 7: return "BibleVersesReader";
    case 8: return "PrayerOpen";
    case 9: return "PrayerClose";
    case 13: return "PublicTalkHospitality";
    case 14: return "Misc";
    // Role 12 ends here too, so the caller has to deal with the away speakers before it asks for
    // an element name.
    default: return nullptr;
    }
}

}  // namespace

void AddWeekendRoleHistory(const tinyxml2::XMLElement* info, WeekendRoleHistory& history, int role,
                           const COleDateTime& weekDate, int weekendDay,
                           const std::function<bool(const CString&)>& isPublisher)
{
    if (!info)
        return;
    std::vector<CString> names;
    if (role == 12) {
        // The mere presence of "AwayTalks" decides: when it is there but empty, the older speaker
        // elements are not looked at.
        if (const tinyxml2::XMLElement* away = info->FirstChildElement("AwayTalks")) {
            for (const tinyxml2::XMLElement* talk = away->FirstChildElement("AwayTalk"); talk;
                 talk = talk->NextSiblingElement("AwayTalk"))
                names.push_back(GetChildElementText(talk, "Speaker"));
        } else {
            names.push_back(GetChildElementText(info, "AwaySpeaker1"));
            names.push_back(GetChildElementText(info, "AwaySpeaker2"));
        }
    } else if (const char* element = WeekendRoleHistoryElement(role)) {
        names.push_back(GetChildElementText(info, element));
    }
    // Only a role without any source element stops here. A missing or blank element still puts an
    // empty string in the list, which AddWeekendAssignmentHistory drops later.
    if (names.empty())
        return;
    // For the week of Monday 6 January 2025, weekend day 6 gives Saturday the 11th and weekend day
    // 0 gives Sunday the 12th.
    const COleDateTime date = AdvanceToMeetingDay(weekDate, weekendDay);
    for (const CString& name : names)
        AddWeekendAssignmentHistory(history, name, date, role, isPublisher);
}

void AddWeekendAssignmentHistory(WeekendRoleHistory& table, const CString& name, const COleDateTime& date, int role,
                                 const std::function<bool(const CString&)>& isPublisher)
{
    // An unset check refuses everybody, because calling an empty std::function would throw.
    if (name.IsEmpty() || !isPublisher || !isPublisher(name))
        return;
    // The indexing creates the role and the person when they are new. It comes after the check so
    // that refused names leave no empty lists behind.
    table[role][name].push_back(date);
}

void AddScheduleWeeksToWeekendHistory(WeekendMeetingRequest& request,
                                      const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                      const std::function<bool(const CString&)>& isPublisher)
{
    for (int w = 0; w < static_cast<int>(weeks.size()); ++w) {
        const CChristianLifeMinistryEntry* week = weeks[static_cast<size_t>(w)];
        // With currentWeek at -1 no week is skipped as the current one, and every week counts as
        // later.
        if (w == currentWeek || !week)
            continue;
        const PublicTalkInfo info = week->PublicTalkInfo;
        // The record carries its own meeting date, so nothing is advanced from the week date as is
        // done for the XML history.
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

void AddWeekendHistoryItems(WeekendMeetingRequest& request, const std::vector<ToolsLib::WeekendHistoryItemPtr>& items,
                            const std::function<bool(const CString&)>& isPublisher)
{
    using R = ToolsLib::WeekendHistoryItem;
    // The roles are split in two because the away speakers are read between them: when an away
    // speaker cannot be read, the roles in this table are already added and those in the second
    // one are left out for that item.
    static const struct { R::Role role; int number; } before[] = {
        {R::Chairman, 0}, {R::VideoConferenceHost, 1}, {R::VideoConferenceCohost, 2},
        {R::ZoomAttendant, 3}, {R::OpeningPrayer, 8}, {R::ClosingPrayer, 9}};
    static const struct { R::Role role; int number; } after[] = {
        {R::WatchtowerConductor, 5}, {R::WatchtowerReader, 6}, {R::BibleVersesReader, 7},
        {R::Hospitality, 13}, {R::Interpreter, 4}, {R::Misc, 14}};
    for (const ToolsLib::WeekendHistoryItemPtr& item : items) {
        if (!item)
            continue;
        const COleDateTime date = item->GetDate();
        const auto add = [&](const CString& name, int role) {
            AddWeekendAssignmentHistory(request.LaterWeeks, name, date, role, isPublisher);
        };
        for (const auto& r : before)
            add(item->GetName(r.role), r.number);
        const int count = item->GetAwaySpeakerCount();
        bool failed = false;
        for (int n = 0; n < count && !failed; ++n) {
            CString speaker;
            failed = !item->GetAwaySpeaker(n, speaker);
            if (!failed)
                add(speaker, 12);
        }
        // A failing getter ends this item only; what it gave so far stays.
        if (failed)
            continue;
        // The single and second speaker are asked for only when the list is empty, so a speaker
        // held in both forms is not entered twice.
        if (count == 0) {
            add(item->GetSingleAwaySpeaker(), 12);
            add(item->GetSecondAwaySpeaker(), 12);
        }
        for (const auto& r : after)
            add(item->GetName(r.role), r.number);
    }
}

int WeekNumberOfDate(const COleDateTime& date)
{
    // An invalid date shares the result 0 with the days before the year's first Monday.
    if (date.GetStatus() != COleDateTime::valid)
        return 0;
    // Sunday 5 January 2025 formats as "00" and gives 0, Monday the 6th as "01" and gives 1.
    return _ttoi(date.Format(u"%W"));
}
