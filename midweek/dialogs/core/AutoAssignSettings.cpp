/*
 * Loads, checks, edits and saves the order and flags of the assignment columns, and turns them
 * into the list of assignments to process. Fixed tables are indexed by column number, while the
 * three byte rows run in parallel by grid row: m_PerformAssign[k] belongs to column
 * m_ColumnIndexInfo[k]. The constructor loads the settings and builds m_Assignments from them.
 * Editing goes through GetRows, MoveRow and SetRows, after which SaveSettings stores the rows and
 * BuildAssignmentList must run again for m_Assignments to follow.
 */
#include "midweek/dialogs/core/AutoAssignSettings.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/MidweekLabels.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"

#include <algorithm>

// The counsellors come from the counsellor list, the one their name boxes offer.
const std::array<int, ASSIGNMENT_COLUMN_COUNT> AssignmentColumnFlags = {
    0x2000, 0x4000, 0x200000, 0x8, 0x400000, 0x400000, 0x40, 0x8000, 0x10000,
    0x8000, 0x8000, 0x8000, 0x20000, 0x20000, 0x20000, 0x2, 0x4, 0x40,
};

namespace {

// Wraps a member function, fixed at compile time, in a plain function, so that setters can sit in
// a table of ordinary function pointers.
template <void (CChristianLifeMinistryEntry::*Setter)(CString)>
void CallSetter(CChristianLifeMinistryEntry& week, CString name)
{
    (week.*Setter)(std::move(name));
}

constexpr const char16_t* kColumnIndexInfo = u"AutoAssign_ColumnIndexInfo";
constexpr const char16_t* kPerformAssign = u"AutoAssign_PerformAssign";
constexpr const char16_t* kAvoidConflicts = u"AutoAssign_AvoidConflicts";

// A stored order is used only when it names every column once; anything else would index the
// tables out of bounds.
bool IsColumnPermutation(const std::vector<BYTE>& order)
{
    // With the right size, no repeat and no number out of range, every column must occur exactly
    // once. An order starting 3, 0, 3 fails at its third byte.
    if (order.size() != ASSIGNMENT_COLUMN_COUNT) {
        return false;
    }
    std::array<bool, ASSIGNMENT_COLUMN_COUNT> seen{};
    for (const BYTE c : order) {
        // The range test has to come first, because seen[c] is read only when it passes.
        if (c >= ASSIGNMENT_COLUMN_COUNT || seen[c]) {
            return false;
        }
        seen[c] = true;
    }
    return true;
}

}  // namespace

// Entry c must set the name for the same column that entry c of AssignmentColumnFlags and
// AssignmentColumnStringIds describes; a change of order in one table needs the same change in the
// others.
const std::array<AssignmentSetter, ASSIGNMENT_COLUMN_COUNT> AssignmentSetterTable = {
    &CallSetter<&CChristianLifeMinistryEntry::SetVideoConferenceHostName>,
    &CallSetter<&CChristianLifeMinistryEntry::SetVideoConferenceCohostName>,
    &CallSetter<&CChristianLifeMinistryEntry::SetZoomAttendantName>,
    &CallSetter<&CChristianLifeMinistryEntry::SetChairman>,
    &CallSetter<&CChristianLifeMinistryEntry::SetAuxCounsellor1Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetAuxCounsellor2Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetPrayerOpen>,
    &CallSetter<&CChristianLifeMinistryEntry::SetTreasures1Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetTreasures2Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetTeachingMainHallName>,
    &CallSetter<&CChristianLifeMinistryEntry::SetTeachingAuxClass1Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetTeachingAuxClass2Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetLiving1Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetLiving2Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetLiving3Name>,
    &CallSetter<&CChristianLifeMinistryEntry::SetCBSConductorName>,
    &CallSetter<&CChristianLifeMinistryEntry::SetCBSReaderName>,
    &CallSetter<&CChristianLifeMinistryEntry::SetPrayerClose>,
};

CString GetAssignmentColumnLabel(int column)
{
    if (column < 0 || column >= ASSIGNMENT_COLUMN_COUNT) {
        return CString();
    }
    if (column <= 2) {
        const CChristianLifeMinistryLabels labels;
        const CString custom = column == 0   ? labels.GetHostLabel()
                               : column == 1 ? labels.GetCoHostLabel()
                                             : labels.GetZoomAttendantLabel();
        // A host, co-host or attendant label the user left empty falls through to the string
        // table.
        if (!custom.IsEmpty()) {
            return custom;
        }
    }
    return LoadText(static_cast<UINT>(AssignmentColumnStringIds[static_cast<size_t>(column)]));
}

CAutoAssignSettings::CAutoAssignSettings()
{
    LoadSettings();
    BuildAssignmentList();
}

void CAutoAssignSettings::LoadSettings()
{
    CHalvornApp* app = AfxGetHalvornApp();
    m_bSelectNames = app ? app->GetProfileInt(kAutoAssignSection, u"AutoAssign_SelectNames", 1) != 0 : true;
    m_nMode = app ? app->GetProfileInt(kAutoAssignSection, u"AutoAssign_Mode", 0) : 0;
    // An unknown stored mode falls back to 0, so later code sees only 0, 1 or 2.
    if (m_nMode < 0 || m_nMode > 2) {
        m_nMode = 0;
    }
    m_ColumnIndexInfo = GetProfileBinaryVector(kAutoAssignSection, kColumnIndexInfo);
    m_PerformAssign = GetProfileBinaryVector(kAutoAssignSection, kPerformAssign);
    m_AvoidConflicts = GetProfileBinaryVector(kAutoAssignSection, kAvoidConflicts);
    // One unusable row resets all three. The flags are matched to columns by position, so keeping
    // old flags beside a new order would attach them to the wrong columns. The values of the flag
    // bytes are not checked here.
    if (!IsColumnPermutation(m_ColumnIndexInfo) || m_PerformAssign.size() != ASSIGNMENT_COLUMN_COUNT
        || m_AvoidConflicts.size() != ASSIGNMENT_COLUMN_COUNT) {
        ResetColumns();
    }
}

void CAutoAssignSettings::ResetColumns()
{
    m_ColumnIndexInfo.resize(ASSIGNMENT_COLUMN_COUNT);
    for (int c = 0; c < ASSIGNMENT_COLUMN_COUNT; ++c) {
        m_ColumnIndexInfo[static_cast<size_t>(c)] = static_cast<BYTE>(c);
    }
    m_PerformAssign.assign(ASSIGNMENT_COLUMN_COUNT, kAutoAssignTicked);
    m_AvoidConflicts.assign(ASSIGNMENT_COLUMN_COUNT, kAutoAssignTicked);
}

void CAutoAssignSettings::SaveSettings() const
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app) {
        return;
    }
    app->WriteProfileInt(kAutoAssignSection, u"AutoAssign_SelectNames", m_bSelectNames ? 1 : 0);
    app->WriteProfileInt(kAutoAssignSection, u"AutoAssign_Mode", m_nMode);
    WriteProfileBinaryVector(kAutoAssignSection, kColumnIndexInfo, m_ColumnIndexInfo);
    WriteProfileBinaryVector(kAutoAssignSection, kPerformAssign, m_PerformAssign);
    WriteProfileBinaryVector(kAutoAssignSection, kAvoidConflicts, m_AvoidConflicts);
}

void CAutoAssignSettings::BuildAssignmentList()
{
    m_Assignments.clear();
    // The rows are public members and may differ in length; only positions present in all three
    // are used.
    const size_t n = std::min({m_ColumnIndexInfo.size(), m_PerformAssign.size(), m_AvoidConflicts.size()});
    for (size_t k = 0; k < n; ++k) {
        const int c = m_ColumnIndexInfo[k];
        // Any flag byte other than kAutoAssignTicked counts as unticked. With the order 5, 3, 0
        // and perform flags 2, 1, 2 the list holds column 5, then column 0, so the grid order is
        // also the order of the list.
        if (c >= ASSIGNMENT_COLUMN_COUNT || m_PerformAssign[k] != kAutoAssignTicked) {
            continue;
        }
        AutoAssignItem item;
        item.avoidConflicts = m_AvoidConflicts[k] == kAutoAssignTicked;
        item.column = c;
        item.assignmentFlag = AssignmentColumnFlags[static_cast<size_t>(c)];
        item.setter = AssignmentSetterTable[static_cast<size_t>(c)];
        m_Assignments.push_back(item);
    }
}

std::vector<CAutoAssignSettings::Row> CAutoAssignSettings::GetRows() const
{
    std::vector<Row> rows;
    const size_t n = std::min({m_ColumnIndexInfo.size(), m_PerformAssign.size(), m_AvoidConflicts.size()});
    for (size_t k = 0; k < n; ++k) {
        rows.push_back(Row{m_ColumnIndexInfo[k], m_PerformAssign[k], m_AvoidConflicts[k]});
    }
    return rows;
}

// Leaves m_Assignments as it was. The columns are not checked and are cut to a byte, so the rows
// must still name each column once; otherwise the next LoadSettings drops the saved arrangement
// for the default one.
void CAutoAssignSettings::SetRows(const std::vector<Row>& rows)
{
    m_ColumnIndexInfo.clear();
    m_PerformAssign.clear();
    m_AvoidConflicts.clear();
    for (const Row& row : rows) {
        m_ColumnIndexInfo.push_back(static_cast<BYTE>(row.column));
        m_PerformAssign.push_back(row.performAssign);
        m_AvoidConflicts.push_back(row.avoidConflicts);
    }
}

int CAutoAssignSettings::MoveRow(std::vector<Row>& rows, int row, int step)
{
    const int last = static_cast<int>(rows.size());
    if (row < 1 || row > last || step == 0) {
        return 0;
    }
    // Only the sign of the step matters; a step of 5 still moves by one row.
    const int target = step > 0 ? row + 1 : row - 1;
    // With three rows, moving row 3 down gives target 4 and returns 0, which cannot be mistaken
    // for a row because rows start at 1.
    if (target < 1 || target > last) {
        return 0;
    }
    // The whole row is swapped, so both flags travel with their column. Row 3 moved up exchanges
    // vector places 2 and 1 and returns 2.
    std::swap(rows[static_cast<size_t>(row - 1)], rows[static_cast<size_t>(target - 1)]);
    return target;
}
