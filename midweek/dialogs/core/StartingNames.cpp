/*
 * Ranks the candidates for a starting name by their last counting assignment before a reference
 * date, and copies the chosen names into the automatic assignment's items. StartingNameKindCounts
 * decides which history entries count, both for the rows and for the lookup dates, so the two
 * views agree. Nothing is kept between calls.
 */
#include "midweek/dialogs/core/StartingNames.h"

#include "services/StaticTables.h"
#include "services/WeekHelpers.h"

#include <algorithm>

namespace {

}  // namespace

// The rule is not symmetric. An entry of kind 11 counts for kind 8, but an entry of kind 8 does
// not count for kind 11. Kinds outside 7 to 12 count only for themselves.
bool StartingNameKindCounts(int entryKind, int kind)
{
    if (entryKind >= 7 && entryKind <= 9) {
        return kind >= 7 && kind <= 9;
    }
    if (entryKind >= 10 && entryKind <= 12) {
        return kind >= 7 && kind <= 12;
    }
    return entryKind == kind;
}

int StartingNameColumnKind(int column)
{
    return column >= 0 && column < ASSIGNMENT_COLUMN_COUNT ? AssignmentColumnTypes[static_cast<size_t>(column)] : -1;
}

std::vector<StartingNameRow> BuildStartingNameRows(const StartingNamesHistory& history,
                                                   const std::vector<CString>& candidates,
                                                   const COleDateTime& reference, int kind)
{
    std::vector<StartingNameRow> dated;
    for (const auto& [name, entries] : history) {
        if (std::find(candidates.begin(), candidates.end(), name) == candidates.end()) {
            continue;
        }
        bool earlier = false;
        bool later = false;
        COleDateTime last;
        // Entries on the reference date itself count neither as earlier nor as later. With entries
        // on 20 May, 3 June and 17 June and a reference of 10 June, the last date is 3 June and
        // the lookup is Later.
        for (const HistoryLine& entry : entries) {
            if (!StartingNameKindCounts(entry.m_nPartType, kind) || !IsValidDate(entry.m_date)) {
                continue;
            }
            if (entry.m_date < reference) {
                // The flag is tested first because "last" holds no entry's date until the first
                // hit.
                if (!earlier || entry.m_date > last) {
                    last = entry.m_date;
                }
                earlier = true;
            }
            if (entry.m_date > reference) {
                later = true;
            }
        }
        // Someone with only later entries gets no dated row and falls through to the undated rows
        // below, with lookup None.
        if (!earlier) {
            continue;
        }
        StartingNameRow row;
        row.name = name;
        row.lastDate = last;
        row.hasDate = true;
        row.lookup = later ? StartingNameLookup::Later : StartingNameLookup::Earlier;
        dated.push_back(row);
    }
    std::vector<StartingNameRow> rows;
    for (const CString& name : candidates) {
        // Checking "rows" as well keeps a candidate listed twice from getting two rows.
        const bool seen = std::any_of(dated.begin(), dated.end(), [&](const StartingNameRow& r) { return r.name == name; })
                          || std::any_of(rows.begin(), rows.end(), [&](const StartingNameRow& r) { return r.name == name; });
        if (!seen) {
            rows.push_back({name, COleDateTime(), false, StartingNameLookup::None});
        }
    }
    rows.insert(rows.end(), dated.begin(), dated.end());
    return rows;
}

std::vector<COleDateTime> StartingNameLookupDates(const StartingNamesHistory& history, const CString& name, int kind)
{
    std::vector<COleDateTime> dates;
    const auto it = history.find(name);
    if (it == history.end()) {
        return dates;
    }
    for (const HistoryLine& entry : it->second) {
        if (StartingNameKindCounts(entry.m_nPartType, kind) && IsValidDate(entry.m_date)) {
            dates.push_back(entry.m_date);
        }
    }
    std::sort(dates.begin(), dates.end());
    return dates;
}

void ApplyStartingNames(std::vector<AutoAssignItem>& items, const std::vector<CString>& chosen)
{
    // Items and names are paired by position, and whatever the longer list has beyond the shorter
    // one is ignored.
    const size_t n = std::min(items.size(), chosen.size());
    for (size_t i = 0; i < n; ++i) {
        if (!chosen[i].IsEmpty()) {
            items[i].startingName = chosen[i];
        }
    }
}
