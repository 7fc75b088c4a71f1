/*
 * Describes the rota's duties as groups of consecutive assignment ids, then reads from the grid
 * which names a group offers on a row. BuildDutyGroups appends to the list without emptying it.
 */
#include "rota/editor/core/DutyGroups.h"

#include "rota/editor/core/DutyRota.h"

void AddDutyGroup(UINT labelId, int count, int firstId, std::vector<DutyGroup>& list)
{
    list.push_back(DutyGroup{LoadText(labelId), count, firstId});
}

void BuildDutyGroups(const CDutyRota& rota, std::vector<DutyGroup>& list)
{
    if (rota.m_nNumSoundUsers > 0)
        AddDutyGroup(58, rota.m_nNumSoundUsers, 1, list);
    if (!rota.m_bExcludePlatformColumn)
        AddDutyGroup(59, 1, 5, list);
    const bool platformMike = !rota.m_bExcludePlatformMikeColumn;
    // The platform microphone has id 6, just before the others: with two microphone users the
    // group is ids 6 to 8 with it, and 7 to 8 without.
    const int mikes = rota.m_nNumMikeUsers + (platformMike ? 1 : 0);
    if (mikes > 0)
        AddDutyGroup(227, mikes, platformMike ? 6 : 7, list);
    if (rota.m_nNumAttendantUsers > 0)
        AddDutyGroup(228, rota.m_nNumAttendantUsers, 13, list);
    for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i) {
        const DutyRotaAssignmentType& type = rota.m_arrAssignmentTypes[i];
        // The id comes from the type's position, so excluded types still use up theirs.
        if (type.bExcluded == 0)
            list.push_back(DutyGroup{type.strDescription, 1, 19 + static_cast<int>(i)});
    }
}

void CollectGroupOptions(const CDutyRota& rota, const DutyGroup* group, int row, std::map<CString, CString>& names)
{
    // Without a group the map keeps its previous contents, as it is cleared only afterwards.
    if (!group)
        return;
    names.clear();
    for (int id = group->firstId; id < group->firstId + group->count; ++id) {
        const int col = rota.FindColumn(id);
        if (col < 0 || !rota.IsValid(row, col))
            continue;
        const DutyRotaCell& cell = rota.Cell(row, col);
        if ((cell.state & RotaCellReadOnly) || !cell.combo)
            continue;
        for (const CString& option : cell.options)
            names.emplace(option, CString());
        return;
    }
}
