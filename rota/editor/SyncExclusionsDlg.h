#pragma once
// Synchronize Exclusions: a grid of the seven weekend roles against the rota's duty columns, in
// which the user ticks which role keeps a brother off which duty. Update remembers the ticks and
// hands the flags to the Exclude Brothers dialog.
#include "rota/editor/core/SyncExclusions.h"
#include "ui/ResizingDialog.h"

class CDutyRota;
class CGridCtrl;

class CSyncExclusionsDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CSyncExclusionsDlg(QWidget* parent = nullptr, const CString& layoutKey = CString(u"SynchExclusions"));

    // Set by the caller before DoModal; only read.
    const CDutyRota* m_pRotaGrid = nullptr;
    int m_bApplyToSelection = 0;
    // After Update: per role row 1..7, one flag per grid column.
    SyncFlags m_arrResults;

    CGridCtrl* GetGrid() const { return m_pGrid; }
    const CSyncExclusionsTable& GetTable() const { return m_table; }

    void FillGrid();
    void LoadSyncData();
    void SaveSyncData();
    // Image 2 ticks every shown cell, image 1 unticks them (only the selected ones with Apply to
    // selection).
    void SetAllCells(int image);
    void OnGridClick(int row, int col);
    void OnUpdate();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { OnUpdate(); }
    void OnSize(UINT type, int cx, int cy) override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void ShowCell(int row, int col);
    void StretchColumns();
    void UpdateSelectionCheck();

    CSyncExclusionsTable m_table;
    CGridCtrl* m_pGrid = nullptr;
};
