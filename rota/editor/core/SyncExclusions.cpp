/*
 * Keeps a grid of ticks, seven weekend roles by the rota's columns, and turns it into profile
 * entries, into flags and finally into the brothers each cell must not offer. SetColumns has to
 * come first, since it sizes the ticks that Load then fills. Roles are numbered from 1 in rows and
 * entries but from 0 in the arrays, so the code keeps converting by one. The collecting step only
 * reads the rota and returns a list for the caller to apply.
 */
#include "rota/editor/core/SyncExclusions.h"

#include "rota/editor/core/DutyRota.h"
#include "services/HalvornApp.h"

#include <algorithm>

namespace {

// String ids in the order of SyncRole; row 1 uses the first.
constexpr UINT kSyncRoleLabels[kSyncRoleCount] = {4092, 4093, 118, 119, 314, 855, 301};

// A profile cannot hold more ticks than seven roles in every column a rota may have.
constexpr int kSyncMaxEntries = kSyncRoleCount * 1024;

CString SyncDataSection()
{
    // Without an application object the plain section name is used.
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetScheduleTypeSection(CString(u"SynchData")) : CString(u"SynchData");
}

} // namespace

CString SyncRoleLabel(int row)
{
    if (row < 1 || row > kSyncRoleCount)
        return CString();
    return LoadText(kSyncRoleLabels[row - 1]);
}

void CSyncExclusionsTable::SetColumns(std::vector<SyncColumn> columns)
{
    m_columns = std::move(columns);
    // Makes one all-false entry per column, so ticks set earlier are lost here.
    m_ticks.assign(m_columns.size(), {});
}

std::vector<SyncColumn> CSyncExclusionsTable::ColumnsOfRota(const CDutyRota& rota)
{
    std::vector<SyncColumn> columns;
    if (rota.GetRowCount() == 0)
        return columns;
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        columns.push_back(SyncColumn{rota.GetItemText(0, c), rota.IsColumnHidden(c)});
    return columns;
}

bool CSyncExclusionsTable::IsDataCell(int row, int col) const
{
    return row >= 1 && row <= kSyncRoleCount && col >= 1 && col < GetColumnCount();
}

bool CSyncExclusionsTable::IsTicked(int row, int col) const
{
    // The range test must stay on the left: it guards both indexes, and a row of 0 would otherwise
    // wrap round to a huge index.
    return IsDataCell(row, col) && m_ticks[static_cast<size_t>(col)][static_cast<size_t>(row - 1)];
}

void CSyncExclusionsTable::SetTicked(int row, int col, bool ticked)
{
    if (IsDataCell(row, col))
        m_ticks[static_cast<size_t>(col)][static_cast<size_t>(row - 1)] = ticked;
}

bool CSyncExclusionsTable::Toggle(int row, int col)
{
    if (!IsDataCell(row, col))
        return false;
    SetTicked(row, col, !IsTicked(row, col));
    return true;
}

std::vector<std::pair<int, int>> CSyncExclusionsTable::SetAll(bool ticked, const std::function<bool(int, int)>& selected)
{
    std::vector<std::pair<int, int>> changed;
    for (int c = 1; c < GetColumnCount(); ++c) {
        if (GetColumn(c).hidden)
            continue;
        for (int r = 1; r <= kSyncRoleCount; ++r) {
            // Cells already in the wanted state are left out, so the result lists real changes
            // only.
            if (IsTicked(r, c) == ticked || (selected && !selected(r, c)))
                continue;
            SetTicked(r, c, ticked);
            changed.emplace_back(r, c);
        }
    }
    return changed;
}

void CSyncExclusionsTable::Load(const std::vector<CString>& entries)
{
    for (const CString& entry : entries) {
        // Splits at the first semicolon, so a heading may itself contain one: "3;Hall; left" gives
        // row 3 and heading "Hall; left".
        const int split = entry.Find(u';');
        if (split < 0)
            continue;
        // Text that is no number gives 0, which SetTicked ignores as no data cell.
        const int row = _ttoi(entry.Left(split));
        const CString heading = entry.Mid(split + 1);
        for (int c = 1; c < GetColumnCount(); ++c) {
            if (!GetColumn(c).hidden && GetColumn(c).heading == heading) {
                SetTicked(row, c, true);
                break;
            }
        }
    }
}

std::vector<CString> CSyncExclusionsTable::Save() const
{
    std::vector<CString> entries;
    for (int c = 1; c < GetColumnCount(); ++c) {
        // Ticks in a hidden column are not saved, just as Load never matches one.
        if (GetColumn(c).hidden)
            continue;
        for (int r = 1; r <= kSyncRoleCount; ++r) {
            if (!IsTicked(r, c))
                continue;
            CString entry;
            entry.Format(u"%d;%s", r, GetColumn(c).heading.GetString());
            entries.push_back(entry);
        }
    }
    return entries;
}

SyncFlags CSyncExclusionsTable::GetFlags() const
{
    SyncFlags flags;
    for (int r = 1; r <= kSyncRoleCount; ++r) {
        CUIntArray& row = flags[static_cast<size_t>(r - 1)];
        // Column 0 gets a 0 as well, so a flag's index equals the rota's column number.
        for (int c = 0; c < GetColumnCount(); ++c)
            row.Add(c > 0 && !GetColumn(c).hidden && IsTicked(r, c) ? 1u : 0u);
    }
    return flags;
}

std::vector<CString> ReadSyncData()
{
    std::vector<CString> entries;
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return entries;
    const CString section = SyncDataSection();
    // A damaged count is held between 0 and 7 x 1024 = 7168 reads.
    const int count = std::clamp(app->GetProfileInt(section, u"NumSynchData", 0), 0, kSyncMaxEntries);
    for (int i = 0; i < count; ++i) {
        CString entry;
        entry.Format(u"SynchData%d", i);
        entries.push_back(app->GetProfileString(section, entry, u""));
    }
    return entries;
}

void WriteSyncData(const std::vector<CString>& entries)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    const CString section = SyncDataSection();
    int counter = 0;
    for (const CString& value : entries) {
        CString entry;
        entry.Format(u"SynchData%d", counter++);
        app->WriteProfileString(section, entry, value);
    }
    // Written with the number of entries just stored. Higher-numbered entries of a longer earlier
    // save are not deleted, but ReadSyncData stops at this count.
    app->WriteProfileInt(section, u"NumSynchData", counter);
}

std::vector<SyncExclusion> CollectSyncExclusions(const CDutyRota& rota, const SyncFlags& flags,
                                                 const WeekendRolesReader& read)
{
    std::vector<SyncExclusion> exclusions;
    if (!read)
        return exclusions;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (rota.HeadsEventMerge(r))
            continue;
        CStringArray names, away;
        if (!read(rota.GetRowDate(r), names, away))
            continue;
        for (int c = 1; c < rota.GetColumnCount(); ++c) {
            const DutyRotaCell& cell = rota.Cell(r, c);
            if (rota.IsColumnHidden(c) || rota.IsReadOnly(r, c) || !cell.combo || cell.options.empty())
                continue;
            for (int k = 0; k < kSyncRoleCount; ++k) {
                const CUIntArray& row = flags[static_cast<size_t>(k)];
                // The flags may have been made for fewer columns than the rota has now; the
                // missing ones count as unticked.
                if (c >= row.GetSize() || row[c] == 0)
                    continue;
                // The away speakers are a list of their own, so their slot (k = 3) in names is
                // passed over.
                if (k + 1 == SyncAwaySpeaker) {
                    for (INT_PTR i = 0; i < away.GetSize(); ++i) {
                        if (!away[i].IsEmpty())
                            exclusions.push_back(SyncExclusion{away[i], r, c});
                    }
                } else if (k < names.GetSize() && !names[k].IsEmpty()) {
                    // A brother who holds two ticked roles is listed twice for the cell.
                    exclusions.push_back(SyncExclusion{names[k], r, c});
                }
            }
        }
    }
    return exclusions;
}
