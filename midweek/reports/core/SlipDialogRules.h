#pragma once
// The rules of the two slip dialogs that need no window: which boxes of "Select Slips" a week and
// the slip settings allow, the three-state class toggles, and the publisher list of "Personal
// Copies" with its quick selections.
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "services/ToolsAccess.h"

#include <set>
#include <vector>

class CChristianLifeMinistryEntry;
class CChristianLifeMinistryEditorSettings;

// --- Select slips ----------------------------------------------------------------------------------

struct SelectSlipsEnabled
{
    bool toggle[3] = {};
    bool bibleReading[3] = {};
    bool items[3][4] = {};
    bool other = false;
    bool openingPrayer = false;
    bool closingPrayer = false;
    bool reader = false;
};

SelectSlipsEnabled GetSelectSlipsEnabled(const CChristianLifeMinistryEntry& week,
                                         const CChristianLifeMinistryEditorSettings& settings);

// The selection entry of a class (0-2) and item (0 Bible reading, 1-4 the student items).
constexpr int SlipSelectionEntry(int cls, int item) { return 1 + cls * 5 + item; }

// The states of a three-state box (the values of BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
inline constexpr UINT SlipToggleUnchecked = 0, SlipToggleChecked = 1, SlipToggleIndeterminate = 2;

// The class toggle from the class's five entries; disabled items do not count.
UINT GetClassToggleState(const SlipSelection& selection, int cls, const bool itemEnabled[4]);
// A click that left the toggle checked or unchecked sets the class: the Bible reading and every
// enabled item to the state, disabled items to 0. Indeterminate changes nothing.
void ApplyClassToggle(SlipSelection& selection, int cls, UINT state, const bool itemEnabled[4]);

// --- Personal copies -------------------------------------------------------------------------------

// display: 0 everyone, 1 brothers, 2 sisters. limit: only names in assigned. Sorted.
std::vector<CString> FilterPersonalCopyNames(const PublisherSummaryMap& publishers, const std::set<CString>& assigned,
                                             bool limit, int display);
// The quick selections 0 everyone, 1 elders, 2 ministerial servants, 3 all appointed brothers:
// whether a publisher of that appointment (0 none, 1 ministerial servant, 2 elder) is selected.
bool IsSelectedByGroup(int select, int appointment);
// The select group after the user changed the selection (4 "Custom" where the choice no longer
// fits the group).
int AdjustPersonalCopiesSelect(int select, const std::vector<int>& selectedAppointments);
// Every name assigned in some week of the list.
std::set<CString> CollectAssignedNames(const std::vector<MidweekReportWeek>& weeks);
