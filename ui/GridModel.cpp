/*
 * Holds the cells of a grid as rows of CGridCell and serves them to Qt views through the roles of
 * data(). Program code writes through the Set methods, which store the value and announce it; user
 * edits arrive through setData and the User methods, which also refuse fixed and read-only cells,
 * mark the cell as modified and emit cellChanged. Merges live in a list beside the cells, so row
 * and column changes and sorting have to adjust that list too. Structural changes are bracketed by
 * Qt's begin and end calls, and mergesChanged and fixedChanged tell listeners to rebuild what
 * depends on them.
 */
#include "ui/GridModel.h"

#include "platform/afx/OleDateTime.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ReadableColours.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeTools.h"

#include <QFont>
#include <QSize>

#include <algorithm>
#include <climits>
#include <numeric>

// Turns a date key into the text a cell shows; a key that gives no valid date yields an empty
// string. A custom format needs both a non-zero useFormat and a non-empty format, otherwise the
// plain date form is used.
CString FormatGridDate(int key, int useFormat, const CString& format)
{
    COleDateTime date;
    KeyToDate(key, date);
    if (date.GetStatus() != COleDateTime::valid) {
        return CString();
    }
    if (useFormat != 0 && !format.IsEmpty()) {
        if (CHalvornApp* app = AfxGetHalvornApp()) {
            // Set before formatting, so that names of days and months in the format follow the
            // program's language.
            SetLanguageLocale(app->m_nProgramLanguage);
        }
        return date.Format(format);
    }
    return date.Format(VAR_DATEVALUEONLY);
}

CGridModel::CGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The pointer leads straight into m_cells, so it holds only until rows or columns are added,
// removed or sorted. Outside the grid it is null, which the setters turn into a false result.
CGridCell* CGridModel::CellAt(int row, int col)
{
    return IsValid(row, col) ? &m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)] : nullptr;
}

const CGridCell* CGridModel::GetCell(int row, int col) const
{
    return IsValid(row, col) ? &m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)] : nullptr;
}

// The setters call this after their write and do not touch their cell pointer afterwards, since a
// connected slot may change the grid's size and leave that pointer dangling.
void CGridModel::CellUpdated(int row, int col)
{
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

// Grows or shrinks at the bottom; negative counts are taken as 0. New rows get empty cells in the
// current number of columns, which keeps m_cells rectangular.
void CGridModel::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    const int old = GetRowCount();
    if (rows == old) {
        return;
    }
    if (rows > old) {
        beginInsertRows(QModelIndex(), old, rows - 1);
        m_cells.resize(static_cast<size_t>(rows), std::vector<CGridCell>(static_cast<size_t>(m_nCols)));
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, old - 1);
        m_cells.resize(static_cast<size_t>(rows));
        endRemoveRows();
        DropMergesOutside();
    }
    // The count already equals rows here, so SetFixedRowCount finds nothing to add and the two
    // methods do not call each other endlessly. With 2 fixed rows, SetRowCount(1) ends with 1 row,
    // and that row fixed.
    if (m_nFixedRows > rows) {
        SetFixedRowCount(rows);
    }
}

void CGridModel::SetColumnCount(int cols)
{
    cols = std::max(cols, 0);
    const int old = m_nCols;
    if (cols == old) {
        return;
    }
    if (cols > old) {
        beginInsertColumns(QModelIndex(), old, cols - 1);
    } else {
        beginRemoveColumns(QModelIndex(), cols, old - 1);
    }
    // Each row is its own vector and has to be resized along with m_nCols; IsValid and columnCount
    // rely on both agreeing. Both change before the end call, because views query the model again
    // from there.
    for (auto& row : m_cells) {
        row.resize(static_cast<size_t>(cols));
    }
    m_nCols = cols;
    if (cols > old) {
        endInsertColumns();
    } else {
        endRemoveColumns();
        DropMergesOutside();
    }
    if (m_nFixedCols > cols) {
        SetFixedColumnCount(cols);
    }
}

void CGridModel::SetFixedRowCount(int rows)
{
    // Windows set their heading row up before their rows: the fixed rows bring the rows they need.
    rows = std::max(rows, 0);
    if (rows > GetRowCount()) {
        SetRowCount(rows);
    }
    if (rows == m_nFixedRows) {
        return;
    }
    m_nFixedRows = rows;
    // Fixed cells differ in colours, flags and state, so the whole table is announced; index(0, 0)
    // exists only when there is at least one row and one column.
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    emit fixedChanged();
}

// Works like SetFixedRowCount, adding missing columns first, so the fixed count does not exceed
// the column count.
void CGridModel::SetFixedColumnCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols > m_nCols) {
        SetColumnCount(cols);
    }
    if (cols == m_nFixedCols) {
        return;
    }
    m_nFixedCols = cols;
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    emit fixedChanged();
}

// Inserts an empty row and returns its position; a negative or too large position appends. The
// heading goes into column 0 and is dropped when the grid has no columns.
int CGridModel::InsertRow(const CString& heading, int before)
{
    const int count = GetRowCount();
    const int at = (before < 0 || before > count) ? count : before;
    beginInsertRows(QModelIndex(), at, at);
    m_cells.insert(m_cells.begin() + at, std::vector<CGridCell>(static_cast<size_t>(m_nCols)));
    if (m_nCols > 0 && !heading.IsEmpty()) {
        m_cells[static_cast<size_t>(at)][0].text = heading;
    }
    endInsertRows();
    bool moved = false;
    // A merge at or below the new row shifts down, and one that the row falls into grows. For a
    // merge of rows 2 to 4, inserting at 2 gives 3 to 5, inserting at 3 gives 2 to 5, and
    // inserting at 5 leaves it alone.
    for (CCellRange& r : m_merges) {
        if (r.minRow >= at) {
            ++r.minRow;
            ++r.maxRow;
            moved = true;
        } else if (r.maxRow >= at) {
            ++r.maxRow;
            moved = true;
        }
    }
    if (moved) {
        emit mergesChanged();
    }
    return at;
}

bool CGridModel::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_cells.erase(m_cells.begin() + row);
    endRemoveRows();
    bool changed = false;
    // Merges below the row move up by one; those containing it lose one row. Rows 2 to 4 become 2
    // to 3 when row 3 goes, and 1 to 3 when row 0 goes.
    for (auto it = m_merges.begin(); it != m_merges.end();) {
        CCellRange& r = *it;
        if (r.minRow > row) {
            --r.minRow;
            --r.maxRow;
            changed = true;
        } else if (r.maxRow >= row) {
            --r.maxRow;
            changed = true;
        }
        // A one-row merge on the deleted row now has maxRow below minRow, and a two-row merge in
        // one column has shrunk to a single cell. Neither joins anything any more, so they leave
        // the list.
        if (!r.IsValid() || (r.RowSpan() == 1 && r.ColSpan() == 1)) {
            it = m_merges.erase(it);
            continue;
        }
        ++it;
    }
    // Deleting a heading row takes one from the fixed count, so that the first data row does not
    // slip into the header. With 5 rows of which 2 are fixed, deleting row 0 leaves 1 fixed row.
    if (m_nFixedRows > GetRowCount()) {
        m_nFixedRows = GetRowCount();
        emit fixedChanged();
    } else if (row < m_nFixedRows) {
        --m_nFixedRows;
        emit fixedChanged();
    }
    if (changed) {
        emit mergesChanged();
    }
    return true;
}

void CGridModel::DeleteNonFixedRows()
{
    if (GetRowCount() > m_nFixedRows) {
        SetRowCount(m_nFixedRows);
    }
}

bool CGridModel::SetCell(int row, int col, const CGridCell& cell)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    *c = cell;
    // For a date cell the text is derived from data and format, so the text passed in with the
    // cell is replaced.
    if (c->kind == GridCellKind::Date) {
        RefreshDateText(*c);
    }
    CellUpdated(row, col);
    return true;
}

CString CGridModel::GetItemText(int row, int col) const
{
    const CGridCell* c = GetCell(row, col);
    return c ? c->text : CString();
}

// Stores text on behalf of the program: it works on fixed and read-only cells too, and neither
// marks the cell as modified nor emits cellChanged. UserSetText is the counterpart for edits.
bool CGridModel::SetItemText(int row, int col, const CString& text)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->text = text;
    CellUpdated(row, col);
    return true;
}

LPARAM CGridModel::GetItemData(int row, int col) const
{
    const CGridCell* c = GetCell(row, col);
    return c ? c->data : 0;
}

bool CGridModel::SetItemData(int row, int col, LPARAM data)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->data = data;
    // Only a date cell displays its data word; for the other kinds the shown text does not depend
    // on it.
    if (c->kind == GridCellKind::Date) {
        RefreshDateText(*c);
        CellUpdated(row, col);
    }
    return true;
}

UINT CGridModel::GetItemState(int row, int col) const
{
    const CGridCell* c = GetCell(row, col);
    if (c == nullptr) {
        return 0;
    }
    // GVIS_FIXED is worked out from the position and not stored, so it stays right when the fixed
    // counts change or rows move.
    return c->state | (IsFixed(row, col) ? GVIS_FIXED : 0u);
}

bool CGridModel::SetItemState(int row, int col, UINT state)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    // The fixed bit is stripped so that a state read with GetItemState from a header can be
    // written back without being stored in the cell.
    c->state = state & ~GVIS_FIXED;
    CellUpdated(row, col);
    return true;
}

bool CGridModel::SetCellKind(int row, int col, GridCellKind kind)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->kind = kind;
    // A switch to Date replaces the text at once with the date of the current data word. Switching
    // away keeps the last text.
    if (kind == GridCellKind::Date) {
        RefreshDateText(*c);
    }
    CellUpdated(row, col);
    return true;
}

GridCellKind CGridModel::GetCellKind(int row, int col) const
{
    const CGridCell* c = GetCell(row, col);
    return c ? c->kind : GridCellKind::Text;
}

bool CGridModel::SetItemOptions(int row, int col, const QStringList& options, bool optionsOnly)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    // Giving a cell options also makes it a drop-down, whatever kind it was before; its text stays
    // and is not checked against the options.
    c->kind = GridCellKind::DropDown;
    c->options = options;
    c->optionsOnly = optionsOnly;
    CellUpdated(row, col);
    return true;
}

bool CGridModel::SetItemCheck(int row, int col, bool checked)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->kind = GridCellKind::Check;
    c->checked = checked;
    CellUpdated(row, col);
    return true;
}

bool CGridModel::GetItemCheck(int row, int col) const
{
    const CGridCell* c = GetCell(row, col);
    return c != nullptr && c->checked;
}

bool CGridModel::SetItemDateKey(int row, int col, int key)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->kind = GridCellKind::Date;
    c->data = key;
    RefreshDateText(*c);
    CellUpdated(row, col);
    return true;
}

bool CGridModel::SetItemDateFormat(int row, int col, const CString& format, int useFormat)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->format = format;
    c->useFormat = useFormat;
    // The format is stored for any kind but takes effect only on a date cell; a later switch to
    // Date picks it up.
    if (c->kind == GridCellKind::Date) {
        RefreshDateText(*c);
    }
    CellUpdated(row, col);
    return true;
}

void CGridModel::RefreshDateText(CGridCell& cell) const
{
    // A data word that is no int cannot be a date key: the cell shows empty.
    const bool fits = cell.data >= INT_MIN && cell.data <= INT_MAX;
    // The range test comes before the cast because LPARAM can be wider than int: 4294967297 would
    // otherwise be cut to 1 and shown as the date of key 1.
    cell.text = fits ? FormatGridDate(static_cast<int>(cell.data), cell.useFormat, cell.format) : CString();
}

// An invalid QColor removes the cell's own colour, and data() falls back to the grid's colours.
bool CGridModel::SetItemFgColour(int row, int col, const QColor& colour)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->foreground = colour;
    CellUpdated(row, col);
    return true;
}

bool CGridModel::SetItemBkColour(int row, int col, const QColor& colour)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->background = colour;
    CellUpdated(row, col);
    return true;
}

bool CGridModel::SetItemBold(int row, int col, bool bold)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->bold = bold;
    CellUpdated(row, col);
    return true;
}

// The number is an index into the list given to SetImageList. It is not checked here: data() shows
// no picture for a number outside the list, so cells may be numbered before the list is set.
bool CGridModel::SetItemImage(int row, int col, int image)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    c->image = image;
    CellUpdated(row, col);
    return true;
}

int CGridModel::GetItemImage(int row, int col) const
{
    const CGridCell* c = GetCell(row, col);
    return c != nullptr ? c->image : -1;
}

void CGridModel::SetImageList(std::vector<QImage> images)
{
    m_images = std::move(images);
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DecorationRole});
    }
}

bool CGridModel::SetItemAlignment(int row, int col, Qt::Alignment alignment)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr) {
        return false;
    }
    // Stored as an int in which 0 means that none was chosen; data() then aligns left and centres
    // vertically.
    c->alignment = static_cast<int>(alignment);
    CellUpdated(row, col);
    return true;
}

void CGridModel::SetCellTextColour(const QColor& text)
{
    m_cellText = text;
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void CGridModel::SetFixedColours(const QColor& text, const QColor& back)
{
    m_fixedText = text;
    m_fixedBack = back;
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

// ---- merges ----------------------------------------------------------------------------------

bool CGridModel::MergeCells(const CCellRange& range)
{
    // With minRow to maxCol in order, checking the far corner is enough for the upper bounds. A
    // single cell is refused as there is nothing to join.
    if (!range.IsValid() || !IsValid(range.maxRow, range.maxCol) || (range.RowSpan() == 1 && range.ColSpan() == 1)) {
        return false;
    }
    // Headers merge with headers only, so that a header span never reaches into the data.
    const bool fixedRows = range.minRow < m_nFixedRows;
    const bool fixedCols = range.minCol < m_nFixedCols;
    // Both ends must lie on the same side of each border. With 1 fixed row, rows 0 to 1 are
    // refused, while rows 1 to 3 pass.
    if (fixedRows != (range.maxRow < m_nFixedRows) || fixedCols != (range.maxCol < m_nFixedCols)) {
        return false;
    }
    // Overlaps are refused, not joined, so at the time of merging a cell belongs to at most one
    // merge. The covered cells keep their contents, which show again after UnMergeCells.
    for (const CCellRange& r : m_merges) {
        if (r.Intersects(range)) {
            return false;
        }
    }
    m_merges.push_back(range);
    emit mergesChanged();
    emit dataChanged(index(range.minRow, range.minCol), index(range.maxRow, range.maxCol));
    return true;
}

bool CGridModel::UnMergeCells(int row, int col)
{
    for (auto it = m_merges.begin(); it != m_merges.end(); ++it) {
        if (it->InRange(row, col)) {
            // Copied because the erase ends the life of the list entry, while its corners are
            // still needed for the signal. Any cell of the merge may be named, not just its
            // top-left one.
            const CCellRange r = *it;
            m_merges.erase(it);
            emit mergesChanged();
            emit dataChanged(index(r.minRow, r.minCol), index(r.maxRow, r.maxCol));
            return true;
        }
    }
    return false;
}

// A cell without a merge comes back as a range of just itself, so callers need no special case; a
// position outside the grid gives a default range.
CCellRange CGridModel::GetMergedRange(int row, int col) const
{
    if (!IsValid(row, col)) {
        return {};
    }
    for (const CCellRange& r : m_merges) {
        if (r.InRange(row, col)) {
            return r;
        }
    }
    return {row, col, row, col};
}

CCellID CGridModel::GetMergedTopLeft(int row, int col) const
{
    const CCellRange r = GetMergedRange(row, col);
    return r.IsValid() ? CCellID{r.minRow, r.minCol} : CCellID{};
}

// A merge whose far corner has left the grid is removed as a whole, not trimmed: rows 2 to 5
// vanish when the grid shrinks to 4 rows.
void CGridModel::DropMergesOutside()
{
    const auto before = m_merges.size();
    std::erase_if(m_merges, [this](const CCellRange& r) { return !IsValid(r.maxRow, r.maxCol); });
    if (m_merges.size() != before) {
        emit mergesChanged();
    }
}

// ---- sorting ---------------------------------------------------------------------------------

void CGridModel::SortItems(int col, bool ascending, const ItemComparator& comparator)
{
    if (comparator) {
        SortRows(col, ascending,
                 [&comparator](const CGridCell& a, const CGridCell& b) { return comparator(a.data, b.data); });
        return;
    }
    SortRows(col, ascending, [](const CGridCell& a, const CGridCell& b) { return a.text.CollateNoCase(b.text); });
}

void CGridModel::SortCells(int col, bool ascending, const CellComparator& comparator)
{
    if (comparator) {
        SortRows(col, ascending, comparator);
    }
}

// Sorts the rows below the fixed ones by one column, moving whole rows. The comparator returns a
// negative, zero or positive number. The order is first worked out on row numbers, so the cells
// are still in place when layoutAboutToBeChanged lets the views save their state.
void CGridModel::SortRows(int col, bool ascending, const CellComparator& comparator)
{
    const int rows = GetRowCount();
    if (col < 0 || col >= m_nCols || rows - m_nFixedRows < 2) {
        return;
    }
    std::vector<int> order(static_cast<size_t>(rows - m_nFixedRows));
    std::iota(order.begin(), order.end(), m_nFixedRows);
    const auto c = static_cast<size_t>(col);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int r = comparator(m_cells[static_cast<size_t>(a)][c], m_cells[static_cast<size_t>(b)][c]);
        // Descending tests for r > 0 instead of reversing the result, so equal rows keep their
        // former order in both directions.
        return ascending ? r < 0 : r > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRowOf[old] = new
    std::vector<int> newRowOf(static_cast<size_t>(rows));
    // Starts as the identity so that fixed rows map to themselves. With 1 fixed row and the texts
    // C, A, B in rows 1 to 3, ascending order is 2, 3, 1, which makes newRowOf[2] = 1, newRowOf[3]
    // = 2 and newRowOf[1] = 3.
    std::iota(newRowOf.begin(), newRowOf.end(), 0);
    std::vector<std::vector<CGridCell>> sorted;
    sorted.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < m_nFixedRows; ++r) {
        sorted.push_back(std::move(m_cells[static_cast<size_t>(r)]));
    }
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[static_cast<size_t>(order[i])] = m_nFixedRows + static_cast<int>(i);
        sorted.push_back(std::move(m_cells[static_cast<size_t>(order[i])]));
    }
    m_cells = std::move(sorted);

    // Selections and the current cell are kept by views as persistent indexes. They are redirected
    // before layoutChanged, so that they follow their rows.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& i : persistent) {
        moved.append(index(newRowOf[static_cast<size_t>(i.row())], i.column()));
    }
    changePersistentIndexList(persistent, moved);

    bool mergesMoved = false;
    for (CCellRange& r : m_merges) {
        // A merge within one data row travels with that row.
        if (r.minRow >= m_nFixedRows && r.RowSpan() == 1) {
            const int to = newRowOf[static_cast<size_t>(r.minRow)];
            mergesMoved = mergesMoved || to != r.minRow;
            r.minRow = r.maxRow = to;
        }
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (mergesMoved) {
        emit mergesChanged();
    }
}

// ---- user edits ------------------------------------------------------------------------------

bool CGridModel::UserSetText(int row, int col, const CString& text)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr || IsFixed(row, col) || (c->state & GVIS_READONLY) != 0) {
        return false;
    }
    // Closing an editor without a change counts as success but neither marks the cell nor notifies
    // anyone.
    if (c->text == text) {
        return true;
    }
    c->text = text;
    c->state |= GVIS_MODIFIED;
    CellUpdated(row, col);
    emit cellChanged(row, col);
    return true;
}

// Takes key and text together from the caller, so the text is stored as given and not formatted
// anew. The comparison has to precede the writes; an unchanged cell is still marked as modified,
// but cellChanged stays silent.
bool CGridModel::UserSetDateKey(int row, int col, int key, const CString& text)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr || IsFixed(row, col) || (c->state & GVIS_READONLY) != 0) {
        return false;
    }
    const bool same = c->data == key && c->text == text;
    c->data = key;
    c->text = text;
    c->state |= GVIS_MODIFIED;
    CellUpdated(row, col);
    if (!same) {
        emit cellChanged(row, col);
    }
    return true;
}

bool CGridModel::UserToggleCheck(int row, int col)
{
    CGridCell* c = CellAt(row, col);
    if (c == nullptr || c->kind != GridCellKind::Check || IsFixed(row, col) || (c->state & GVIS_READONLY) != 0) {
        return false;
    }
    c->checked = !c->checked;
    c->state |= GVIS_MODIFIED;
    CellUpdated(row, col);
    emit cellChanged(row, col);
    return true;
}

// ---- QAbstractTableModel ---------------------------------------------------------------------

int CGridModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for children of cells as well; a table has none, so a valid parent gets 0.
    return parent.isValid() ? 0 : GetRowCount();
}

int CGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nCols;
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The grid's headings are its fixed cells; the views' own row headers stay hidden and must not
    // size rows fitted to their contents (their styled padding differs between the looks).
    if (role == Qt::SizeHintRole && orientation == Qt::Vertical)
        return QSize(0, 0);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    const CGridCell* c = GetCell(index.row(), index.column());
    if (c == nullptr) {
        return {};
    }
    const bool fixed = IsFixed(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A check cell shows its box only; its text remains available through EditRole.
        return c->kind == GridCellKind::Check ? QVariant() : QVariant(c->text.ToQString());
    case Qt::EditRole:
        return c->text.ToQString();
    case Qt::CheckStateRole:
        if (c->kind == GridCellKind::Check) {
            return c->checked ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::ForegroundRole: {
        QColor text = c->foreground;
        if (!text.isValid()) {
            text = fixed ? m_fixedText : m_cellText;
        }
        // The background the text will stand on: the cell's own, else the header colour for fixed
        // cells, else none known.
        const QColor back = c->background.isValid() ? c->background : (fixed ? m_fixedBack : QColor());
        if (back.isValid()) {
            // A mark painted over the look (a conflict, a highlight, a tint) must not hide the text.
            const COLORREF shown = ReadableTextColour(DarkModeTools::FromQColor(back),
                                                      DarkModeTools::FromQColor(text.isValid() ? text : QColor(Qt::black)));
            return DarkModeTools::ToQColor(shown);
        }
        // Without a known background only an explicit colour is returned; the view's palette
        // decides otherwise. m_cellText therefore matters only for data cells with a background of
        // their own.
        if (c->foreground.isValid() || (fixed && m_fixedText.isValid())) {
            return text;
        }
        return {};
    }
    case Qt::BackgroundRole:
        if (c->background.isValid()) {
            return c->background;
        }
        if (fixed && m_fixedBack.isValid()) {
            return m_fixedBack;
        }
        return {};
    case Qt::FontRole:
        if (c->bold) {
            // Only the bold attribute is set, so Qt's standard delegate takes family and size from
            // the view's font.
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::DecorationRole:
        if (c->image >= 0 && static_cast<std::size_t>(c->image) < m_images.size()) {
            return m_images[static_cast<std::size_t>(c->image)];
        }
        return {};
    case Qt::TextAlignmentRole:
        return c->alignment != 0 ? c->alignment : int(Qt::AlignLeft | Qt::AlignVCenter);
    case GridItemDataRole:
        return QVariant::fromValue(static_cast<qlonglong>(c->data));
    case GridCellKindRole:
        return static_cast<int>(c->kind);
    case GridFixedRole:
        return fixed;
    case GridWordWrapRole:
        return c->wordWrap;
    default:
        return {};
    }
}

bool CGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::EditRole) {
        return UserSetText(index.row(), index.column(), CString(value.toString()));
    }
    if (role == Qt::CheckStateRole) {
        const bool want = value.toInt() == Qt::Checked;
        // UserToggleCheck can only flip, so a request for the state the cell already has must stop
        // here or it would be undone. A partially checked value counts as unchecked.
        if (GetItemCheck(index.row(), index.column()) == want) {
            return true;
        }
        return UserToggleCheck(index.row(), index.column());
    }
    return false;
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const
{
    const CGridCell* c = GetCell(index.row(), index.column());
    if (c == nullptr) {
        return Qt::NoItemFlags;
    }
    if (IsFixed(index.row(), index.column())) {
        // Headers are enabled but not selectable, which keeps them out of selections made in a
        // view.
        return Qt::ItemIsEnabled;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if ((c->state & GVIS_READONLY) == 0) {
        // A check cell is checkable instead of editable, so Qt opens no text editor on it.
        // Read-only cells get neither flag but can still be selected and copied.
        f |= c->kind == GridCellKind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

#include "moc_GridModel.cpp"
