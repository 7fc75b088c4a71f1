/*
 * Ties each swap role to its menu commands, its controls and its week-record field through one row
 * number, 0 to 14. The lookup functions turn an id into that row, SwapTargetField turns the row
 * into a field of a week, and BuildSwapMenuEntries walks weeks and rows to number the menu
 * entries. The order of the table and the cases in SwapTargetField must therefore change together.
 */
#include "midweek/editor/core/SwapAssignments.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"

const std::array<SwapRole, kSwapRoleCount>& SwapRoles()
{
    // The firstCommand values must lie at least 50 apart, or SwapRoleOfCommand would find the
    // wrong row; they do not rise with the row.
    static const std::array<SwapRole, kSwapRoleCount> roles{{
        {u"Host", 33700, 34246, 6700, 4092},
        {u"Co-host", 33750, 34247, 6701, 4093},
        {u"Zoom Attendant", 33950, 34209, 6702, 4134},
        {u"Chairman", 32950, 34220, 6705, 5138},
        {u"Counsellor 1", 33100, 34321, 6703, 5139},
        {u"Counsellor 2", 33150, 34322, 6704, 5140},
        {u"Opening Prayer", 33200, 34236, 6706, 5141},
        {u"Treasures 1", 33250, 34238, 6707, 5143},
        {u"Treasures 2", 33300, 34241, 6708, 5144},
        {u"Living 1", 33350, 34224, 6709, 5145},
        {u"Living 2", 33400, 34228, 6710, 5146},
        {u"Living 3", 33650, 34252, 6711, 4095},
        {u"CBS Conductor", 33450, 34217, 6712, 5147},
        {u"CBS Reader", 33500, 34218, 6713, 5148},
        {u"Concluding Prayer", 33550, 34221, 6714, 5142},
    }};
    return roles;
}

int SwapRoleOfButton(int button)
{
    for (int row = 0; row < kSwapRoleCount; ++row)
        if (SwapRoles()[static_cast<size_t>(row)].button == button)
            return row;
    return -1;
}

int SwapRoleOfCombo(int combo)
{
    for (int row = 0; row < kSwapRoleCount; ++row)
        if (SwapRoles()[static_cast<size_t>(row)].nameCombo == combo)
            return row;
    return -1;
}

int SwapRoleOfCommand(UINT command)
{
    for (int row = 0; row < kSwapRoleCount; ++row) {
        const UINT first = SwapRoles()[static_cast<size_t>(row)].firstCommand;
        if (command >= first && command < first + kSwapEntriesPerRole)
            return row;
    }
    return -1;
}

// Elements 3 and 7 of Names have no role, so row and index drift apart: row 9 is element 4, row 12
// is element 8. The -1 of a failed lookup ends in the exception.
CString& SwapTargetField(CChristianLifeMinistryEntry& week, int row)
{
    switch (row) {
    case 0: return week.VideoConferenceHost;
    case 1: return week.VideoConferenceCohost;
    case 2: return week.ZoomAttendant;
    case 3: return week.Names.ElementAt(0);
    case 4: return week.AuxCounsellor1;
    case 5: return week.AuxCounsellor2;
    case 6: return week.Prayers.ElementAt(0);
    case 7: return week.Names.ElementAt(1);
    case 8: return week.Names.ElementAt(2);
    case 9: return week.Names.ElementAt(4);
    case 10: return week.Names.ElementAt(5);
    case 11: return week.Names.ElementAt(6);
    case 12: return week.Names.ElementAt(8);
    case 13: return week.Names.ElementAt(9);
    case 14: return week.Prayers.ElementAt(1);
    default: break;
    }
    throw CInvalidArgException();
}

std::array<std::vector<SwapMenuEntry>, kSwapRoleCount> BuildSwapMenuEntries(
    const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek, int sourceCombo)
{
    std::array<std::vector<SwapMenuEntry>, kSwapRoleCount> entries;
    for (int w = 0; w < static_cast<int>(weeks.size()); ++w) {
        const CChristianLifeMinistryEntry* week = weeks[static_cast<size_t>(w)];
        if (!week || week->Locked)
            continue;
        const bool current = w == currentWeek;
        for (int row = 0; row < kSwapRoleCount; ++row) {
            const SwapRole& role = SwapRoles()[static_cast<size_t>(row)];
            // The cast only serves the non-const signature; the name is copied and the week stays
            // unchanged.
            const CString name = SwapTargetField(const_cast<CChristianLifeMinistryEntry&>(*week), row);
            std::vector<SwapMenuEntry>& list = entries[static_cast<size_t>(row)];
            if (name.IsEmpty() || (current && role.nameCombo == sourceCombo) ||
                list.size() >= static_cast<size_t>(kSwapEntriesPerRole))
                continue;
            // The list size before the insertion numbers the command, so the third Host entry gets
            // 33702. A 51st would get 33750, which belongs to Co-host. w stays the position in
            // weeks even after skipped ones.
            list.push_back({role.firstCommand + static_cast<UINT>(list.size()), w, name, current, week->Referenced});
        }
    }
    return entries;
}

// Does one half of the exchange: the source slot is not touched here, and the returned name is
// what belongs there.
CString SwapIntoTarget(CChristianLifeMinistryEntry& week, int row, const CString& sourceName)
{
    CString& field = SwapTargetField(week, row);
    const CString old = field;
    field = sourceName;
    return old;
}
