#pragma once
// The Exclude Brothers dialog without a window: a copy of the rota's grid in which, for the brother
// shown, every duty cell that offers him has a box; ticking a box excludes him from that cell.
// The changes of one run collect in pending records (one per brother shown) with an undo history
// for the brother shown, and OK applies them to the rota's drop-down lists.
#include "rota/editor/core/BrotherExclusions.h"

#include "platform/afx/String.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CDutyRota;

struct ExclusionUndoStep
{
    DWORD nBatch = 0;  // 0 a single click; 1 the first step of a Check all / Uncheck all run, 2 later ones
    BYTE bExcluded = 0;
    BYTE bRemoved = 0;
    BYTE bAdded = 0;
    DWORD dwKey = 0;
};

// The images of a dialog cell.
inline constexpr int ExcludeNoImage = -1;
inline constexpr int ExcludeBlank = 0;  // the cell does not offer the brother
inline constexpr int ExcludeBox = 1;    // offered, not excluded ("No")
inline constexpr int ExcludeTicked = 2; // excluded ("Yes")

class CBrotherExcludeModel
{
public:
    // The rota's rows (its notes row left out) and columns; the stored exclusions may be null.
    void CopyRotaGrid(const CDutyRota& rota, const BrotherExclusionMap* stored);
    int GetRowCount() const { return static_cast<int>(m_images.size()); }
    int GetColumnCount() const { return m_nColumns; }
    int GetImage(int row, int col) const;
    // "Yes", "No" or empty for the duty cells.
    CString GetCellText(int row, int col) const;
    // A special event replacing the meeting: one merged cell, no boxes.
    bool IsEventRow(int row) const;
    bool IsHiddenColumn(int col) const;

    // Shows the brother: boxes where the rota offers him, ticks where he is excluded (pending or
    // stored); the undo history is emptied.
    void ShowBrother(const CString& name);
    const CString& GetBrother() const { return m_strBrother; }

    // Ticks or unticks a box; false for a cell without one.
    bool ToggleCell(int row, int col, DWORD batch);
    // Check all (target ExcludeTicked) or Uncheck all (ExcludeBox), column by column over the shown
    // columns, only the cells `selected` accepts when one is given. The number of cells toggled.
    int SetAllCells(int target, const std::function<bool(int row, int col)>& selected = {});
    bool CanUndo() const { return !m_vecUndo.empty(); }
    // Undoes the last step (a whole Check all run at once); the cell undone last, for the focus.
    std::optional<std::pair<int, int>> Undo();
    const std::vector<ExclusionUndoStep>& GetUndoSteps() const { return m_vecUndo; }

    // Excludes a name of the brother list from a cell without an undo step (synchronisation).
    void AddSyncExclusion(const CString& name, int row, int col, const std::vector<CString>& brothers);

    const BrotherExclusionMap& GetPending() const { return m_mapPendingExclusions; }
    // OK: the pending changes go to the rota's drop-down lists and into its stored exclusions, so
    // that a lifted exclusion stays lifted when the document is opened again. A cell that the
    // brother stands in and is now kept off is emptied and marked. True when anything changed (the
    // rota is then marked modified).
    bool Apply(CDutyRota& rota, BrotherExclusionMap& stored);

private:
    void SetImage(int row, int col, int image);
    void UndoStep(const ExclusionUndoStep& step);
    bool StoredExcludes(const CString& name, DWORD key) const;

    const BrotherExclusionMap* m_pStoredExclusions = nullptr;
    BrotherExclusionMap m_mapPendingExclusions;
    // The rota cells' options and looks, copied.
    std::vector<std::vector<int>> m_images;
    std::vector<std::vector<std::vector<CString>>> m_options;
    std::vector<std::vector<bool>> m_combo;
    std::vector<bool> m_eventRows;
    std::vector<bool> m_hiddenColumns;
    int m_nColumns = 0;
    CString m_strBrother;
    BrotherExclusionRecord* m_pPending = nullptr;
    const BrotherExclusionRecord* m_pStored = nullptr;
    std::vector<ExclusionUndoStep> m_vecUndo;
};
