#pragma once
// "Select Starting Names": for each assignment about to be assigned automatically, the person with
// whom its rotation starts. The right-hand grid lists the candidates of the assignment in focus,
// the longest unassigned first, with a lookup of their history of that kind.
#include "midweek/dialogs/core/StartingNames.h"
#include "ui/ResizingDialog.h"

#include <functional>

class CChristianLifeMinistryEntry;
class CGridCtrl;

class CChristianLifeMinistryAutoAssignSelectNamesDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryAutoAssignSelectNamesDlg(QWidget* parent = nullptr);

    // Set by the opener: the list the run processes (only startingName is written, on OK), the
    // history by person, and the editor's selected week, whose date is the reference. Without a
    // week the reference is today.
    std::vector<AutoAssignItem>* m_pAssignments = nullptr;
    StartingNamesHistory m_NameHistory;
    const CChristianLifeMinistryEntry* m_pReferenceWeek = nullptr;
    int m_nKind = 0;

    CGridCtrl* GetAssignmentGrid() const { return m_pAssignmentGrid; }
    CGridCtrl* GetNameGrid() const { return m_pNameGrid; }
    // The clicks of the two grids (rows from 1).
    void ClickAssignmentRow(int row);
    void ClickName(int row, int col);
    COleDateTime ReferenceDate() const;

    // Opens the history lookup with the dates; replaceable in tests.
    std::function<void(const COleDateTime& reference, const std::vector<COleDateTime>& dates)> m_showLookup;

protected:
    BOOL OnInitDialog() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override;

private:
    void SetupGrids();
    void FillAssignmentGrid();
    void FillNameGrid(int row);
    static void StretchLastColumn(CGridCtrl* grid);

    CGridCtrl* m_pAssignmentGrid = nullptr;
    CGridCtrl* m_pNameGrid = nullptr;
    int m_nFocusRow = 1;
};
