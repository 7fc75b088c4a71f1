#pragma once
// "Auto Assign Settings": the order of the 18 assignment columns, which are assigned and which avoid
// a second assignment in the same week, whether starting names are chosen first and which weeks
// are included. Also the settings record: constructing it reads the settings and the list.
#include "midweek/dialogs/core/AutoAssignSettings.h"
#include "ui/DarkModeDialogEx.h"

class CGridCtrl;

class CChristianLifeMinistryAutoAssignSettingsDlg : public DarkModeTools::CDarkModeDialogEx, public CAutoAssignSettings
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryAutoAssignSettingsDlg(QWidget* parent = nullptr);

    CGridCtrl* GetGrid() const { return m_pGrid; }
    // Grid row r (1-18): the column and the two flags shown.
    const std::vector<Row>& GetShownRows() const { return m_rows; }
    void ClickCell(int row, int col);
    // The up-down control: -1 up, +1 down.
    void MoveSelectedRow(int step);
    void SelectRow(int row);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void FillGrid();
    void ShowRow(int row);
    void OnReset();
    void OnOkOrRun(int result);

    CGridCtrl* m_pGrid = nullptr;
    std::vector<Row> m_rows;
    int m_nSelectNames = 0;
};
