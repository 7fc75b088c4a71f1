#pragma once
// Which weeks of the editor's week list the reports include: what the weeks-to-include dialog is
// given, what the editor keeps of its answer, and the dialog's quick select.
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "platform/afx/String.h"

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

// What the dialog starts with. The remembered flags and month choice are used only while the list
// has exactly as many items as there are flags.
WeeksToIncludeDialogInput PrepareWeeksToInclude(const std::vector<MidweekReportWeek>& items,
                                                const std::vector<bool>& rememberedFlags, int rememberedQuickSelect);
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
