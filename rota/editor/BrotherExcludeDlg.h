#pragma once
// Exclude Brothers: for the brother chosen, a copy of the rota with a box in every duty cell that
// offers him; ticked boxes keep him off those cells. OK applies the changes to the rota's lists.
#include "rota/editor/core/BrotherExcludeModel.h"
#include "ui/ResizingDialog.h"

#include <vector>

class CDutyRota;
class CGridCtrl;
class QComboBox;

class CBrotherExcludeDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CBrotherExcludeDlg(QWidget* parent = nullptr);

    // Set by the editor before DoModal.
    CDutyRota* m_pRotaGrid = nullptr;
    BrotherExclusionMap* m_pStoredExclusions = nullptr;
    // The brothers offered; empty: every publisher of the tools library.
    std::vector<CString> m_arrBrothers;
    int m_bApplyToSelection = 0;

    CGridCtrl* GetGrid() const { return m_pGrid; }
    QComboBox* GetBrotherList() const { return m_pBrothers; }
    CBrotherExcludeModel& GetModel() { return m_model; }

    void OnSelChangeBrother();
    // A click on a cell of the grid.
    void OnClickCell(int row, int col);
    void OnCheckAll() { SetAllCells(ExcludeTicked); }
    void OnUncheckAll() { SetAllCells(ExcludeBox); }
    void OnUndo();
    // Asks which weekend roles rule out which duties, then excludes the brothers of those roles
    // from the duties of their meetings' dates.
    void OnSynchronize();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void CopyRotaGrid();
    void ShowCells();
    void ShowCell(int row, int col);
    void SetAllCells(int target);
    void UpdateSelectionCheck();
    void StretchColumns();

    CBrotherExcludeModel m_model;
    CGridCtrl* m_pGrid = nullptr;
    QComboBox* m_pBrothers = nullptr;
};
