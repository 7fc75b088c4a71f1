/*
 * Turns the ticks of the weeks dialog into a choice kept by date, and back. Two flag layouts meet
 * here: the dialog has one flag per item with a week record, the editor one flag per list
 * position. Both are stored in m_weeks under the week's day number, so a later list may have other
 * items or another order. PrepareWeeksToInclude builds the dialog's start from that choice, and
 * the quick select functions work on the months it hands out.
 */
#include "midweek/reports/core/WeeksToInclude.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/DateFormats.h"
#include "services/WeekHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

int MondayMonth(const CChristianLifeMinistryEntry& week)
{
    const COleDateTime monday = GetMondayOfWeek(week.WeekDate);
    if (monday.GetStatus() != COleDateTime::valid || monday.GetMonth() < 1)
        return -1;
    return monday.GetMonth();
}

long long WeekKey(const CChristianLifeMinistryEntry& week)
{
    // Rounds to the nearest day, so 45412.99999 and 45413.0 share the key 45413 despite
    // floating-point noise.
    return static_cast<long long>(std::floor(static_cast<DATE>(week.WeekDate) + 0.5));
}

}  // namespace

void WeeksToIncludeChoice::SetFromDialog(const std::vector<MidweekReportWeek>& items, const std::vector<bool>& flags)
{
    m_weeks.clear();
    std::size_t at = 0;
    for (const MidweekReportWeek& item : items)
    {
        if (item.week == nullptr)
            continue;
        m_weeks[WeekKey(*item.week)] = at >= flags.size() || flags[at];
        // Moves only past items with a record: for week A, an empty item and week B, B takes
        // flags[1]. A flag list that is too short leaves the remaining weeks ticked.
        ++at;
    }
}

void WeeksToIncludeChoice::SetByPosition(const std::vector<MidweekReportWeek>& items, const std::vector<bool>& flags)
{
    m_weeks.clear();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // Here empty items use up a flag too: for week A, an empty item and week B, B takes
        // flags[2].
        if (items[i].week != nullptr)
            m_weeks[WeekKey(*items[i].week)] = i >= flags.size() || flags[i];
    }
}

bool WeeksToIncludeChoice::CoversExactly(const std::vector<MidweekReportWeek>& items) const
{
    std::size_t weeks = 0;
    for (const MidweekReportWeek& item : items)
    {
        if (item.week == nullptr)
            continue;
        if (m_weeks.count(WeekKey(*item.week)) == 0)
            return false;
        ++weeks;
    }
    // The count catches weeks that have left the list: a choice of three weeks against a list with
    // two of them gives 2 against 3, so false.
    return weeks == m_weeks.size();
}

bool WeeksToIncludeChoice::IsIncluded(const CChristianLifeMinistryEntry& week) const
{
    const auto it = m_weeks.find(WeekKey(week));
    return it == m_weeks.end() || it->second;
}

std::vector<bool> WeeksToIncludeChoice::FlagsByPosition(const std::vector<MidweekReportWeek>& items) const
{
    std::vector<bool> flags;
    if (m_weeks.empty())
        return flags;
    for (const MidweekReportWeek& item : items)
        flags.push_back(item.week == nullptr || IsIncluded(*item.week));
    return flags;
}

std::vector<bool> WeeksToIncludeChoice::FlagsForDialog(const std::vector<MidweekReportWeek>& items) const
{
    std::vector<bool> flags;
    if (m_weeks.empty())
        return flags;
    for (const MidweekReportWeek& item : items)
    {
        if (item.week != nullptr)
            flags.push_back(IsIncluded(*item.week));
    }
    return flags;
}

WeeksToIncludeDialogInput PrepareWeeksToInclude(const std::vector<MidweekReportWeek>& items,
                                                const WeeksToIncludeChoice& remembered, int rememberedQuickSelect)
{
    WeeksToIncludeDialogInput input;
    for (const MidweekReportWeek& item : items)
    {
        if (item.week == nullptr)
            continue;
        input.captions.push_back(item.caption.Left(260));
        input.months.push_back(MondayMonth(*item.week));
    }
    input.flags = remembered.FlagsForDialog(items);
    // Without flags there is no remembered choice to show, and quickSelect keeps its default, all.
    if (!input.flags.empty())
    {
        // A month selection describes the weeks it was made on; after the list changed it would
        // not match the ticks.
        input.quickSelect = remembered.CoversExactly(items) ? rememberedQuickSelect : kQuickSelectAll;
    }
    return input;
}

std::vector<bool> WeeksToIncludeWithoutDialog(const std::vector<MidweekReportWeek>& items)
{
    std::vector<bool> result;
    for (const MidweekReportWeek& item : items)
    {
        if (item.week != nullptr)
            result.push_back(true);
    }
    return result;
}

std::vector<QuickSelectEntry> BuildQuickSelectEntries(const std::vector<int>& months, int currentYear)
{
    std::vector<QuickSelectEntry> entries;
    entries.push_back({LoadText(272), kQuickSelectAll});
    for (int month : months)
    {
        if (month < 1 || month > 12)
            continue;
        const CString name = FormatDateForGroupLanguage(COleDateTime(currentYear, month, 1, 0, 0, 0), CString(u"MMMM"));
        // Compares the texts, so months 4, 5, 5, -1, 4 give one entry each for 4 and 5 between
        // "all" and "none".
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&name](const QuickSelectEntry& entry) { return entry.text == name; });
        if (!known)
            entries.push_back({name, month});
    }
    entries.push_back({LoadText(269), kQuickSelectNone});
    return entries;
}

int ApplyQuickSelect(int data, const std::vector<int>& months, std::vector<bool>& flags)
{
    flags.resize(months.size());
    // Data 5 on months 4, 5, 5 ticks the last two weeks. A week without a valid month (-1) is
    // ticked by "all" alone.
    for (std::size_t i = 0; i < months.size(); ++i)
        flags[i] = data == kQuickSelectAll || (data != kQuickSelectNone && months[i] == data);
    if (data == kQuickSelectAll)
        return kQuickSelectAll;
    return data == kQuickSelectNone ? kQuickSelectNone : kQuickSelectMonth;
}
