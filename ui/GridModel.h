#pragma once
// The table model behind the program's grid: a rectangle of cells with fixed header rows and
// columns, merged cells, per-cell item data, read-only cells and cell kinds. Row and column numbers
// count the fixed ones, so row 0 is the first header row.
#include "ui/GridCell.h"

#include <QAbstractTableModel>
#include <QImage>

#include <functional>
#include <vector>

// Roles beyond Qt's: the item data, the cell kind, the fixed flag and the cell's word wrapping.
inline constexpr int GridItemDataRole = Qt::UserRole + 1;
inline constexpr int GridCellKindRole = Qt::UserRole + 2;
inline constexpr int GridFixedRole = Qt::UserRole + 3;
inline constexpr int GridWordWrapRole = Qt::UserRole + 4;

class CGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CGridModel(QObject* parent = nullptr);

    // Sizes keep the cells that still fit; new cells are empty text cells.
    void SetRowCount(int rows);
    void SetColumnCount(int cols);
    int GetRowCount() const { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const { return m_nCols; }
    // Fixed rows and columns are headers: never selected, edited or sorted.
    void SetFixedRowCount(int rows);
    void SetFixedColumnCount(int cols);
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    bool IsFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }
    bool IsValid(int row, int col) const { return row >= 0 && col >= 0 && row < GetRowCount() && col < m_nCols; }
    // Inserts a row before `before` (-1 appends); returns its number, or -1.
    int InsertRow(const CString& heading = CString(), int before = -1);
    bool DeleteRow(int row);
    void DeleteNonFixedRows();

    // The cell itself; null outside the grid.
    const CGridCell* GetCell(int row, int col) const;
    // Replaces a whole cell (kind, options, colours and all).
    bool SetCell(int row, int col, const CGridCell& cell);

    CString GetItemText(int row, int col) const;
    bool SetItemText(int row, int col, const CString& text);
    LPARAM GetItemData(int row, int col) const;
    // On a date cell the data is the date key and the text follows it.
    bool SetItemData(int row, int col, LPARAM data);
    UINT GetItemState(int row, int col) const;
    bool SetItemState(int row, int col, UINT state);
    bool SetCellKind(int row, int col, GridCellKind kind);
    GridCellKind GetCellKind(int row, int col) const;
    bool SetItemOptions(int row, int col, const QStringList& options, bool optionsOnly = true);
    bool SetItemCheck(int row, int col, bool checked);
    bool GetItemCheck(int row, int col) const;
    // A date cell with its key; an invalid key shows an empty cell.
    bool SetItemDateKey(int row, int col, int key);
    bool SetItemDateFormat(int row, int col, const CString& format, int useFormat);
    bool SetItemFgColour(int row, int col, const QColor& colour);
    bool SetItemBkColour(int row, int col, const QColor& colour);
    bool SetItemBold(int row, int col, bool bold);
    bool SetItemAlignment(int row, int col, Qt::Alignment alignment);
    // The cell's picture from the image list; -1 (or an index the list does not hold) shows none.
    bool SetItemImage(int row, int col, int image);
    int GetItemImage(int row, int col) const;
    void SetImageList(std::vector<QImage> images);
    const std::vector<QImage>& GetImageList() const { return m_images; }
    // Colours of the fixed cells (the look decides them).
    void SetFixedColours(const QColor& text, const QColor& back);
    // The look's text colour of the other cells. Text on a cell given a background of its own
    // keeps its colour where it reads there, and turns black or white where it would not.
    void SetCellTextColour(const QColor& text);

    // Merged cells: the top-left cell shows for the whole range. Fails for a range outside the grid,
    // one cell alone, or one that overlaps another merge or mixes fixed and other cells.
    bool MergeCells(const CCellRange& range);
    bool UnMergeCells(int row, int col);
    // The merge that holds the cell; a one-cell range when it is not merged (invalid outside).
    CCellRange GetMergedRange(int row, int col) const;
    // The cell whose text shows at (row, col): the top-left cell of its merge.
    CCellID GetMergedTopLeft(int row, int col) const;
    const std::vector<CCellRange>& GetMerges() const { return m_merges; }

    // Sorts the rows below the fixed ones by a column. The comparator gets the two cells' item data
    // and answers <0, 0 or >0; without one the texts are collated without regard to case. Equal rows keep their order;
    // merges inside one row travel with their row.
    using ItemComparator = std::function<int(LPARAM lhs, LPARAM rhs)>;
    void SortItems(int col, bool ascending, const ItemComparator& comparator = {});
    // The same with the whole cells (for comparisons that need the text or the kind).
    using CellComparator = std::function<int(const CGridCell& lhs, const CGridCell& rhs)>;
    void SortCells(int col, bool ascending, const CellComparator& comparator);

    // The user changed a cell through the view (edit, drop-down, check box, date).
    bool UserSetText(int row, int col, const CString& text);
    bool UserSetDateKey(int row, int col, int key, const CString& text);
    bool UserToggleCheck(int row, int col);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A user edit changed the cell (not a change made by code).
    void cellChanged(int row, int col);
    // The set of merges changed; views re-apply their spans.
    void mergesChanged();
    // The fixed row or column count changed.
    void fixedChanged();

private:
    CGridCell* CellAt(int row, int col);
    void CellUpdated(int row, int col);
    void RefreshDateText(CGridCell& cell) const;
    void DropMergesOutside();
    void SortRows(int col, bool ascending, const CellComparator& comparator);

    std::vector<std::vector<CGridCell>> m_cells;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    std::vector<CCellRange> m_merges;
    QColor m_fixedText;
    QColor m_fixedBack;
    QColor m_cellText;
    std::vector<QImage> m_images;
};

// The text a date cell shows for a key: empty for an invalid key; with a format the date in that
// format (names in the program language), otherwise the short date of the user's locale.
CString FormatGridDate(int key, int useFormat, const CString& format);
