#pragma once
// CDutyRota: the whole duty rota without a window. Rows are meeting dates (row 0 the headings,
// the last row the notes row when there is one), columns are duties; the meaning of a row and a
// column lives in the item data of a few cells, as the document stores them:
//   heading cell of column c      the column's assignment id
//   date cell (column 0) of a row the row's date key yyyymmdd
//   cell in the column of id 1    the row kind
// The editor window shows this model; the duty dialogs of the other editors use it alone.
//
// Every key that names a cell by its row or column (exclusions, brother exclusions, highlight,
// conflict and swap marks) is renumbered here when rows are inserted or deleted and when columns
// move, so that it keeps naming the same meeting and duty.
#include "rota/editor/core/BrotherExclusions.h"
#include "rota/editor/core/DutyRotaIds.h"

#include "events/SpecialEvent.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <vector>

class CDutyRota;

// Prepares a duty cell for the meeting of its date: the editor offers who may take the duty then.
class IDutyCellSetup
{
public:
    virtual ~IDutyCellSetup() = default;
    virtual void SetupCell(CDutyRota& rota, const COleDateTime& date, int kind, int row, int col,
                           const CString& name) const = 0;
    // Many cells follow until EndPass: answers may be kept meanwhile.
    virtual void BeginPass() const {}
    virtual void EndPass() const {}
};

struct DutyRotaCell
{
    CString text;
    DWORD data = 0;
    UINT state = 0;
    // A drop-down cell with the names that may take the duty.
    bool combo = false;
    std::vector<CString> options;
    DWORD background = RotaDefaultColour;
    // Why automatic assignment left the cell empty; cleared with the cell's marks or by a name.
    CString note;
};

// One assignment type of the rota: column 19 + i belongs to entry i of the rota's list.
struct DutyRotaAssignmentType
{
    int nId = 0;
    CString strDescription;
    CString strHeading;
    int bExcluded = 0;
    std::vector<CString> arrBrotherNames;
    std::vector<CString> arrCandidates1;
    std::vector<CString> arrCandidates2;
    int bIncludeWT = 1;
    int bIncludeTMS = 1;
    int bBuiltIn = 0;
    int nBuiltInIndex = 0;
    bool operator==(const DutyRotaAssignmentType&) const = default;
};

class CDutyRota
{
public:
    CDutyRota();

    // --- Document settings ---------------------------------------------------------------------
    int m_nReportMode = 0;  // 0 two meetings a week, 1 one weekly meeting
    CString m_strReportTitle;
    std::vector<CString> m_arrHeadings;  // ids 0 to 18, with their alignment marks
    std::vector<CString> m_arrSoundCandidates1, m_arrSoundCandidates2;
    std::vector<CString> m_arrPlatformCandidates1, m_arrPlatformCandidates2;
    std::vector<CString> m_arrMicrophoneCandidates1, m_arrMicrophoneCandidates2;
    std::vector<CString> m_arrAttendantCandidates1, m_arrAttendantCandidates2;
    std::vector<CString> m_arrCleaningCandidates1, m_arrCleaningCandidates2;
    std::vector<CString> m_arrSoundNames, m_arrPlatformNames, m_arrMicrophoneNames, m_arrAttendantNames,
        m_arrCleaningNames;
    std::vector<DutyRotaAssignmentType> m_arrAssignmentTypes;
    // The items of the highlight choice: the three fixed texts, then every name.
    std::vector<CString> m_arrHighlightItems;
    std::vector<CString> m_arrAllNames;
    int m_bExcludePlatformColumn = 0;
    int m_bExcludePlatformMikeColumn = 0;
    int m_bNoAttendants = 0;
    int m_nNumMikeUsers = 2;
    int m_nNumSoundUsers = 1;
    int m_nNumAttendantUsers = 1;
    int m_nNumCleanAssign = 0;
    // Automatic assignment: no name in two meetings running, Show Conflicts afterwards, ask for
    // the starting names first.
    int m_bAvoidBack2Back = 0;
    int m_bCheckForConflicts = 0;
    int m_bSelectNames = 0;
    // Weekdays, 1 = Sunday .. 7 = Saturday (COleDateTime::GetDayOfWeek).
    int m_nWeekendMeetingDay = 1;
    int m_nMidweekMeetingDay = 5;
    int m_nWeeklyMeetingDay = 1;
    int m_bUseCustomDate = 0;
    CString m_strCustomDateFormat;
    bool m_bShowNotes = true;
    bool m_bNotesRow = false;
    // The notes text a new notes row gets.
    CString m_strDefaultNotesText;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    std::map<int, CSpecialEvent> m_mapSpecialEvents;
    BrotherExclusionMap m_mapBrotherExclusions;
    std::vector<int> m_vecSortedColumns, m_vecPrintColumns, m_vecAssignStates, m_vecSyncColumns;
    // Excluded cells as assignment id << 16 | row.
    std::vector<DWORD> m_arrExclusions;
    // Cells marked for the highlighted name and by the conflict check, and the two swap cells,
    // as column << 16 | row (0xFFFFFFFF: no swap cell).
    std::vector<DWORD> m_arrHighlightCells;
    std::vector<DWORD> m_arrConflictCells;
    DWORD m_dwSwapFirst = 0xFFFFFFFF;
    DWORD m_dwSwapSecond = 0xFFFFFFFF;
    // Assignment id -> column, rebuilt from the heading row.
    std::map<int, int> m_mapAssignmentColumn;
    // Who a duty cell offers on its date (not owned). Without one a cell offers its duty's name list.
    const IDutyCellSetup* m_pCellSetup = nullptr;

    // --- The grid --------------------------------------------------------------------------------
    int GetRowCount() const { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const { return m_nColumns; }
    // Rows below the count keep their cells; new cells are empty.
    void SetRowCount(int rows);
    void SetColumnCount(int columns);
    // A new empty row before `before` (the row count appends); keys of later rows move down.
    int InsertRow(int before);
    // Keys of the row are dropped, those of later rows move up.
    void DeleteRow(int row);
    bool IsValid(int row, int col) const { return row >= 0 && col >= 0 && row < GetRowCount() && col < m_nColumns; }
    // Throws std::out_of_range outside the grid.
    DutyRotaCell& Cell(int row, int col);
    const DutyRotaCell& Cell(int row, int col) const;
    CString GetItemText(int row, int col) const;
    DWORD GetItemData(int row, int col) const;
    UINT GetItemState(int row, int col) const;
    // Setting text or data marks the cell and the rota modified.
    void SetItemText(int row, int col, const CString& text);
    void SetItemData(int row, int col, DWORD data);
    void SetItemState(int row, int col, UINT state);
    bool IsReadOnly(int row, int col) const { return (GetItemState(row, col) & RotaCellReadOnly) != 0; }

    // Hidden columns (width 0) stay in the grid and in the document.
    bool IsColumnHidden(int col) const;
    void SetColumnHidden(int col, bool hidden);

    // Merged rows: a special event replacing the meeting merges columns 1 to the last into
    // column 1; the notes row merges every column into column 0. -1: not merged.
    int GetMergeStart(int row) const;
    void MergeRow(int row, int firstCol);
    void UnmergeRow(int row);
    // The row's cell in column 1 heads a merge (a special event replacing the meeting).
    bool HeadsEventMerge(int row) const { return GetMergeStart(row) == 1 && m_nColumns > 2; }
    // The cell belongs to a merge of two or more cells.
    bool IsMergedCell(int row, int col) const;

    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified = true) { m_bModified = modified; }
    // Clears the rota's flag and every cell's modified state.
    void ClearModified();

    // --- Accessors -------------------------------------------------------------------------------
    // The column of an assignment id; std::out_of_range when the rota has none.
    int ColumnOf(int assignmentId) const;
    int FindColumn(int assignmentId) const;  // -1 when none
    int GetColumnAssignment(int col) const;
    int GetRowKind(int row) const;
    void SetRowKind(int row, int kind);
    COleDateTime GetRowDate(int row) const;
    int GetRowDateKey(int row) const;
    // Text, key and date-cell look of column 0.
    void SetRowDate(int row, const COleDateTime& date);
    CString FormatRowDate(const COleDateTime& date) const;
    // The heading text without its alignment marks; the marks give the alignment.
    void SetColumnHeading(int col, const CString& text);
    // 0 left, 1 right (">"), 2 centred ("=") by the heading's first mark.
    int GetColumnAlignment(int col) const;
    void BuildAssignmentColumnMap();
    // Rows 1 to this one less are data rows (the notes row excluded).
    int GetDataRowEnd() const { return GetRowCount() - (m_bNotesRow && GetRowCount() > 1 ? 1 : 0); }
    bool IsNotesRow(int row) const { return m_bNotesRow && row == GetRowCount() - 1 && row > 0; }

    // --- Cells -----------------------------------------------------------------------------------
    // A drop-down cell with exactly these options; the text only when not empty.
    void SetCellCombo(int row, int col, const std::vector<CString>& options, const CString& text);
    void SetCellCombo(int row, int col, std::vector<CString>&& options, const CString& text);
    // A drop-down cell offering the names who may take the column's duty at the row's meeting
    // (read-only when nobody may).
    void FillAssignmentCell(const COleDateTime& date, int kind, int row, int col, const CString& text);
    // Every duty cell of the data rows offers its duty's names again; texts stay.
    void RefreshAssignmentCells();
    // The cells locked because nobody could take them (neither excluded nor of a special event
    // replacing the meeting) ask for their names again and open when they get some; texts stay,
    // and the brothers' exclusions are applied again.
    void RefreshLockedCells();
    // The names the column's duty offers.
    const std::vector<CString>* NamesOfAssignment(int assignmentId) const;

    // --- Rows ------------------------------------------------------------------------------------
    // The kind a new row of this date gets.
    int MeetingKindOf(const COleDateTime& date) const;
    // One merged, centred cell from column 1 with the text; the date cell becomes read-only.
    void MergeSpecialEventRow(int row, int kind, const CString& text);
    // Appends the notes row (the default notes text when text is empty).
    void AddNotesRow(const CString& text);
    CString GetNotesText() const;
    void SetNotesText(const CString& text);
    void RemoveNotesRow();

    // The headings and the rows of a new schedule from m_dtStart to m_dtEnd, with the columns
    // the settings switch off hidden and, with m_bShowNotes, the notes row. Not modified after.
    void BuildNewSchedule();
    void HideUnusedColumns(int firstColumn, int count, int used);
    void HideExcludedColumns();

    void InitMeetingRow(int row, const COleDateTime& date, const std::vector<int>& excludedColumns);
    int FindOrInsertDateRow(const COleDateTime& date);
    // Insert Meeting: the date and, with recurrence, every seventh day up to the schedule's end;
    // dates already in the schedule are skipped. Returns the first inserted row, or -1.
    int InsertMeetings(const COleDateTime& date, bool recurrence, const std::vector<int>& excludedColumns);
    void DeleteMeeting(int row);
    // The date keys of every row from 1 (the notes row gives 0).
    std::vector<LONGLONG> GetExistingDateKeys() const;

    // --- Special events --------------------------------------------------------------------------
    // Set Special Event: kind 5 (merged, the description shown) when it replaces the meeting,
    // else kind 7; the row's date is read-only afterwards and the event is kept by date key.
    void SetSpecialEvent(int row, const CSpecialEvent& event, bool replacesMeeting);
    // Remove Special Event: the row becomes a meeting of its weekday again, and every duty cell of
    // it offers again who may take the duty at that meeting.
    void RemoveSpecialEvent(int row);

    // --- Exclusions ------------------------------------------------------------------------------
    bool IsDateExcluded(int row, int col) const;
    void RemoveExclusion(int row, int col);

    // --- Marks -----------------------------------------------------------------------------------
    // Paints every cell from row and column 1 whose text is exactly the name (rows of a special
    // event replacing the meeting left out) and appends its key; the number of cells marked.
    int MarkCellsWithName(const CString& name, std::vector<DWORD>& cells);
    // The marked cells get the default background again; the list is emptied.
    void ClearCellMarks(std::vector<DWORD>& cells);
    // The cell leaves the highlight and conflict marks and loses the note of an automatic
    // assignment that left it empty; a swap pick keeps its colour.
    void DropCellMarks(int row, int col);
    // Conflict marks on names that no other cell of their row holds any more go; marks on empty
    // cells (nobody could take them) stay.
    void DropSettledConflictMarks();

    // --- Columns ---------------------------------------------------------------------------------
    // The heading text of every column, in column order.
    std::vector<CString> BuildColumnHeadingList() const;
    // Puts the duty columns into the order of m_vecSortedColumns (ids the rota lacks are passed
    // over, columns the list lacks follow in their order); every key follows its column.
    void ApplyColumnOrder();

private:
    void ShiftRowKeys(int row, int delta);
    static void ShiftCellKeys(std::vector<DWORD>& keys, int row, int delta);

    std::vector<std::vector<DutyRotaCell>> m_cells;
    std::vector<int> m_rowMerge;
    std::vector<bool> m_hiddenColumns;
    std::vector<int> m_columnAlignment;
    int m_nColumns = 0;
    bool m_bModified = false;
};

// The assignment type an id names: 19 + index; null for a built-in id or one the list lacks.
const DutyRotaAssignmentType* AssignmentTypeOf(const CDutyRota& rota, int assignmentId);
