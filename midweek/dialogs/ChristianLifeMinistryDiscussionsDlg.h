#pragma once
// "Discussion with Video": who handles each of the week's two discussions with video in each class,
// beside a grid of who had the assignment last, how often, and who already has one later.
#include "midweek/dialogs/core/AssignHistoryView.h"
#include "midweek/dialogs/core/DiscussionsForm.h"
#include "ui/ResizingDialog.h"

#include <functional>

class CAssignHistoryDlg;
class CChristianLifeMinistryEntry;
class CGridCtrl;
class QComboBox;

namespace DarkModeTools {
class TabCtrlComplex;
}

class CChristianLifeMinistryDiscussionsDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryDiscussionsDlg(QWidget* parent = nullptr);

    // Set the week first: the history is split at its date.
    void SetWeek(CChristianLifeMinistryEntry* week);
    void AddHistoryEntry(const CString& name, int cls, const COleDateTime& date);
    // The editor's assignment-history window (may be null) and its per-name history: the window
    // follows the name box that has the focus, and a name chosen there goes into that box.
    void SetHistoryPane(CAssignHistoryDlg* pane, const NameHistoryIndex& history);

    CGridCtrl* GetGrid() const { return m_pGrid; }
    DarkModeTools::TabCtrlComplex* GetTabs() const { return m_pTabs; }
    // Combo n (0-5) became the current assignment.
    void SetCurrentAssignment(int n);
    // A grid row was selected (rows from 1); a click in the Lookup column also opens the lookup.
    void SelectRow(int row);
    void ClickCell(int row, int col);
    void ShowFullHistory(bool full);

    // Opens the lookup window; replaceable in tests.
    std::function<void(const PickerRecord& record, const COleDateTime& reference)> m_showLookup;

protected:
    BOOL OnInitDialog() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* Combo(int n) const;
    void FillNames();
    void FillGrid();
    void FitColumns();
    void TakeTexts();
    void ShowTexts();

    CChristianLifeMinistryEntry* m_pWeek = nullptr;
    CAssignHistoryDlg* m_pPane = nullptr;
    NameHistoryIndex m_paneHistory;
    CDiscussionHistory m_history;
    DiscussionNames m_names;
    int m_nCurrent = -1;
    int m_nClass = 0;
    bool m_bFullHistory = true;
    bool m_bGridReady = false;
    bool m_bFilling = false;
    CGridCtrl* m_pGrid = nullptr;
    DarkModeTools::TabCtrlComplex* m_pTabs = nullptr;
};
