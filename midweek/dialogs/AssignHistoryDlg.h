#pragma once
// "Assignment History": the floating window beside the midweek editor that lists, for the role whose
// name box has the focus, everyone who may take it with the date of their last such assignment and
// how often they had it, those who waited longest first. Picking a name fills the editor's name box;
// a second page shows each person's full history; a person can be deleted from the histories.
#include "midweek/dialogs/core/AssignHistoryView.h"
#include "ui/ResizingDialog.h"

#include <QKeySequence>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class CAcceleratorTable;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
namespace DarkModeTools {
class TabCtrlComplex;
}

// The editor's View menu "Assignment History": shows or closes the window.
inline constexpr UINT ID_ASSIGNMENT_HISTORY_TOGGLE = 32894;

class CAssignHistoryDlg : public CResizingDialog
{
    Q_OBJECT

public:
    CAssignHistoryDlg();
    ~CAssignHistoryDlg() override;

    // The modeless window, a popup owned by the editor (its parent).
    BOOL CreateModeless(QWidget* parent);

    void PopulateHistory(int nRole, const NameHistoryIndex& history, QComboBox* pNameBox, CString* pName, bool bBind);
    void EnableControls(bool bEnable);
    void SelectName(CString* pName);
    // The context menu's "Delete from assignment history", for the item at the last right-click point.
    void DeleteFromHistory();

    // The editor's loaded history weeks and its per-name index, changed by a deletion.
    void SetHistorySources(AssignmentHistoryMap* pHistory, NameHistoryIndex* pEditorIndex)
    {
        m_pHistoryMap = pHistory;
        m_pEditorIndex = pEditorIndex;
    }
    void SetReferenceDate(const COleDateTime& date) { m_dtReference = date; }
    // When set, told instead of the parent and disabled while questions are shown.
    void SetOwnerWindow(QWidget* owner) { m_pOwner = owner; }
    // The editor's keys: pressed in this window they run the editor's command.
    // The editor's accelerator table, whose commands go to the editor.
    void SetAccelerators(const std::vector<std::pair<QKeySequence, UINT>>& keys);
    // A modal dialog that drives this window while it is shown (the discussion with video), or
    // none. While it runs, the window is the dialog's: the dialog's modality, which keeps the editor
    // and every other window from the user, lets the dialog's own windows through.
    void SetServedDialog(QWidget* dialog);

    // Shows the context menu at a point of the screen and remembers it for the deletion.
    void ShowContextMenu(const QPoint& globalPos);
    void SetLastRightClickPoint(const QPoint& globalPos) { m_ptLastRightClick = globalPos; }

    QTreeWidget* GetCurrentTree() const;
    QTreeWidget* GetRoleTree() const { return m_pRoleTree; }
    QTreeWidget* GetFullTree() const { return m_pFullTree; }
    DarkModeTools::TabCtrlComplex* GetTabControl() const { return m_pTab; }
    const NameHistoryIndex& GetShownHistory() const { return m_mapShownHistory; }
    // The name box the window serves (none: nullptr).
    QComboBox* GetNameBox() const { return m_pNameBox; }
    int GetRole() const { return m_nRole; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT type, int cx, int cy) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

public:
    // For a moment after it is shown beside the editor, an activation that the window system gives
    // this window goes back to the editor.
    void ReturnActivationForAMoment();

private:
    bool m_bReturnActivation = false;

private:
    QTreeWidget* MakeTree(int id);
    // The trees' right clicks and selection changes.
    LRESULT OnTreeNotify(WPARAM id, LPARAM lParam);
    void PlaceTabControl();
    void RefillCurrentTree();
    void OnFilterEdited();
    void OnApply();
    void ResetFilter(bool refill);
    void OnTabChanged(int page);
    void OnExpandAll();
    void OnTreeSelectionChanged(QTreeWidget* tree, QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QWidget* NotifyTarget() const;

    QComboBox* m_pNameBox = nullptr;
    CString* m_pName = nullptr;
    AssignmentHistoryMap* m_pHistoryMap = nullptr;
    NameHistoryIndex* m_pEditorIndex = nullptr;
    NameHistoryIndex m_mapShownHistory;
    bool m_bPopulating = false;
    bool m_bSelectionHandled = false;
    bool m_bFullHistory = false;
    int m_nRole = 0;
    int m_nLookIn = 2;
    DarkModeTools::TabCtrlComplex* m_pTab = nullptr;
    QTreeWidget* m_pRoleTree = nullptr;
    QTreeWidget* m_pFullTree = nullptr;
    QPointer<CAcceleratorTable> m_pAccelerators;
    QWidget* m_pOwner = nullptr;
    QPointer<QWidget> m_pServedDialog;
    COleDateTime m_dtReference;
    QPoint m_ptLastRightClick;
};

// The editor side of the window: the role of each name box of the editor's form (-1 for others).
int GetHistoryRoleOfNameBox(int nControlId);

// Shows the window when "Options" "SM_ShowAssignHist" (default 1) is on: a new window replaces an
// existing one, gets the editor's history and index, is shown with its controls disabled and takes
// the editor's keys.
void ShowAssignmentHistoryPane(std::unique_ptr<CAssignHistoryDlg>& pane, QWidget* editor,
                               AssignmentHistoryMap* history, NameHistoryIndex* index,
                               const std::vector<std::pair<QKeySequence, UINT>>& keys);
// The View menu's "Assignment History": closes an open window (option 0) or shows one (option 1).
void ToggleAssignmentHistoryPane(std::unique_ptr<CAssignHistoryDlg>& pane, QWidget* editor,
                                 AssignmentHistoryMap* history, NameHistoryIndex* index,
                                 const std::vector<std::pair<QKeySequence, UINT>>& keys);
