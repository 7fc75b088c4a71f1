#pragma once
// Auto Assign Single Column: an ordered list of actions, each filling one duty column from a chosen
// starting brother, with so many meetings per brother and, when asked, passing over brothers busy in
// the same meeting. The list and three run options are stored; the editor runs the actions after OK.
// Beside the edit controls the assignment's brothers: those who never had it first, then its history.
#include "rota/editor/core/AutoAssign.h"
#include "ui/ResizingDialog.h"

#include <functional>
#include <utility>
#include <vector>

class CGridCtrl;
class QComboBox;

class CAssignSelectedColumnDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CAssignSelectedColumnDlg(QWidget* parent = nullptr);

    // In: one record per offered column, in column order. Out after OK: the actions in list order
    // and the current one (null with an empty list), and the three run options.
    std::vector<SingleColumnAction> m_arrAssignments;
    std::vector<SingleColumnAction> m_arrActions;
    const SingleColumnAction* m_pCurrentAction = nullptr;
    COleDateTime m_dateReference;
    int m_bPopulateSingleColumn = 0;
    int m_bRedisplay = 1;
    int m_bShowConflicts = 0;
    int m_nMeetingsIndex = 0;
    int m_bAvoidConflictsCheck = 1;
    bool m_bChangesPending = false;

    // The history of an assignment (newest first) and whether a name may take it; the defaults ask
    // the tools library.
    std::function<std::vector<std::pair<COleDateTime, CString>>(const SingleColumnAction&, const COleDateTime&)>
        m_historySource;
    std::function<bool(const SingleColumnAction&, const CString&)> m_acceptName;

    CGridCtrl* GetActionGrid() const { return m_pActionGrid; }
    CGridCtrl* GetCandidateGrid() const { return m_pCandidateGrid; }
    int GetCurrentIndex() const { return m_nCurrent; }

    void OnAssignmentChanged();
    void OnActionRowClicked(int row);
    void OnCandidateClicked(int row);
    void ApplyChanges();
    void CancelChanges();
    void AddToList();
    void DeleteFromList();
    void MoveAction(int delta);
    void UpdateControls();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void SetupGrids();
    void FillActionGrid();
    void WriteActionRow(int row);
    void SelectActionRow(int row);
    void ShowCurrentAction();
    void FillNamesGrid(const SingleColumnAction* record, bool suggestion);
    const SingleColumnAction* SelectedAssignment() const;
    void SetPending();
    void FinishActions();

    CGridCtrl* m_pActionGrid = nullptr;
    CGridCtrl* m_pCandidateGrid = nullptr;
    QComboBox* m_pAssignment = nullptr;
    int m_nCurrent = -1;
};
