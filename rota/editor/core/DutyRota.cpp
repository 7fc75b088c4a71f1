/*
 * Keeps the rota as a grid of cells in which the data beside the text carries the meaning: in row
 * 0 the duty number of the column, in column 0 the date key of the row, and in the first sound
 * column the kind of the row. BuildNewSchedule lays out the columns, the duty-to-column map and
 * the dated rows, and the insert, event and notes methods then edit them. Marks, swap picks and
 * exclusions are packed keys with the row in the low word, so row changes must go through
 * InsertRow and DeleteRow, which shift them. Names come from the cell set-up object when there is
 * one, otherwise from the rota's own lists.
 */
#include "rota/editor/core/DutyRota.h"

#include "rota/editor/core/CellCommands.h"

#include "services/DateFormats.h"
#include "services/WeekHelpers.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

CDutyRota::CDutyRota()
{
    // Both ends carry the current time of day as well as the date; code that compares days
    // rebuilds them from year, month and day first.
    m_dtStart = COleDateTime::GetCurrentTime();
    m_dtEnd = m_dtStart;
}

// --- Grid ----------------------------------------------------------------------------------------

void CDutyRota::SetRowCount(int rows)
{
    // An out-of-range count is clamped, not refused. Rows that stay keep their cells, and new ones
    // start unmerged (-1). Keys that name rows are not shifted here, which is the work of
    // InsertRow and DeleteRow.
    rows = std::clamp(rows, 0, RotaMaxRows);
    m_cells.resize(static_cast<size_t>(rows), std::vector<DutyRotaCell>(static_cast<size_t>(m_nColumns)));
    m_rowMerge.resize(static_cast<size_t>(rows), -1);
}

void CDutyRota::SetColumnCount(int columns)
{
    m_nColumns = std::clamp(columns, 0, RotaMaxColumns);
    for (auto& row : m_cells)
        row.resize(static_cast<size_t>(m_nColumns));
    m_hiddenColumns.resize(static_cast<size_t>(m_nColumns), false);
    // A merge runs to the last column and must cover at least two cells. With 5 columns left, a
    // merge starting at 3 stays and one starting at 4 is dropped.
    for (int& merge : m_rowMerge) {
        if (merge >= m_nColumns - 1)
            merge = -1;
    }
}

// Throws std::length_error when the grid is full. The position is clamped, so passing the row
// count appends, and the returned index is the one really used.
int CDutyRota::InsertRow(int before)
{
    if (GetRowCount() >= RotaMaxRows)
        throw std::length_error("duty rota row limit");
    before = std::clamp(before, 0, GetRowCount());
    m_cells.insert(m_cells.begin() + before, std::vector<DutyRotaCell>(static_cast<size_t>(m_nColumns)));
    m_rowMerge.insert(m_rowMerge.begin() + before, -1);
    // Cells, merges and keys must move together, or marks and exclusions would point at the
    // neighbouring row.
    ShiftRowKeys(before, +1);
    m_bModified = true;
    return before;
}

// A row outside the grid is ignored. Keys of the deleted row are dropped and those of the rows
// below move up by one.
void CDutyRota::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_cells.erase(m_cells.begin() + row);
    m_rowMerge.erase(m_rowMerge.begin() + row);
    ShiftRowKeys(row, -1);
    m_bModified = true;
}

// Moves the row part of packed keys and keeps the high word, be it a column or a duty number.
// Inserting at row 3 turns a key of row 3 into row 4; deleting row 3 removes its keys and turns
// row 5 into row 4.
void CDutyRota::ShiftCellKeys(std::vector<DWORD>& keys, int row, int delta)
{
    for (auto it = keys.begin(); it != keys.end();) {
        const int keyRow = KeyRow(*it);
        if (delta < 0 && keyRow == row) {
            // erase returns the next key, so the loop must not advance as well.
            it = keys.erase(it);
            continue;
        }
        if (keyRow >= row && !(delta < 0 && keyRow == row))
            *it = (*it & 0xFFFF0000u) | static_cast<DWORD>((keyRow + delta) & 0xFFFF);
        ++it;
    }
}

// Any further list of keys that contain a row has to be shifted here too, or it goes stale with
// the next inserted or deleted row.
void CDutyRota::ShiftRowKeys(int row, int delta)
{
    ShiftCellKeys(m_arrExclusions, row, delta);
    ShiftCellKeys(m_arrHighlightCells, row, delta);
    ShiftCellKeys(m_arrConflictCells, row, delta);
    for (auto& [name, record] : m_mapBrotherExclusions) {
        ShiftCellKeys(record.m_arrExcluded, row, delta);
        ShiftCellKeys(record.m_arrIncluded, row, delta);
    }
    for (DWORD* swap : {&m_dwSwapFirst, &m_dwSwapSecond}) {
        // 0xFFFFFFFF means no pick. Shifting it by +1 would wrap its row half to 0 and leave
        // 0xFFFF0000, which would pass for a real pick.
        if (*swap == 0xFFFFFFFF)
            continue;
        // A list of one reuses the deletion rule: if it comes back empty, the picked row is gone
        // and the pick is reset.
        std::vector<DWORD> one{*swap};
        ShiftCellKeys(one, row, delta);
        *swap = one.empty() ? 0xFFFFFFFF : one.front();
    }
}

// Throws std::out_of_range for a position outside the grid, so writers built on it fail loudly,
// while GetItemText, GetItemData and GetItemState answer with an empty text or 0.
DutyRotaCell& CDutyRota::Cell(int row, int col)
{
    if (!IsValid(row, col))
        throw std::out_of_range("duty rota cell");
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

const DutyRotaCell& CDutyRota::Cell(int row, int col) const
{
    if (!IsValid(row, col))
        throw std::out_of_range("duty rota cell");
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

CString CDutyRota::GetItemText(int row, int col) const { return IsValid(row, col) ? Cell(row, col).text : CString(); }

DWORD CDutyRota::GetItemData(int row, int col) const { return IsValid(row, col) ? Cell(row, col).data : 0; }

UINT CDutyRota::GetItemState(int row, int col) const { return IsValid(row, col) ? Cell(row, col).state : 0; }

void CDutyRota::SetItemText(int row, int col, const CString& text)
{
    DutyRotaCell& cell = Cell(row, col);
    cell.text = text;
    // A name in a cell automatic assignment left empty: it is not left empty any more.
    if (!text.IsEmpty() && !cell.note.IsEmpty())
        DropCellMarks(row, col);
    // The cell counts as modified even when the new text equals the old one.
    cell.state |= RotaCellModified;
    m_bModified = true;
}

void CDutyRota::SetItemData(int row, int col, DWORD data)
{
    DutyRotaCell& cell = Cell(row, col);
    cell.data = data;
    cell.state |= RotaCellModified;
    m_bModified = true;
}

// Replaces the whole set of state bits, so callers that change one bit must combine it with the
// old state. Leaving out the modified bit does not reset the rota's own modified flag;
// ClearModified does that.
void CDutyRota::SetItemState(int row, int col, UINT state)
{
    Cell(row, col).state = state;
    if (state & RotaCellModified)
        m_bModified = true;
}

bool CDutyRota::IsColumnHidden(int col) const
{
    return col >= 0 && col < m_nColumns && m_hiddenColumns[static_cast<size_t>(col)];
}

void CDutyRota::SetColumnHidden(int col, bool hidden)
{
    if (col >= 0 && col < m_nColumns)
        m_hiddenColumns[static_cast<size_t>(col)] = hidden;
}

// Returns the column where the merge of the row starts, or -1 for an unmerged or nonexistent row.
int CDutyRota::GetMergeStart(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rowMerge[static_cast<size_t>(row)] : -1;
}

// A start at the last column is refused because the merge would cover a single cell;
// SetColumnCount keeps the same rule when columns go.
void CDutyRota::MergeRow(int row, int firstCol)
{
    if (row >= 0 && row < GetRowCount() && firstCol >= 0 && firstCol < m_nColumns - 1)
        m_rowMerge[static_cast<size_t>(row)] = firstCol;
}

void CDutyRota::UnmergeRow(int row)
{
    if (row >= 0 && row < GetRowCount())
        m_rowMerge[static_cast<size_t>(row)] = -1;
}

// True for the cell that heads the merge as well as for those it covers.
bool CDutyRota::IsMergedCell(int row, int col) const
{
    const int first = GetMergeStart(row);
    return first >= 0 && col >= first && col < m_nColumns;
}

void CDutyRota::ClearModified()
{
    for (auto& row : m_cells) {
        for (DutyRotaCell& cell : row)
            cell.state &= ~RotaCellModified;
    }
    m_bModified = false;
}

// --- Accessors -------------------------------------------------------------------------------------

int CDutyRota::FindColumn(int assignmentId) const
{
    // Relies on the map made by BuildAssignmentColumnMap, so it is out of date after columns move
    // until that runs again.
    const auto it = m_mapAssignmentColumn.find(assignmentId);
    return it == m_mapAssignmentColumn.end() ? -1 : it->second;
}

// For callers that cannot go on without the column: throws where FindColumn would return -1.
int CDutyRota::ColumnOf(int assignmentId) const
{
    const int col = FindColumn(assignmentId);
    if (col < 0)
        throw std::out_of_range("duty rota assignment without a column");
    return col;
}

// Reads the duty number from the heading row, so it follows a column that has been moved. Without
// a heading row or outside the grid it gives 0, the same number BuildNewSchedule gives column 0.
int CDutyRota::GetColumnAssignment(int col) const
{
    return GetRowCount() > 0 && col >= 0 && col < m_nColumns ? static_cast<int>(Cell(0, col).data) : 0;
}

// The kind sits in the data of the first sound column, wherever that column now stands, and is 0
// when the rota has none. Row 0 holds duty numbers there, so the answer means something only for
// rows below the heading.
int CDutyRota::GetRowKind(int row) const
{
    const int col = FindColumn(AssignSound1);
    return col >= 0 && IsValid(row, col) ? static_cast<int>(Cell(row, col).data) : 0;
}

// Throws through ColumnOf when there is no first sound column; AddNotesRow therefore checks for it
// first.
void CDutyRota::SetRowKind(int row, int kind) { SetItemData(row, ColumnOf(AssignSound1), static_cast<DWORD>(kind)); }

int CDutyRota::GetRowDateKey(int row) const { return IsValid(row, 0) ? static_cast<int>(Cell(row, 0).data) : 0; }

COleDateTime CDutyRota::GetRowDate(int row) const { return KeyToDate(GetRowDateKey(row)); }

CString CDutyRota::FormatRowDate(const COleDateTime& date) const
{
    // The custom format needs both the switch and a non-empty pattern; otherwise the system's own
    // date format is used.
    if (m_bUseCustomDate && !m_strCustomDateFormat.IsEmpty())
        return FormatDateForLanguage(date, m_strCustomDateFormat);
    return date.Format(VAR_DATEVALUEONLY);
}

// Writes the date twice: as text for display and as a key for searching and ordering. Changing the
// date format therefore never affects which row is found.
void CDutyRota::SetRowDate(int row, const COleDateTime& date)
{
    const int col = ColumnOf(AssignDate);
    SetItemText(row, col, FormatRowDate(date));
    SetItemData(row, col, static_cast<DWORD>(DateToKey(date)));
}

void CDutyRota::SetColumnHeading(int col, const CString& text)
{
    int first = 0;
    // All leading marks are cut from the shown text, but the first one alone decides the
    // alignment: ">=Sound" shows "Sound" with alignment 1.
    while (first < text.GetLength() && (text[first] == u'<' || text[first] == u'>' || text[first] == u'='))
        ++first;
    // Cell throws for a column outside the grid, which also protects the unchecked index into the
    // alignments below.
    Cell(0, col).text = text.Mid(first);
    m_bModified = true;
    if (static_cast<int>(m_columnAlignment.size()) < m_nColumns)
        m_columnAlignment.resize(static_cast<size_t>(m_nColumns), 0);
    m_columnAlignment[static_cast<size_t>(col)] =
        text.IsEmpty() ? 0 : (text[0] == u'>' ? 1 : (text[0] == u'=' ? 2 : 0));
}

int CDutyRota::GetColumnAlignment(int col) const
{
    return col >= 0 && col < static_cast<int>(m_columnAlignment.size()) ? m_columnAlignment[static_cast<size_t>(col)] : 0;
}

// Must run after the heading data is set or columns have moved. emplace keeps the first entry, so
// if two columns carried the same duty number the leftmost would be found.
void CDutyRota::BuildAssignmentColumnMap()
{
    m_mapAssignmentColumn.clear();
    for (int c = 0; c < m_nColumns; ++c)
        m_mapAssignmentColumn.emplace(GetColumnAssignment(c), c);
}

// --- Cells -----------------------------------------------------------------------------------------

void CDutyRota::SetCellCombo(int row, int col, const std::vector<CString>& options, const CString& text)
{
    SetCellCombo(row, col, std::vector<CString>(options), text);
}

void CDutyRota::SetCellCombo(int row, int col, std::vector<CString>&& options, const CString& text)
{
    DutyRotaCell& cell = Cell(row, col);
    cell.combo = true;
    cell.options = std::move(options);
    // An empty text leaves the present one in place, so a new list can be given without losing the
    // name. Emptying a cell takes SetItemText.
    if (!text.IsEmpty())
        cell.text = text;
    // A cell that nobody could take before is open again once it has names; an excluded one stays
    // locked.
    if (row > 0 && !IsDateExcluded(row, col))
        cell.state &= ~static_cast<UINT>(RotaCellReadOnly);
}

// The tests rely on the numeric order of the duty constants: sound, platform, platform microphone
// and microphones, attendants, cleaning, then custom types. The pointer leads into the rota's own
// lists and must not outlive a change to them; null means the number belongs to no group.
const std::vector<CString>* CDutyRota::NamesOfAssignment(int id) const
{
    if (id >= AssignSound1 && id < AssignPlatform)
        return &m_arrSoundNames;
    if (id == AssignPlatform)
        return &m_arrPlatformNames;
    if (id >= AssignPlatformMike && id < AssignAttendant1)
        return &m_arrMicrophoneNames;
    if (id >= AssignAttendant1 && id < AssignCleaning1)
        return &m_arrAttendantNames;
    if (id >= AssignCleaning1 && id < AssignCustomBase)
        return &m_arrCleaningNames;
    if (const DutyRotaAssignmentType* type = AssignmentTypeOf(*this, id))
        return &type->arrBrotherNames;
    return nullptr;
}

void CDutyRota::FillAssignmentCell(const COleDateTime& date, int kind, int row, int col, const CString& text)
{
    // A set-up object takes over completely; the date and the kind matter to it alone, as the
    // fallback list depends just on the duty.
    if (m_pCellSetup) {
        m_pCellSetup->SetupCell(*this, date, kind, row, col, text);
        return;
    }
    const std::vector<CString>* names = NamesOfAssignment(GetColumnAssignment(col));
    SetCellCombo(row, col, names ? *names : std::vector<CString>(), text);
}

namespace {

// Many cells at once: the set-up may keep its answers for the pass.
class CellSetupPass
{
public:
    // Opens the pass and closes it in the destructor, so EndPass is called even when filling a
    // cell throws. A null set-up makes both steps do nothing.
    explicit CellSetupPass(const IDutyCellSetup* setup) : m_setup(setup)
    {
        if (m_setup)
            m_setup->BeginPass();
    }
    ~CellSetupPass()
    {
        if (m_setup)
            m_setup->EndPass();
    }
    // A copy would call EndPass a second time for the same pass.
    CellSetupPass(const CellSetupPass&) = delete;
    CellSetupPass& operator=(const CellSetupPass&) = delete;

private:
    const IDutyCellSetup* m_setup;
};

}  // namespace

void CDutyRota::RefreshAssignmentCells()
{
    CellSetupPass pass(m_pCellSetup);
    const int end = GetDataRowEnd();
    for (int r = 1; r < end; ++r) {
        const COleDateTime date = GetRowDate(r);
        const int kind = GetRowKind(r);
        for (int c = 1; c < m_nColumns; ++c) {
            const DutyRotaCell& cell = Cell(r, c);
            // Merged cells show an event or the notes, and an excluded cell has to stay locked, so
            // neither gets a new list.
            if (IsMergedCell(r, c) || IsDateExcluded(r, c))
                continue;
            // Without a set-up object, a cell that has no list yet stays as it is; with one, each
            // remaining cell is asked about. The present text is handed on so the name survives.
            if (cell.combo || m_pCellSetup)
                FillAssignmentCell(date, kind, r, c, cell.text);
        }
    }
    // New lists hold every name again: the brothers' exclusions take theirs out once more.
    ApplyBrotherExclusions(*this, m_mapBrotherExclusions);
    // A cell picked for a swap may be locked now.
    DropLockedSwapPicks(*this);
}

// Asks the set-up object again about cells that are read-only though neither excluded nor merged.
// Open cells are passed over, which makes this narrower than RefreshAssignmentCells.
void CDutyRota::RefreshLockedCells()
{
    if (!m_pCellSetup)
        return;
    {
        CellSetupPass pass(m_pCellSetup);
        for (int r = 1; r < GetDataRowEnd(); ++r) {
            const int kind = GetRowKind(r);
            if (kind == RowSpecialEvent || HeadsEventMerge(r))
                continue;
            const COleDateTime date = GetRowDate(r);
            for (int c = 1; c < m_nColumns; ++c) {
                if (!IsReadOnly(r, c) || IsMergedCell(r, c) || IsDateExcluded(r, c))
                    continue;
                FillAssignmentCell(date, kind, r, c, Cell(r, c).text);
            }
        }
    }
    // The brothers' exclusions hold for the lists just made too.
    ApplyBrotherExclusions(*this, m_mapBrotherExclusions);
}

// --- Rows ------------------------------------------------------------------------------------------

int CDutyRota::MeetingKindOf(const COleDateTime& date) const
{
    // Works out the kind from the weekday alone. In mode 0 the weekend day is tested first and
    // wins if both days are the same. Any other day still gets RowOtherMeeting, unlike
    // BuildNewSchedule, which skips such days.
    const int day = date.GetDayOfWeek();
    if (m_nReportMode == 0) {
        if (day == m_nWeekendMeetingDay)
            return RowWeekendMeeting;
        if (day == m_nMidweekMeetingDay)
            return RowMidweekMeeting;
        return RowOtherMeeting;
    }
    if (m_nReportMode == 1 && day == m_nWeeklyMeetingDay)
        return RowWeeklyMeeting;
    return RowOtherMeeting;
}

void CDutyRota::MergeSpecialEventRow(int row, int kind, const CString& text)
{
    if (m_nColumns < 2)
        return;
    MergeRow(row, 1);
    DutyRotaCell& cell = Cell(row, 1);
    // The head cell now shows the event text, so it loses its list of names. The cells under the
    // merge keep their contents until RemoveSpecialEvent empties them.
    cell.combo = false;
    cell.options.clear();
    cell.background = RotaDefaultColour;
    SetItemText(row, 1, text);
    SetRowKind(row, kind);
    Cell(row, 0).state |= RotaCellReadOnly;
}

void CDutyRota::AddNotesRow(const CString& text)
{
    if (m_nColumns < 1)
        return;
    // InsertRow throws when the grid is full; BuildNewSchedule stops one row short of the limit to
    // leave room for this row.
    const int row = InsertRow(GetRowCount());
    // A merge from column 0 spans the whole width and tells the notes row from an event row, whose
    // merge starts at 1.
    if (m_nColumns > 1)
        MergeRow(row, 0);
    SetItemText(row, 0, text.IsEmpty() ? m_strDefaultNotesText : text);
    Cell(row, 0).state |= RotaCellReadOnly;
    // SetRowKind would throw without the first sound column.
    if (FindColumn(AssignSound1) >= 0)
        SetRowKind(row, RowNotes);
    m_bNotesRow = true;
}

CString CDutyRota::GetNotesText() const
{
    // The notes are taken from the last row, so nothing may be appended behind it. The count test
    // keeps the heading row from being read as notes.
    return m_bNotesRow && GetRowCount() > 1 ? GetItemText(GetRowCount() - 1, 0) : CString();
}

void CDutyRota::SetNotesText(const CString& text)
{
    if (m_bNotesRow && GetRowCount() > 1)
        SetItemText(GetRowCount() - 1, 0, text);
}

void CDutyRota::RemoveNotesRow()
{
    if (!m_bNotesRow || GetRowCount() < 2)
        return;
    DeleteRow(GetRowCount() - 1);
    m_bNotesRow = false;
}

// Hides the tail of a block of columns: first column 7, count 6 and 4 used hides 11 and 12. A
// negative number used counts as 0 and hides the whole block. Nothing is shown again here.
void CDutyRota::HideUnusedColumns(int firstColumn, int count, int used)
{
    for (int i = std::max(used, 0); i < count; ++i)
        SetColumnHidden(firstColumn + i, true);
}

// Works with fixed column numbers, which match the duties while each column still stands at its
// own duty number, as BuildNewSchedule leaves them. After ApplyColumnOrder the same numbers may
// belong to other duties.
void CDutyRota::HideExcludedColumns()
{
    if (m_bExcludePlatformColumn && m_nColumns >= 6)
        SetColumnHidden(5, true);
    if (m_bExcludePlatformMikeColumn && m_nColumns >= 7)
        SetColumnHidden(6, true);
    HideUnusedColumns(1, 4, m_nNumSoundUsers);
    HideUnusedColumns(7, 6, m_nNumMikeUsers);
    HideUnusedColumns(13, 4, m_nNumAttendantUsers);
    HideUnusedColumns(17, 2, m_nNumCleanAssign);
    for (size_t i = 0; i < m_arrAssignmentTypes.size(); ++i) {
        if (m_arrAssignmentTypes[i].bExcluded)
            SetColumnHidden(AssignCustomBase + static_cast<int>(i), true);
    }
}

void CDutyRota::BuildNewSchedule()
{
    CellSetupPass pass(m_pCellSetup);
    // Clearing the rows before the column count lets SetColumnCount and SetRowCount build fresh
    // cells, with no hidden flags or alignments left from the former layout.
    m_cells.clear();
    m_rowMerge.clear();
    m_hiddenColumns.clear();
    m_columnAlignment.clear();
    m_bNotesRow = false;
    m_nColumns = 0;
    SetColumnCount(AssignCustomBase + static_cast<int>(m_arrAssignmentTypes.size()));
    SetRowCount(1);
    for (int c = 0; c < m_nColumns; ++c) {
        if (c < AssignCustomBase)
            SetColumnHeading(c, c < static_cast<int>(m_arrHeadings.size()) ? m_arrHeadings[static_cast<size_t>(c)] : CString());
        else
            SetColumnHeading(c, m_arrAssignmentTypes[static_cast<size_t>(c - AssignCustomBase)].strHeading);
        // Column number and duty number are equal at this point; from here on the heading data is
        // what identifies the column.
        SetItemData(0, c, static_cast<DWORD>(c));
    }
    // Has to come before the first dated row, since SetRowDate and SetRowKind look up their
    // columns in this map and throw if they are missing.
    BuildAssignmentColumnMap();

    if (m_dtStart.GetStatus() == COleDateTime::valid && m_dtEnd.GetStatus() == COleDateTime::valid) {
        // Whole days are compared. With a start at 18:00 and an end at 09:00, stepping by full
        // days would otherwise miss the last day.
        COleDateTime day;
        day.SetDate(m_dtStart.GetYear(), m_dtStart.GetMonth(), m_dtStart.GetDay());
        COleDateTime last;
        last.SetDate(m_dtEnd.GetYear(), m_dtEnd.GetMonth(), m_dtEnd.GetDay());
        // Stops one row below the limit, which keeps a place for the notes row.
        for (; day <= last && GetRowCount() < RotaMaxRows - 1; day += COleDateTimeSpan(1, 0, 0, 0)) {
            const int weekday = day.GetDayOfWeek();
            int kind = RowNone;
            if (m_nReportMode == 0)
                kind = weekday == m_nWeekendMeetingDay ? RowWeekendMeeting
                                                       : (weekday == m_nMidweekMeetingDay ? RowMidweekMeeting : RowNone);
            else if (m_nReportMode == 1)
                kind = weekday == m_nWeeklyMeetingDay ? RowWeeklyMeeting : RowNone;
            // Days without a meeting get no row; in a report mode other than 0 or 1 that is each
            // day, leaving just the heading.
            if (kind == RowNone)
                continue;
            const int row = GetRowCount();
            SetRowCount(row + 1);
            SetRowDate(row, day);
            SetRowKind(row, kind);
            for (int c = 1; c < m_nColumns; ++c)
                FillAssignmentCell(day, kind, row, c, CString());
        }
    }
    HideExcludedColumns();
    if (m_bShowNotes)
        AddNotesRow(CString());
}

// Fills a row that already exists. excludedColumns holds grid columns, whereas the exclusion
// recorded for each is keyed by duty number and row.
void CDutyRota::InitMeetingRow(int row, const COleDateTime& date, const std::vector<int>& excludedColumns)
{
    SetRowDate(row, date);
    const int kind = MeetingKindOf(date);
    SetRowKind(row, kind);
    for (int c = 1; c < m_nColumns; ++c) {
        if (std::find(excludedColumns.begin(), excludedColumns.end(), c) != excludedColumns.end()) {
            // A duty the meeting does not need is an exclusion like any other: it stays locked
            // when the names are asked for again, and Include brings it back.
            Cell(row, c).state |= RotaCellReadOnly;
            const DWORD key = MakeExclusionKey(GetColumnAssignment(c), row);
            // One entry per key is enough, so a second one is not added.
            if (std::find(m_arrExclusions.begin(), m_arrExclusions.end(), key) == m_arrExclusions.end())
                m_arrExclusions.push_back(key);
        } else
            FillAssignmentCell(date, kind, row, c, CString());
    }
}

// Returns the row of the date, adding it if needed, and relies on rows being in ascending key
// order. With keys 100 and 107 in rows 1 and 2, key 103 is inserted as row 2 and 107 moves to row
// 3. InsertRow throws if the grid is full.
int CDutyRota::FindOrInsertDateRow(const COleDateTime& date)
{
    const int key = DateToKey(date);
    const int last = GetDataRowEnd();
    for (int r = 1; r < last; ++r) {
        const int rowKey = GetRowDateKey(r);
        if (key < rowKey) {
            InsertRow(r);
            InitMeetingRow(r, date, {});
            return r;
        }
        if (key == rowKey)
            return r;
    }
    InsertRow(last);
    InitMeetingRow(last, date, {});
    return last;
}

std::vector<LONGLONG> CDutyRota::GetExistingDateKeys() const
{
    std::vector<LONGLONG> keys;
    if (GetRowCount() < 2)
        return keys;
    for (int r = 1; r < GetRowCount(); ++r)
        keys.push_back(static_cast<LONGLONG>(GetItemData(r, 0)));
    return keys;
}

// Inserts the date and, with recurrence, the same weekday each week up to the end of the rota.
// Returns the row of the first meeting added, or -1 if the date is invalid or nothing was added.
int CDutyRota::InsertMeetings(const COleDateTime& date, bool recurrence, const std::vector<int>& excludedColumns)
{
    COleDateTime day;
    day.SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
    if (day.GetStatus() != COleDateTime::valid)
        return -1;
    COleDateTime end;
    if (m_dtEnd.GetStatus() == COleDateTime::valid)
        end.SetDate(m_dtEnd.GetYear(), m_dtEnd.GetMonth(), m_dtEnd.GetDay());
    int first = -1;
    // The given date is tried even when it lies after the end of the rota; the end is tested for
    // the following weeks only.
    for (bool firstDate = true; firstDate || (recurrence && end.GetStatus() == COleDateTime::valid && day <= end);
         day += COleDateTimeSpan(7, 0, 0, 0)) {
        firstDate = false;
        // Checked ahead of InsertRow so that a full grid ends the series quietly and the meetings
        // already added stay.
        if (GetRowCount() >= RotaMaxRows)
            break;
        const int key = DateToKey(day);
        const int last = GetDataRowEnd();
        int row = last;
        bool present = false;
        for (int r = 1; r < last; ++r) {
            const int rowKey = GetRowDateKey(r);
            if (rowKey == key) {
                present = true;
                break;
            }
            if (rowKey > key) {
                row = r;
                break;
            }
        }
        // A week that already has a row is left untouched, and the series goes on with the next
        // one.
        if (present)
            continue;
        m_dwSwapFirst = m_dwSwapSecond = 0xFFFFFFFF;
        InsertRow(row);
        InitMeetingRow(row, day, excludedColumns);
        // Later weeks go in below this row, so the index stays right until the end.
        if (first < 0)
            first = row;
        COleDateTime startDay;
        if (m_dtStart.GetStatus() == COleDateTime::valid)
            startDay.SetDate(m_dtStart.GetYear(), m_dtStart.GetMonth(), m_dtStart.GetDay());
        // A meeting outside the rota's range widens it: with an end on the 28th, a meeting on the
        // 30th makes the 30th the new end.
        if (m_dtEnd.GetStatus() == COleDateTime::valid && day > end) {
            m_dtEnd = day;
        } else if (m_dtStart.GetStatus() == COleDateTime::valid && day < startDay) {
            m_dtStart = day;
        }
    }
    return first;
}

void CDutyRota::DeleteMeeting(int row)
{
    // Refuses the heading and anything from GetDataRowEnd on, which DeleteRow itself would delete.
    if (row < 1 || row >= GetDataRowEnd())
        return;
    DeleteRow(row);
}

// --- Special events --------------------------------------------------------------------------------

void CDutyRota::SetSpecialEvent(int row, const CSpecialEvent& event, bool replacesMeeting)
{
    if (replacesMeeting) {
        MergeSpecialEventRow(row, RowSpecialEvent, event.m_strDescription);
    } else {
        // The meeting still takes place, so names and duty cells stay; the changed kind and the
        // locked date cell show that an event belongs to it.
        SetRowKind(row, RowSpecialEventMeeting);
        Cell(row, 0).state |= RotaCellReadOnly;
    }
    if (IsReadOnly(row, 1)) {
        // The exclusion has to go along with the lock: a cell still listed as excluded is skipped
        // when lists are refreshed.
        RemoveExclusion(row, 1);
        Cell(row, 1).state &= ~RotaCellReadOnly;
    }
    m_dwSwapFirst = m_dwSwapSecond = 0xFFFFFFFF;
    // Events are stored by date key, not by row, so they need no shifting when rows are inserted
    // or deleted. A former event of that date is replaced.
    m_mapSpecialEvents[GetRowDateKey(row)] = event;
}

void CDutyRota::RemoveSpecialEvent(int row)
{
    // Must be read before SetRowKind overwrites it, as it decides whether the names are cleared.
    const bool replaced = GetRowKind(row) == RowSpecialEvent;
    UnmergeRow(row);
    const COleDateTime date = GetRowDate(row);
    // The kind before the event was not kept, so it is derived again from the weekday.
    const int kind = MeetingKindOf(date);
    SetRowKind(row, kind);
    if (replaced) {
        // The merged cell showed the event: the row's duty cells start empty again. A meeting that
        // only had an event keeps the names already given.
        for (int c = m_nColumns - 1; c >= 1; --c)
            SetItemText(row, c, CString());
    }
    // The lists the row's cells kept from while it was an event are those of another day: each
    // duty offers who may take it at this meeting now, less the brothers' exclusions that still
    // hold (those of an event replacing the meeting were dropped with it).
    {
        CellSetupPass pass(m_pCellSetup);
        for (int c = 1; c < m_nColumns; ++c) {
            if (!IsDateExcluded(row, c))
                FillAssignmentCell(date, kind, row, c, Cell(row, c).text);
        }
    }
    ApplyBrotherExclusions(*this, m_mapBrotherExclusions);
    m_dwSwapFirst = m_dwSwapSecond = 0xFFFFFFFF;
    m_mapSpecialEvents.erase(GetRowDateKey(row));
    Cell(row, 0).state &= ~RotaCellReadOnly;
}

// --- Exclusions ------------------------------------------------------------------------------------

bool CDutyRota::IsDateExcluded(int row, int col) const
{
    // The key holds the duty number instead of the column, which is why ApplyColumnOrder can leave
    // this list alone.
    const DWORD key = MakeExclusionKey(GetColumnAssignment(col), row);
    return std::find(m_arrExclusions.begin(), m_arrExclusions.end(), key) != m_arrExclusions.end();
}

// Takes out the entry but not the read-only state of the cell; the caller clears that, as
// SetSpecialEvent does.
void CDutyRota::RemoveExclusion(int row, int col)
{
    const DWORD key = MakeExclusionKey(GetColumnAssignment(col), row);
    m_arrExclusions.erase(std::remove(m_arrExclusions.begin(), m_arrExclusions.end(), key), m_arrExclusions.end());
}

// --- Marks ---------------------------------------------------------------------------------------

int CDutyRota::MarkCellsWithName(const CString& name, std::vector<DWORD>& cells)
{
    // Compares whole texts, case included, and adds the hits to the list without emptying it. An
    // empty name would match empty cells.
    int marked = 0;
    for (int r = 1; r < GetRowCount(); ++r) {
        if (HeadsEventMerge(r) || GetMergeStart(r) == 0)
            continue;
        for (int c = 1; c < m_nColumns; ++c) {
            DutyRotaCell& cell = Cell(r, c);
            if (cell.text != name)
                continue;
            cell.background = RotaMarkColour;
            cells.push_back(MakeCellKey(c, r));
            ++marked;
        }
    }
    return marked;
}

void CDutyRota::ClearCellMarks(std::vector<DWORD>& cells)
{
    for (DWORD key : cells) {
        const int row = KeyRow(key);
        const int col = KeyHigh(key);
        // Keys outside the grid and rows headed by an event are passed over, yet the list is
        // emptied regardless.
        if (IsValid(row, col) && !HeadsEventMerge(row)) {
            Cell(row, col).background = RotaDefaultColour;
            Cell(row, col).note.Empty();
        }
    }
    cells.clear();
}

void CDutyRota::DropCellMarks(int row, int col)
{
    if (!IsValid(row, col))
        return;
    const DWORD key = MakeCellKey(col, row);
    bool marked = false;
    for (std::vector<DWORD>* cells : {&m_arrHighlightCells, &m_arrConflictCells}) {
        // remove moves the kept keys to the front; anything left behind means the cell was marked,
        // which has to be noted before erase.
        const auto from = std::remove(cells->begin(), cells->end(), key);
        marked = marked || from != cells->end();
        cells->erase(from, cells->end());
    }
    DutyRotaCell& cell = Cell(row, col);
    // A cell picked for a swap keeps its colour, because that colour now stands for the pick.
    if (marked && key != m_dwSwapFirst && key != m_dwSwapSecond)
        cell.background = RotaDefaultColour;
    cell.note.Empty();
}

void CDutyRota::DropSettledConflictMarks()
{
    // A mark stays while its name appears in another unmerged cell of the row. With one name in
    // columns 2 and 5, changing column 5 to a name found nowhere else in the row settles both
    // marks.
    const auto stillTwice = [this](DWORD key) {
        const int row = KeyRow(key);
        const int col = KeyHigh(key);
        if (!IsValid(row, col) || IsMergedCell(row, col))
            return false;
        const CString& text = Cell(row, col).text;
        // An empty cell has no double to look for and keeps its mark; SetItemText drops it when a
        // name goes into a cell with a note.
        if (text.IsEmpty())
            return true;
        for (int c = 1; c < m_nColumns; ++c) {
            if (c != col && !IsMergedCell(row, c) && Cell(row, c).text == text)
                return true;
        }
        return false;
    };
    // Collected first, because DropCellMarks erases from the very list being walked.
    std::vector<DWORD> settled;
    for (DWORD key : m_arrConflictCells) {
        if (!stillTwice(key))
            settled.push_back(key);
    }
    for (DWORD key : settled)
        DropCellMarks(KeyRow(key), KeyHigh(key));
}

// --- Columns ---------------------------------------------------------------------------------------

std::vector<CString> CDutyRota::BuildColumnHeadingList() const
{
    std::vector<CString> headings;
    // Includes the date column and hidden columns, so the index in the list equals the grid
    // column.
    for (int c = 0; c < m_nColumns; ++c)
        headings.push_back(GetItemText(0, c));
    return headings;
}

void CDutyRota::ApplyColumnOrder()
{
    if (m_nColumns < 2 || GetRowCount() < 1)
        return;
    // order[newColumn] = oldColumn; the date column stays first.
    std::vector<int> order{0};
    std::vector<bool> taken(static_cast<size_t>(m_nColumns), false);
    taken[0] = true;
    // Numbers without a column, and repeated ones, are skipped. With duties 0 to 4 and the wish
    // {3, 1}, the order becomes 0, 3, 1, 2, 4: the columns not named follow in their present
    // order.
    for (int id : m_vecSortedColumns) {
        for (int c = 1; c < m_nColumns; ++c) {
            if (!taken[static_cast<size_t>(c)] && GetColumnAssignment(c) == id) {
                order.push_back(c);
                taken[static_cast<size_t>(c)] = true;
                break;
            }
        }
    }
    for (int c = 1; c < m_nColumns; ++c) {
        if (!taken[static_cast<size_t>(c)])
            order.push_back(c);
    }
    // Columns already in this order: nothing moves and nothing is left to save.
    bool same = true;
    for (int n = 0; n < m_nColumns && same; ++n)
        same = order[static_cast<size_t>(n)] == n;
    if (same)
        return;
    // The reverse of order, needed for keys, which know the old column: in an order of 0, 3, 1, 2,
    // 4, old column 3 becomes 1 and old column 1 becomes 2.
    std::vector<int> newOf(static_cast<size_t>(m_nColumns));
    for (int n = 0; n < m_nColumns; ++n)
        newOf[static_cast<size_t>(order[static_cast<size_t>(n)])] = n;

    // Rows of a special event replacing the meeting are merged again over the new first duty.
    std::vector<std::pair<int, CString>> eventRows;
    for (int r = 1; r < GetRowCount(); ++r) {
        if (GetMergeStart(r) == 1) {
            eventRows.emplace_back(r, GetItemText(r, 1));
            // The event text must stay at the head of the merge; left in the cell, it would travel
            // away with the old first duty.
            Cell(r, 1).text.Empty();
        }
    }
    for (auto& row : m_cells) {
        std::vector<DutyRotaCell> moved(row.size());
        // Each old column occurs exactly once in order, so no cell is moved from twice. Whole
        // cells move, taking the duty number in the heading and the row kind with them.
        for (int n = 0; n < m_nColumns; ++n)
            moved[static_cast<size_t>(n)] = std::move(row[static_cast<size_t>(order[static_cast<size_t>(n)])]);
        row = std::move(moved);
    }
    std::vector<bool> hidden(m_hiddenColumns.size());
    std::vector<int> alignment(static_cast<size_t>(m_nColumns), 0);
    for (int n = 0; n < m_nColumns; ++n) {
        hidden[static_cast<size_t>(n)] = m_hiddenColumns[static_cast<size_t>(order[static_cast<size_t>(n)])];
        alignment[static_cast<size_t>(n)] = GetColumnAlignment(order[static_cast<size_t>(n)]);
    }
    m_hiddenColumns = std::move(hidden);
    m_columnAlignment = std::move(alignment);

    // Gives a key the new column and keeps its row; a column outside the grid is left as it is.
    // These lists hold columns, unlike m_arrExclusions.
    auto remap = [&](DWORD& key) {
        const int col = KeyHigh(key);
        if (col < m_nColumns)
            key = MakeCellKey(newOf[static_cast<size_t>(col)], KeyRow(key));
    };
    for (DWORD& key : m_arrHighlightCells)
        remap(key);
    for (DWORD& key : m_arrConflictCells)
        remap(key);
    for (auto& [name, record] : m_mapBrotherExclusions) {
        for (DWORD& key : record.m_arrExcluded)
            remap(key);
        for (DWORD& key : record.m_arrIncluded)
            remap(key);
    }
    for (DWORD* swap : {&m_dwSwapFirst, &m_dwSwapSecond}) {
        if (*swap != 0xFFFFFFFF)
            remap(*swap);
    }
    // The headings have moved, so the map must be rebuilt before the rows below ask for a duty's
    // column.
    BuildAssignmentColumnMap();
    for (const auto& [row, text] : eventRows) {
        // The cell that headed the merge is an ordinary duty cell of the date's meeting now.
        const int former = newOf[1];
        // That cell lost its list when it headed the merge, so it gets one again. If the first
        // duty stayed in place, the cell is still the head.
        if (former != 1) {
            const COleDateTime date = GetRowDate(row);
            FillAssignmentCell(date, MeetingKindOf(date), row, former, CString());
        }
        // The duty now in column 1 heads the merge: its list and name give way to the event text.
        DutyRotaCell& head = Cell(row, 1);
        head.combo = false;
        head.options.clear();
        head.text = text;
        head.background = RotaDefaultColour;
    }
    m_bModified = true;
}

const DutyRotaAssignmentType* AssignmentTypeOf(const CDutyRota& rota, int assignmentId)
{
    // Custom duties are numbered from AssignCustomBase in list order, so AssignCustomBase + 2 is
    // the third type. Built-in duties and numbers past the end give null. The pointer holds until
    // the list of types changes.
    const int index = assignmentId - AssignCustomBase;
    if (index < 0 || index >= static_cast<int>(rota.m_arrAssignmentTypes.size()))
        return nullptr;
    return &rota.m_arrAssignmentTypes[static_cast<size_t>(index)];
}
