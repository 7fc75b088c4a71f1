/*
 * Turns history weeks and schedule weeks into lists of dated assignments keyed by a person's name.
 * Each week walker passes a name with a role code to the small append helpers, and those put one
 * entry at the end of that name's list. Nothing is sorted or merged, so a list keeps the order in
 * which weeks and roles were visited. The rebuild step copies a finished history snapshot and
 * appends the schedule weeks, so the snapshot has to be built first.
 */
#include "midweek/editor/core/AssignmentIndex.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/MidweekLabels.h"
#include "services/ToolsAccess.h"

namespace {

// Must be asked before index[name] is used, because that lookup creates the key for a rejected
// name too.
bool IsIndexedName(const CString& name) { return !name.IsEmpty() && name != CString(kDeletedPublisherName); }

// An index past the end gives an empty string. As a name it is then rejected by IsIndexedName, so
// weeks with short arrays need no checks of their own.
CString At(const CStringArray& array, INT_PTR n) { return n >= 0 && n < array.GetSize() ? array.GetAt(n) : CString(); }

}  // namespace

AssignmentIndexLabels AssignmentIndexLabels::Load()
{
    const CChristianLifeMinistryLabels labels;
    // Filled by position, so the order must match the fields of the struct.
    return {labels.GetHostLabel(), labels.GetCoHostLabel(), labels.GetZoomAttendantLabel()};
}

void AddIndexEntryByItem(NameHistoryIndex& index, int role, const CString& detail, const CString& text,
                         const COleDateTime& date, const CString& name)
{
    if (!IsIndexedName(name))
        return;
    index[name].m_listHistory.push_back(NameHistoryEntry{date, role, detail, text});
}

void AddIndexEntryByText(NameHistoryIndex& index, int role, const CString& text, const COleDateTime& date,
                         const CString& name)
{
    AddIndexEntryByItem(index, role, CString(), text, date, name);
}

void AddIndexEntryByLabelId(NameHistoryIndex& index, int role, UINT labelId, const COleDateTime& date,
                            const CString& name)
{
    if (!IsIndexedName(name))
        return;
    // The key is created before the text is loaded; that is why a missing string still leaves the
    // name in the index.
    NameHistory& history = index[name];
    CString text;
    if (!text.LoadString(labelId))
        return;
    text.TrimRight(u':');
    history.m_listHistory.push_back(NameHistoryEntry{date, role, CString(), text});
}

void BuildNameHistoryIndex(const AssignmentHistoryMap& history, const AssignmentIndexLabels& labels,
                           NameHistoryIndex& index)
{
    // Makes this a full rebuild, while AddWeekToAssignmentIndex only appends.
    index.clear();
    static const UINT kTeachingLabels[6] = {1496, 1497, 1498, 1496, 1497, 1498};
    // Runs parallel to the item arrays: items 0 to 2 become roles 4 to 6, and items 3 to 5 jump to
    // 10 to 12 because 7 to 9 belong to teaching. Item 4, for example, gets role 11.
    static const int kItemRoles[6] = {4, 5, 6, 10, 11, 12};
    for (const auto& [key, record] : history) {
        if (!record)
            continue;
        const AssignmentHistoryInfo& week = *record;
        const COleDateTime& date = week.Date;
        AddIndexEntryByText(index, 16, labels.Host, date, week.Host);
        AddIndexEntryByText(index, 17, labels.Cohost, date, week.Cohost);
        AddIndexEntryByText(index, 18, labels.ZoomAttendant, date, week.ZoomAttendant);
        AddIndexEntryByLabelId(index, 0, 314, date, week.Chairman);
        AddIndexEntryByLabelId(index, 1, 4039, date, week.Counsellor1);
        AddIndexEntryByLabelId(index, 2, 4040, date, week.Counsellor2);
        AddIndexEntryByLabelId(index, 3, 5054, date, week.PrayerOpen);
        AddIndexEntryByLabelId(index, 15, 5055, date, week.PrayerClose);
        AddIndexEntryByLabelId(index, 13, 171, date, week.CBSConductor);
        AddIndexEntryByLabelId(index, 14, 166, date, week.CBSReader);
        // Every class of a history week counts as the main teaching role.
        for (int n = 0; n < 6; ++n)
            AddIndexEntryByLabelId(index, 7, kTeachingLabels[n], date, week.TeachingNames[n]);
        for (int n = 0; n < 6; ++n)
            AddIndexEntryByItem(index, kItemRoles[n], At(week.ItemMethods, n), At(week.ItemThemes, n), date,
                                At(week.ItemNames, n));
    }
}

void BuildNameHistoryIndex(const AssignmentHistoryMap& history, NameHistoryIndex& index)
{
    BuildNameHistoryIndex(history, AssignmentIndexLabels::Load(), index);
}

void AddWeekToAssignmentIndex(NameHistoryIndex& index, const CChristianLifeMinistryEntry& week,
                              const AssignmentIndexLabels& labels)
{
    const COleDateTime& date = week.WeekDate;
    AddIndexEntryByText(index, 16, labels.Host, date, week.VideoConferenceHost);
    AddIndexEntryByText(index, 17, labels.Cohost, date, week.VideoConferenceCohost);
    AddIndexEntryByText(index, 18, labels.ZoomAttendant, date, week.ZoomAttendant);
    AddIndexEntryByLabelId(index, 0, 314, date, At(week.Names, 0));
    AddIndexEntryByLabelId(index, 1, 4039, date, week.AuxCounsellor1);
    AddIndexEntryByLabelId(index, 2, 4040, date, week.AuxCounsellor2);
    AddIndexEntryByLabelId(index, 3, 5054, date, At(week.Prayers, 0));
    AddIndexEntryByLabelId(index, 15, 5055, date, At(week.Prayers, 1));
    AddIndexEntryByLabelId(index, 13, 171, date, At(week.Names, 8));
    AddIndexEntryByLabelId(index, 14, 166, date, At(week.Names, 9));
    // Names are one place ahead of Methods and Themes, since Names[0] is the chairman: for n = 2,
    // Names[3] goes with Themes[2] under role 6.
    for (int n = 0; n < 3; ++n)
        AddIndexEntryByItem(index, 4 + n, At(week.Methods, n), At(week.Themes, n), date, At(week.Names, 1 + n));
    // Unlike history weeks, each class keeps its own role here, 7 to 9, and all three share the
    // week's one theme as text.
    for (int n = 0; n < 3; ++n)
        AddIndexEntryByText(index, 7 + n, week.DiscussionVideoTheme, date, At(week.TeachingNames, n));
    for (int n = 0; n < 3; ++n)
        AddIndexEntryByItem(index, 10 + n, At(week.Methods, 3 + n), At(week.Themes, 3 + n), date,
                            At(week.Names, 4 + n));
}

void RebuildAssignmentIndex(const NameHistoryIndex& snapshot,
                            const std::vector<const CChristianLifeMinistryEntry*>& weeks,
                            const AssignmentIndexLabels& labels, NameHistoryIndex& live)
{
    // Replacing the whole content keeps repeated rebuilds from doubling the weeks. The snapshot
    // must be a different object from live, or the weeks added earlier would stay.
    live = snapshot;
    for (const CChristianLifeMinistryEntry* week : weeks)
        if (week)
            AddWeekToAssignmentIndex(live, *week, labels);
}
