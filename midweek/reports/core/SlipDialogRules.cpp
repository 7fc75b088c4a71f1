/*
 * Works out what the slip dialogs show and select, using plain values instead of controls. For
 * slip selection, the week and settings give the enabled boxes, and the class toggle is both
 * derived from the selection entries and applied back to them. For personal copies, the names
 * assigned in the weeks can narrow the publisher list, and the group choice is checked against the
 * appointments selected. No state is kept between calls.
 */
#include "midweek/reports/core/SlipDialogRules.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/core/SlipSettings.h"

SelectSlipsEnabled GetSelectSlipsEnabled(const CChristianLifeMinistryEntry& week,
                                         const CChristianLifeMinistryEditorSettings& settings)
{
    SelectSlipsEnabled enabled;
    if (settings.m_bIncludeStudents) {
        // AuxClass2 alone is enough for three classes, so the classes enabled always form a run
        // from the first.
        const int classes = week.AuxClass2 ? 3 : (week.AuxClass1 ? 2 : 1);
        // Whether an item can have a slip depends on the week, not on the class, so it is worked
        // out once and copied to each class.
        bool usable[4] = {};
        for (int k = 1; k <= 4; ++k)
            usable[k - 1] = week.StudentItemIncluded[k - 1] &&
                            !CChristianLifeMinistryEntry::IsVideoMethod(week.StudentTalkTypes.GetAt(k));
        for (int c = 0; c < classes; ++c) {
            enabled.toggle[c] = true;
            enabled.bibleReading[c] = true;
            for (int k = 0; k < 4; ++k)
                enabled.items[c][k] = usable[k];
        }
    }
    enabled.openingPrayer = settings.m_bIncludeOpeningPrayer;
    enabled.closingPrayer = settings.m_bIncludeClosingPrayer;
    enabled.reader = settings.m_bIncludeCBSReader && !week.CircuitVisit;
    enabled.other = enabled.openingPrayer || enabled.closingPrayer || enabled.reader;
    return enabled;
}

// With the reading and items 1 and 2 set, a clear but enabled item 3 gives indeterminate, while a
// disabled item 3 does not prevent checked. If all four items are disabled, the reading alone
// decides.
UINT GetClassToggleState(const SlipSelection& selection, int cls, const bool itemEnabled[4])
{
    const bool reading = selection[SlipSelectionEntry(cls, 0)] != 0;
    bool any = reading;
    bool allEnabled = true;
    for (int k = 1; k <= 4; ++k) {
        const bool checked = selection[SlipSelectionEntry(cls, k)] != 0;
        any = any || checked;
        if (itemEnabled[k - 1] && !checked)
            allEnabled = false;
    }
    if (!any)
        return SlipToggleUnchecked;
    return reading && allEnabled ? SlipToggleChecked : SlipToggleIndeterminate;
}

void ApplyClassToggle(SlipSelection& selection, int cls, UINT state, const bool itemEnabled[4])
{
    if (state == SlipToggleIndeterminate)
        return;
    const int value = state == SlipToggleChecked ? 1 : 0;
    selection[SlipSelectionEntry(cls, 0)] = value;
    // Clearing the disabled items matters because GetClassToggleState looks at all five entries
    // when it decides whether anything is set.
    for (int k = 1; k <= 4; ++k)
        selection[SlipSelectionEntry(cls, k)] = itemEnabled[k - 1] ? value : 0;
}

// The names keep the order of the map; nothing is sorted here. Gender 0 passes display 1 and
// gender 1 passes display 2.
std::vector<CString> FilterPersonalCopyNames(const PublisherSummaryMap& publishers, const std::set<CString>& assigned,
                                             bool limit, int display)
{
    std::vector<CString> names;
    for (const auto& [name, record] : publishers) {
        if ((display == 1 && record.m_nGender != 0) || (display == 2 && record.m_nGender != 1))
            continue;
        if (limit && assigned.count(name) == 0)
            continue;
        names.push_back(name);
    }
    return names;
}

// The custom choice 4 and unknown values select nobody.
bool IsSelectedByGroup(int select, int appointment)
{
    switch (select) {
    case 0: return true;
    case 1: return appointment == 2;
    case 2: return appointment == 1;
    case 3: return appointment != 0;
    default: return false;
    }
}

// A single selected publisher always means custom, even one who fits the group, and an empty
// selection keeps the group. Otherwise the check is whether each selected one fits, not whether
// the whole group is selected: for group 1, appointments 2, 2 keep 1, but 2, 1 give 4. Groups 0
// and 4 stay as they are.
int AdjustPersonalCopiesSelect(int select, const std::vector<int>& selectedAppointments)
{
    if (selectedAppointments.size() == 1)
        return 4;
    if (selectedAppointments.empty())
        return select;
    for (const int appointment : selectedAppointments) {
        if ((select == 1 && appointment != 2) || (select == 2 && appointment != 1) || (select == 3 && appointment == 0))
            return 4;
    }
    return select;
}

// The set removes repeats across weeks, and empty places are dropped so that no empty name counts
// as assigned.
std::set<CString> CollectAssignedNames(const std::vector<MidweekReportWeek>& weeks)
{
    std::set<CString> assigned;
    for (const MidweekReportWeek& item : weeks) {
        if (item.week == nullptr)
            continue;
        CStringArray names;
        item.week->GetAssignedNames(names, nullptr);
        for (int i = 0; i < names.GetSize(); ++i)
            if (!names.GetAt(i).IsEmpty())
                assigned.insert(names.GetAt(i));
    }
    return assigned;
}
