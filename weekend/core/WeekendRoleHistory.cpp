/*
 * Builds the rows of the weekend editor's history pane and maps roles to their titles, editor
 * controls and record fields. Role histories are looked up by role, then by name, giving a list of
 * dates; three of them (file, earlier weeks, later weeks) are merged into one row per name. Talk
 * histories arrive as one map whose entries carry a later flag instead. Both builders take dates
 * by position, so the lists must already be in ascending order, and both finish with the same sort
 * by date.
 */
#include "weekend/core/WeekendRoleHistory.h"

#include "services/WeekHelpers.h"

#include <algorithm>

namespace {

// Titles are found by using the role as an index, controls by searching the rows, so each row must
// stand at the position of its own role number.
struct WeekendRoleRow
{
    int role;
    UINT title;
    int control;
};

// Role, pane title and editor field of every weekend role.
constexpr WeekendRoleRow kWeekendRoleRows[kWeekendRoleCount] = {
    {0, 4032, 1347}, {1, 4087, 2141}, {2, 4088, 192},  {3, 4135, 244},   {4, 1822, 2140},
    {5, 4035, 2139}, {6, 4036, 1346}, {7, 4084, 1349}, {8, 175, 191},    {9, 176, 2142},
    {10, 7163, 35480}, {11, 4102, 6461}, {12, 1823, 6462}, {13, 4101, 1348}, {14, 4103, 1159},
};

const std::map<CString, std::vector<COleDateTime>>* RolePeopleOf(const WeekendRoleHistory& history, int role)
{
    const auto found = history.find(role);
    return found == history.end() ? nullptr : &found->second;
}

// Null means the role or the name is absent; a name present without dates gives a pointer to an
// empty vector, so callers test for both.
const std::vector<COleDateTime>* RoleDatesOf(const WeekendRoleHistory& history, int role, const CString& name)
{
    const auto* people = RolePeopleOf(history, role);
    if (!people)
        return nullptr;
    const auto found = people->find(name);
    return found == people->end() ? nullptr : &found->second;
}

void SetHistoryRowDate(WeekendHistoryRow& row, const COleDateTime& date)
{
    row.Date = date;
    row.HasDate = date.GetStatus() == COleDateTime::valid;
}

// Rows without a date sort under key 0. The sort is stable, so rows with equal keys keep the order
// in which they were added.
void SortHistoryRowsByDate(std::vector<WeekendHistoryRow>& rows)
{
    const auto key = [](const WeekendHistoryRow& row) {
        return row.HasDate ? DateToKey(row.Date) : 0;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const WeekendHistoryRow& a, const WeekendHistoryRow& b) { return key(a) < key(b); });
}

}  // namespace

UINT WeekendRoleTitleString(int role)
{
    return role >= 0 && role < kWeekendRoleCount ? kWeekendRoleRows[role].title : 180;
}

// For example, control 6461 gives role 11.
int WeekendRoleOfControl(int controlId)
{
    for (const WeekendRoleRow& row : kWeekendRoleRows) {
        if (row.control == controlId)
            return row.role;
    }
    return -1;
}

// The pointer leads into the caller's record, so writing through it changes that record, and it
// must not outlive it. Role 12 has a title and a control but no field here, so it gives null.
CString* WeekendRoleField(PublicTalkInfo& record, int role)
{
    switch (role) {
    case 0: return &record.PublicTalkChairman;
    case 1: return &record.VideoConferenceHost;
    case 2: return &record.VideoConferenceCohost;
    case 3: return &record.ZoomAttendant;
    case 4: return &record.Interpreter;
    case 5: return &record.WatchtowerConductor;
    case 6: return &record.WatchtowerReader;
    case 7: return &record.BibleVersesReader;
    case 8: return &record.PrayerOpen;
    case 9: return &record.PrayerClose;
    case 10: return &record.PublicTalkCongregation;
    case 11: return &record.PublicTalkSpeaker;
    case 13: return &record.PublicTalkHospitality;
    case 14: return &record.Misc;
    default: return nullptr;
    }
}

std::vector<WeekendHistoryRow> BuildRoleHistoryRows(int role, const WeekendRoleHistory& file,
                                                    const WeekendRoleHistory& earlier,
                                                    const WeekendRoleHistory& later)
{
    std::vector<WeekendHistoryRow> rows;
    if (const auto* people = RolePeopleOf(file, role)) {
        for (const auto& [name, dates] : *people) {
            WeekendHistoryRow row;
            row.Name = name;
            if (!dates.empty())
                SetHistoryRowDate(row, dates.back());
            // The earlier week's date wins without being compared with the file's date.
            if (const auto* recent = RoleDatesOf(earlier, role, name); recent && !recent->empty())
                SetHistoryRowDate(row, recent->back());
            // Being listed is enough here, even with no dates.
            const bool inLater = RoleDatesOf(later, role, name) != nullptr;
            row.LookupImage = inLater ? 2 : 1;
            row.Bold = inLater;
            rows.push_back(row);
        }
    }
    if (const auto* people = RolePeopleOf(earlier, role)) {
        for (const auto& [name, dates] : *people) {
            // Names in the file history already have their row, so skipping them keeps one row per
            // name.
            if (RoleDatesOf(file, role, name) != nullptr)
                continue;
            WeekendHistoryRow row;
            row.Name = name;
            if (!dates.empty())
                SetHistoryRowDate(row, dates.back());
            rows.push_back(row);
        }
    }
    SortHistoryRowsByDate(rows);
    return rows;
}

// With talks in weeks 1, 2 and 5, where only 5 is later, the row is bold with image 2 and shows
// the date of week 2. A name without entries keeps image 0 and no date.
std::vector<WeekendHistoryRow> BuildTalkHistoryRows(const WeekendTalkHistory& history)
{
    std::vector<WeekendHistoryRow> rows;
    for (const auto& [name, entries] : history) {
        WeekendHistoryRow row;
        row.Name = name;
        if (!entries.empty()) {
            if (entries.back().Later) {
                row.LookupImage = 2;
                row.Bold = true;
            } else if (!entries.front().Later) {
                row.LookupImage = 1;
            }
            // The last talk before the later weeks; a name whose talks all lie later shows no date.
            for (const WeekendTalkHistoryEntry& entry : entries) {
                // Stopping here relies on the later entries standing at the end of the list.
                if (entry.Later)
                    break;
                SetHistoryRowDate(row, entry.MeetingDate);
            }
        }
        rows.push_back(row);
    }
    SortHistoryRowsByDate(rows);
    return rows;
}

// The dates are appended source by source, neither sorted nor freed of duplicates, so a date held
// by two histories appears twice.
std::vector<COleDateTime> RoleLookupDates(int role, const CString& name, const WeekendRoleHistory& file,
                                          const WeekendRoleHistory& earlier, const WeekendRoleHistory& later)
{
    std::vector<COleDateTime> dates;
    for (const WeekendRoleHistory* history : {&file, &earlier, &later}) {
        if (const auto* found = RoleDatesOf(*history, role, name))
            dates.insert(dates.end(), found->begin(), found->end());
    }
    return dates;
}

void AddScheduleAssignmentHistory(WeekendRoleHistory& earlier, WeekendRoleHistory& later, const CString& name,
                                  const COleDateTime& date, int role, bool isLater,
                                  const std::function<bool(const CString&)>& isPublisher)
{
    AddWeekendAssignmentHistory(isLater ? later : earlier, name, date, role, isPublisher);
}
