#pragma once
// Which weeks of the editor's week list the reports include: what the weeks-to-include dialog is
// given, what the editor keeps of its answer, and the dialog's quick select.
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "platform/afx/String.h"

#include <map>
#include <vector>

// Quick-select states: a month choice is not restored.
inline constexpr int kQuickSelectAll = -1;
inline constexpr int kQuickSelectNone = -2;
inline constexpr int kQuickSelectMonth = -3;

struct WeeksToIncludeDialogInput
{
    // Weeks with a record only, in list order.
    std::vector<CString> captions;
    // Month 1 to 12 of each week's Monday, -1 for a date that is no calendar date.
    std::vector<int> months;
    // Empty: every week starts ticked.
    std::vector<bool> flags;
    int quickSelect = kQuickSelectAll;
};

// The weeks chosen for the reports, kept by week date: a week list that changed since the choice
// (another date range, a referenced schedule opened or closed) keeps each tick with its week, and a
// week added since is included.
class WeeksToIncludeChoice
{
public:
    bool IsEmpty() const { return m_weeks.empty(); }
    void Clear() { m_weeks.clear(); }
    // The dialog's flags: one per item that has a week record, in list order.
    void SetFromDialog(const std::vector<MidweekReportWeek>& items, const std::vector<bool>& flags);
    // One flag per position of the list.
    void SetByPosition(const std::vector<MidweekReportWeek>& items, const std::vector<bool>& flags);
    // One flag per position of the list (an item without a record counts as included); empty
    // while nothing was chosen.
    std::vector<bool> FlagsByPosition(const std::vector<MidweekReportWeek>& items) const;
    // The dialog's start: one flag per item with a record; empty while nothing was chosen.
    std::vector<bool> FlagsForDialog(const std::vector<MidweekReportWeek>& items) const;
    // True when the choice was made on exactly the weeks of this list.
    bool CoversExactly(const std::vector<MidweekReportWeek>& items) const;

private:
    bool IsIncluded(const CChristianLifeMinistryEntry& week) const;
    // Whole days of the week date.
    std::map<long long, bool> m_weeks;
};

// What the dialog starts with: the remembered ticks of the weeks still listed (a week added since
// starts ticked) and, while the weeks are those of the choice, the remembered month selection.
WeeksToIncludeDialogInput PrepareWeeksToInclude(const std::vector<MidweekReportWeek>& items,
                                                const WeeksToIncludeChoice& remembered, int rememberedQuickSelect);
// The choice without the dialog: one true flag per item that has a week record.
std::vector<bool> WeeksToIncludeWithoutDialog(const std::vector<MidweekReportWeek>& items);

// One entry of the quick select list: its text and its data (-1 all, -2 none, else a month).
struct QuickSelectEntry
{
    CString text;
    int data = kQuickSelectAll;
};
// "All", each month in the order the weeks first show it (named in the group language), "None".
std::vector<QuickSelectEntry> BuildQuickSelectEntries(const std::vector<int>& months, int currentYear);
// Ticks the weeks the entry's data chooses; returns the new quick-select state.
int ApplyQuickSelect(int data, const std::vector<int>& months, std::vector<bool>& flags);
