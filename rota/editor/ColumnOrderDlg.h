#pragma once
// Columns: the order of the duty columns and, for each, whether the printed report and the
// calendars take it. Works on copies; the Columns command takes the three lists after OK.
#include "rota/editor/core/RotaColumns.h"
#include "ui/DarkModeDialogEx.h"

#include <vector>

class CGridCtrl;

class CColumnOrderDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CColumnOrderDlg(QWidget* parent = nullptr);

    // The editor's rota, from which the shown duty columns are listed (not owned).
    const CDutyRota* m_pEditorGrid = nullptr;
    // In: printed and synchronised lists; out after OK: all three.
    std::vector<int> m_vecSortedColumns;
    std::vector<int> m_vecPrintColumns;
    std::vector<int> m_vecSyncColumns;

    CGridCtrl* GetColumnsGrid() const { return m_pGrid; }
    // The grid's click on a cell; a spin step of the selected row (delta < 0 up); Reset.
    void OnColumnsGridClick(int row, int col);
    void OnDeltaposSpinOrder(int delta);
    void OnResetOrder();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void FillColumnsGrid();
    int SelectedRow() const;
    void SelectRow(int row);

    CGridCtrl* m_pGrid = nullptr;
    std::vector<ColumnOrderRow> m_rows;
};
