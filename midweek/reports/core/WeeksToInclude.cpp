#include "midweek/reports/core/WeeksToInclude.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/DateFormats.h"
#include "services/WeekHelpers.h"

#include <algorithm>

namespace {

int MondayMonth(const CChristianLifeMinistryEntry& week)
{
    const COleDateTime monday = GetMondayOfWeek(week.WeekDate);
    if (monday.GetStatus() != COleDateTime::valid || monday.GetMonth() < 1)
        return -1;
    return monday.GetMonth();
}

}  // namespace

WeeksToIncludeDialogInput PrepareWeeksToInclude(const std::vector<MidweekReportWeek>& items,
                                                const std::vector<bool>& rememberedFlags, int rememberedQuickSelect)
{
    WeeksToIncludeDialogInput input;
    for (const MidweekReportWeek& item : items)
    {
        if (item.week == nullptr)
            continue;
        input.captions.push_back(item.caption.Left(260));
        input.months.push_back(MondayMonth(*item.week));
    }
    if (!rememberedFlags.empty() && rememberedFlags.size() == items.size())
    {
        input.flags = rememberedFlags;
        input.quickSelect = rememberedQuickSelect;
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
    for (std::size_t i = 0; i < months.size(); ++i)
        flags[i] = data == kQuickSelectAll || (data != kQuickSelectNone && months[i] == data);
    if (data == kQuickSelectAll)
        return kQuickSelectAll;
    return data == kQuickSelectNone ? kQuickSelectNone : kQuickSelectMonth;
}
