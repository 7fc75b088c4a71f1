/*
 * Collects the exclusions chosen for one brother at a time on a copy of the rota's grid, and
 * leaves the rota alone until they are applied. CopyRotaGrid takes the copy and comes first;
 * ShowBrother then paints the boxes and ticks for a name and points m_pPending and m_pStored at
 * his records. ToggleCell, SetAllCells and Undo work through those pointers and keep images,
 * pending record and undo steps in line. A pending record holds the difference to the stored
 * exclusions: new ones in m_arrExcluded, lifted ones in m_arrIncluded. Apply carries that
 * difference into the rota and the stored map, then resets the pointers.
 */
#include "rota/editor/core/BrotherExcludeModel.h"

#include "rota/editor/core/AutoAssign.h"
#include "rota/editor/core/DutyRota.h"

#include <algorithm>

namespace {

bool Holds(const std::vector<DWORD>& keys, DWORD key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

// Takes out one occurrence and tells whether there was one: ToggleCell keeps the answer in its
// undo step, and Apply loops on it to clear duplicates.
bool RemoveFirst(std::vector<DWORD>& keys, DWORD key)
{
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end())
        return false;
    keys.erase(found);
    return true;
}

}  // namespace

// Only the pointer to the stored map is kept, so that map must outlive its use here. Row 0 and
// column 0 are passed over below, so their cells keep ExcludeNoImage and get no box.
void CBrotherExcludeModel::CopyRotaGrid(const CDutyRota& rota, const BrotherExclusionMap* stored)
{
    m_pStoredExclusions = stored;
    m_mapPendingExclusions.clear();
    m_pPending = nullptr;
    m_pStored = nullptr;
    m_vecUndo.clear();
    m_strBrother.Empty();
    const int rows = rota.GetDataRowEnd();
    m_nColumns = rota.GetColumnCount();
    // A negative row end would become a huge size_t, so it counts as no rows.
    m_images.assign(static_cast<size_t>(std::max(rows, 0)), std::vector<int>(static_cast<size_t>(m_nColumns), ExcludeNoImage));
    m_options.assign(m_images.size(), std::vector<std::vector<CString>>(static_cast<size_t>(m_nColumns)));
    m_combo.assign(m_images.size(), std::vector<bool>(static_cast<size_t>(m_nColumns), false));
    m_eventRows.assign(m_images.size(), false);
    m_hiddenColumns.assign(static_cast<size_t>(m_nColumns), false);
    for (int c = 0; c < m_nColumns; ++c)
        m_hiddenColumns[static_cast<size_t>(c)] = rota.IsColumnHidden(c);
    for (int r = 1; r < rows; ++r) {
        m_eventRows[static_cast<size_t>(r)] = rota.HeadsEventMerge(r);
        for (int c = 1; c < m_nColumns; ++c) {
            const DutyRotaCell& cell = rota.Cell(r, c);
            m_combo[static_cast<size_t>(r)][static_cast<size_t>(c)] = cell.combo;
            // A locked cell keeps the options it had before nobody could take it: it offers nobody.
            if (cell.combo && !rota.IsReadOnly(r, c))
                m_options[static_cast<size_t>(r)][static_cast<size_t>(c)] = cell.options;
        }
    }
}

// A position outside the grid answers ExcludeNoImage, which lets ToggleCell refuse it without a
// range check of its own. SetImage has no such check, so its callers must know that the position
// is inside.
int CBrotherExcludeModel::GetImage(int row, int col) const
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= m_nColumns)
        return ExcludeNoImage;
    return m_images[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void CBrotherExcludeModel::SetImage(int row, int col, int image)
{
    m_images[static_cast<size_t>(row)][static_cast<size_t>(col)] = image;
}

CString CBrotherExcludeModel::GetCellText(int row, int col) const
{
    switch (GetImage(row, col)) {
    case ExcludeBox:
        return LoadText(105);
    case ExcludeTicked:
        return LoadText(104);
    default:
        return CString();
    }
}

bool CBrotherExcludeModel::IsEventRow(int row) const
{
    return row >= 0 && row < GetRowCount() && m_eventRows[static_cast<size_t>(row)];
}

bool CBrotherExcludeModel::IsHiddenColumn(int col) const
{
    return col >= 0 && col < m_nColumns && m_hiddenColumns[static_cast<size_t>(col)];
}

// Answers for the brother shown last, whose record m_pStored points at; the name passed in is not
// read.
bool CBrotherExcludeModel::StoredExcludes(const CString&, DWORD key) const
{
    return m_pStored && Holds(m_pStored->m_arrExcluded, key);
}

// Paints in two passes: first what the copied options offer, then the ticks on top. The ticks must
// come second, because an exclusion already applied has taken the name out of the cell's options,
// and the first pass leaves that cell blank.
void CBrotherExcludeModel::ShowBrother(const CString& name)
{
    m_strBrother = name;
    for (int r = 1; r < GetRowCount(); ++r) {
        for (int c = 1; c < m_nColumns; ++c) {
            int image = ExcludeNoImage;
            if (!IsEventRow(r) && m_combo[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
                const auto& options = m_options[static_cast<size_t>(r)][static_cast<size_t>(c)];
                image = std::any_of(options.begin(), options.end(),
                                    [&](const CString& option) { return option.CollateNoCase(name) == 0; })
                            ? ExcludeBox
                            : ExcludeBlank;
            }
            SetImage(r, c, image);
        }
    }
    m_pStored = nullptr;
    if (m_pStoredExclusions) {
        const auto found = m_pStoredExclusions->find(name);
        if (found != m_pStoredExclusions->end())
            m_pStored = &found->second;
    }
    // This makes an empty record even for a brother who is only looked at; Apply passes such
    // records over.
    m_pPending = &m_mapPendingExclusions[name];
    auto tick = [&](const std::vector<DWORD>& keys) {
        for (DWORD key : keys) {
            const int row = KeyRow(key);
            const int col = KeyHigh(key);
            // Keys of a damaged document that name no duty cell show nothing.
            if (row >= 1 && row < GetRowCount() && col >= 1 && col < m_nColumns && !IsEventRow(row))
                SetImage(row, col, ExcludeTicked);
        }
    };
    tick(m_pPending->m_arrExcluded);
    if (m_pStored)
        tick(m_pStored->m_arrExcluded);
    // A step carries no name and UndoStep works on m_pPending, so steps left from another brother
    // would change the wrong record.
    m_vecUndo.clear();
}

// Flips the image and records the smallest change to the pending record. A tick on a cell with no
// stored exclusion adds the key to m_arrExcluded, and unticking it takes the key out again, which
// leaves no change. With a stored exclusion, unticking adds the key to m_arrIncluded and ticking
// again only removes it.
bool CBrotherExcludeModel::ToggleCell(int row, int col, DWORD batch)
{
    const int image = GetImage(row, col);
    if (!m_pPending || (image != ExcludeBox && image != ExcludeTicked))
        return false;
    // The key takes the column first, the reverse of this method's arguments; KeyHigh gives the
    // column back and KeyRow the row.
    const DWORD key = MakeCellKey(col, row);
    ExclusionUndoStep step;
    step.nBatch = batch;
    step.dwKey = key;
    if (image == ExcludeBox) {
        SetImage(row, col, ExcludeTicked);
        step.bExcluded = 1;
        // bRemoved and bAdded are noted separately because UndoStep has to reverse exactly the
        // list changes made here, and either may not have happened.
        step.bRemoved = RemoveFirst(m_pPending->m_arrIncluded, key) ? 1 : 0;
        if (!StoredExcludes(m_strBrother, key)) {
            m_pPending->m_arrExcluded.push_back(key);
            step.bAdded = 1;
        }
    } else {
        SetImage(row, col, ExcludeBox);
        step.bExcluded = 0;
        step.bRemoved = RemoveFirst(m_pPending->m_arrExcluded, key) ? 1 : 0;
        if (StoredExcludes(m_strBrother, key)) {
            m_pPending->m_arrIncluded.push_back(key);
            step.bAdded = 1;
        }
    }
    m_vecUndo.push_back(step);
    return true;
}

int CBrotherExcludeModel::SetAllCells(int target, const std::function<bool(int, int)>& selected)
{
    int toggled = 0;
    for (int c = 1; c < m_nColumns; ++c) {
        if (IsHiddenColumn(c))
            continue;
        for (int r = 1; r < GetRowCount(); ++r) {
            // A cell that already shows the target is left out, since ToggleCell would flip it the
            // other way.
            const int image = GetImage(r, c);
            if ((image != ExcludeBox && image != ExcludeTicked) || image == target)
                continue;
            if (selected && !selected(r, c))
                continue;
            // The first cell really toggled opens the batch with 1 and the later ones get 2; Undo
            // looks for that 1 to find where the run began.
            if (ToggleCell(r, c, toggled == 0 ? 1 : 2))
                ++toggled;
        }
    }
    return toggled;
}

// The mirror of ToggleCell: the image goes back, a key that was removed is put back and a key that
// was added is taken out. m_pPending must be set, which Undo checks.
void CBrotherExcludeModel::UndoStep(const ExclusionUndoStep& step)
{
    const int row = KeyRow(step.dwKey);
    const int col = KeyHigh(step.dwKey);
    if (step.bExcluded) {
        SetImage(row, col, ExcludeBox);
        if (step.bRemoved)
            m_pPending->m_arrIncluded.push_back(step.dwKey);
        if (step.bAdded)
            RemoveFirst(m_pPending->m_arrExcluded, step.dwKey);
    } else {
        SetImage(row, col, ExcludeTicked);
        if (step.bRemoved)
            m_pPending->m_arrExcluded.push_back(step.dwKey);
        if (step.bAdded)
            RemoveFirst(m_pPending->m_arrIncluded, step.dwKey);
    }
}

std::optional<std::pair<int, int>> CBrotherExcludeModel::Undo()
{
    if (m_vecUndo.empty() || !m_pPending)
        return std::nullopt;
    // With batches 0, 1, 2, 2 the last step is a 2, so first moves from index 3 back to 1; steps 1
    // to 3 are undone and the single click at 0 stays. A last step of 0 or 1 is undone alone.
    size_t first = m_vecUndo.size() - 1;
    if (m_vecUndo.back().nBatch == 2) {
        while (first > 0 && m_vecUndo[first].nBatch != 1)
            --first;
    }
    std::optional<std::pair<int, int>> last;
    for (size_t i = first; i < m_vecUndo.size(); ++i) {
        UndoStep(m_vecUndo[i]);
        last = std::make_pair(KeyRow(m_vecUndo[i].dwKey), KeyHigh(m_vecUndo[i].dwKey));
    }
    m_vecUndo.erase(m_vecUndo.begin() + static_cast<std::ptrdiff_t>(first), m_vecUndo.end());
    return last;
}

// A name not in the brother list is ignored, and one that differs only in case is filed under the
// list's spelling. The images are not repainted here.
void CBrotherExcludeModel::AddSyncExclusion(const CString& name, int row, int col, const std::vector<CString>& brothers)
{
    const auto known = std::find_if(brothers.begin(), brothers.end(),
                                    [&](const CString& brother) { return brother.CompareNoCase(name) == 0; });
    if (known == brothers.end())
        return;
    const DWORD key = MakeCellKey(col, row);
    BrotherExclusionRecord& pending = m_mapPendingExclusions[*known];
    RemoveFirst(pending.m_arrIncluded, key);
    bool stored = false;
    // The stored map is searched by name because m_pStored belongs to the brother shown, who may
    // be another one.
    if (m_pStoredExclusions) {
        const auto found = m_pStoredExclusions->find(*known);
        stored = found != m_pStoredExclusions->end() && Holds(found->second.m_arrExcluded, key);
    }
    if (!stored && !Holds(pending.m_arrExcluded, key))
        pending.m_arrExcluded.push_back(key);
    // The brother shown may have been the one: his record moved nowhere, the map keeps it.
    if (!m_strBrother.IsEmpty())
        m_pPending = &m_mapPendingExclusions[m_strBrother];
}

// Works in a fixed order: the drop-down lists, then the cells the brother stands in, then the
// stored map. Returns FALSE-like early, with nothing touched, when no pending record holds a key.
bool CBrotherExcludeModel::Apply(CDutyRota& rota, BrotherExclusionMap& stored)
{
    bool changed = false;
    for (const auto& [name, record] : m_mapPendingExclusions)
        changed = changed || !record.m_arrExcluded.empty() || !record.m_arrIncluded.empty();
    if (!changed)
        return false;
    // ApplyBrotherExclusions erases keys on special event rows from the map it is given; the loops
    // below use this same copy, so those keys do not reach the stored exclusions either.
    BrotherExclusionMap pending = m_mapPendingExclusions;
    ApplyBrotherExclusions(rota, pending);
    // A brother now kept off a cell he already stands in leaves it; the emptied cells are marked
    // so that the user sees what is left to fill.
    std::vector<DWORD> vacated;
    for (const auto& [name, record] : pending) {
        for (DWORD key : record.m_arrExcluded) {
            const int row = KeyRow(key);
            const int col = KeyHigh(key);
            // A read-only cell keeps its text, and an empty cell is not counted as vacated.
            if (rota.IsValid(row, col) && !rota.IsReadOnly(row, col) && !rota.GetItemText(row, col).IsEmpty()
                && rota.GetItemText(row, col).CollateNoCase(name) == 0) {
                rota.SetItemText(row, col, CString());
                vacated.push_back(key);
            }
        }
    }
    MarkConflictCells(rota, vacated);
    for (const auto& [name, record] : pending) {
        if (record.m_arrExcluded.empty() && record.m_arrIncluded.empty())
            continue;
        BrotherExclusionRecord& target = stored[name];
        for (DWORD key : record.m_arrExcluded) {
            RemoveFirst(target.m_arrIncluded, key);
            if (!Holds(target.m_arrExcluded, key))
                target.m_arrExcluded.push_back(key);
        }
        for (DWORD key : record.m_arrIncluded) {
            // The loop removes every copy of the key, so that a duplicate in the stored record
            // cannot keep a lifted exclusion alive.
            while (RemoveFirst(target.m_arrExcluded, key)) {
            }
        }
        // The erase ends the life of target, so nothing may use it after this.
        if (target.m_arrExcluded.empty() && target.m_arrIncluded.empty())
            stored.erase(name);
    }
    // m_pPending points into the map cleared here, and m_pStored may point at a record just
    // erased, so both are reset; without m_pPending, ToggleCell and Undo do nothing.
    m_mapPendingExclusions.clear();
    m_pPending = nullptr;
    m_pStored = nullptr;
    m_vecUndo.clear();
    rota.SetModified();
    return true;
}
