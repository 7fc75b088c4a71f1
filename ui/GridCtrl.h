#pragma once
// The program's grid: a table view over CGridModel with fixed header rows and columns that stay in
// place while the cells scroll, merged cells, in-place editors by cell kind (text, drop-down, check
// box, date), sorting by item data, selection ranges, copying as tab-separated text and a notice
// when the user changes a cell.
#include "ui/GridModel.h"

#include <QTableView>

class QStyledItemDelegate;

class CGridCtrl : public QTableView
{
    Q_OBJECT

public:
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    CGridModel* GetModel() const { return m_pModel; }

    // The common calls of the model, for callers that hold the grid.
    void SetRowCount(int rows) { m_pModel->SetRowCount(rows); }
    void SetColumnCount(int cols) { m_pModel->SetColumnCount(cols); }
    void SetFixedRowCount(int rows) { m_pModel->SetFixedRowCount(rows); }
    void SetFixedColumnCount(int cols) { m_pModel->SetFixedColumnCount(cols); }
    int GetRowCount() const { return m_pModel->GetRowCount(); }
    int GetColumnCount() const { return m_pModel->GetColumnCount(); }
    int GetFixedRowCount() const { return m_pModel->GetFixedRowCount(); }
    int GetFixedColumnCount() const { return m_pModel->GetFixedColumnCount(); }
    CString GetItemText(int row, int col) const { return m_pModel->GetItemText(row, col); }
    bool SetItemText(int row, int col, const CString& text) { return m_pModel->SetItemText(row, col, text); }
    LPARAM GetItemData(int row, int col) const { return m_pModel->GetItemData(row, col); }
    bool SetItemData(int row, int col, LPARAM data) { return m_pModel->SetItemData(row, col, data); }
    UINT GetItemState(int row, int col) const { return m_pModel->GetItemState(row, col); }
    bool SetItemState(int row, int col, UINT state) { return m_pModel->SetItemState(row, col, state); }
    bool MergeCells(const CCellRange& range) { return m_pModel->MergeCells(range); }
    void SortItems(int col, bool ascending, const CGridModel::ItemComparator& comparator = {})
    {
        m_pModel->SortItems(col, ascending, comparator);
    }
    // The column whose heading shows the sort mark (-1: none) and the mark's direction.
    void SetSortColumn(int col, bool ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool GetSortAscending() const { return m_bSortAscending; }

    void SetColumnWidth(int col, int width) { setColumnWidth(col, width); }
    int GetColumnWidth(int col) const { return columnWidth(col); }
    void SetRowHeight(int row, int height) { setRowHeight(row, height); }
    int GetRowHeight(int row) const { return rowHeight(row); }
    // Sizes every column to its widest text.
    void AutoSizeColumns();
    // Whether cells can be edited at all (read-only cells never are).
    void SetEditable(bool editable);
    bool IsEditable() const { return m_bEditable; }
    // Only the lines between rows, none between columns (a list of whole rows).
    void SetHorizontalLinesOnly(bool on);
    bool HasHorizontalLinesOnly() const { return m_bHorizontalLinesOnly; }
    // The grid keeps its cells itself; it never asks its owner for them.
    bool IsVirtualMode() const { return false; }

    // The rectangle around the selected cells (invalid without a selection).
    CCellRange GetSelectedCellRange() const;
    void SetSelectedRange(const CCellRange& range);
    bool IsCellSelected(int row, int col) const;
    CCellID GetFocusCell() const;
    void SetFocusCell(int row, int col);
    void EnsureVisible(int row, int col);

    // The selection as rows of tab-separated texts (the texts of merged cells once, at their top-left
    // cell; cells inside the rectangle that are not selected stay empty). Fields with a tab, a line
    // break or a quote are quoted.
    CString GetSelectionAsText() const;
    CString GetRangeAsText(const CCellRange& range) const;
    // Puts the selection on the clipboard; Ctrl+C does the same.
    void OnEditCopy();

    // Starts the in-place editor of a cell; false for fixed, read-only or check cells.
    bool EditCell(int row, int col);

    // The header panes that stay in place (for tests and screenshots): top rows, left columns and
    // their corner.
    QTableView* GetFixedRowsView() const { return m_pTop; }
    QTableView* GetFixedColumnsView() const { return m_pLeft; }

    // The view's rectangle of a cell in the grid's viewport coordinates.
    QRect GetCellRect(int row, int col) const { return visualRect(m_pModel->index(row, col)); }

signals:
    // The user changed a cell.
    void cellChanged(int row, int col);
    // An in-place editor closed; lastKey is the key that ended a date editor (0 otherwise).
    void endLabelEdit(int row, int col, const QString& text, uint lastKey);
    // A click on a fixed cell.
    void fixedCellClicked(int row, int col);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int sizeHintForRow(int row) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = QAbstractItemView::ScrollHint::EnsureVisible) override;

private:
    friend class CGridDelegate;
    QTableView* MakeFixedPane();
    void ApplySpans();
    void ApplyLook();
    void UpdateFixedPanes();
    void NotifyEndEdit(int row, int col, const QString& text, uint lastKey);

    CGridModel* m_pModel;
    QTableView* m_pTop = nullptr;
    QTableView* m_pLeft = nullptr;
    QTableView* m_pCorner = nullptr;
    bool m_bEditable = true;
    bool m_bHorizontalLinesOnly = false;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
};
