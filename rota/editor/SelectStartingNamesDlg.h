#pragma once
// Select Starting Names: before Auto Assign, the name each duty's rotation starts with. One row per
// automatically assigned duty with a drop-down of its names; the duty's history beside it. On OK
// each list is turned to its chosen name (a duty left without one starts at a random name).
#include "rota/editor/core/AutoAssign.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>
#include <random>
#include <utility>
#include <vector>

class CGridCtrl;
class QListWidget;

class CSelectNamesDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CSelectNamesDlg(QWidget* parent = nullptr);

    // A duty list of the editor (kind 0); a null list adds nothing.
    void AddNameList(UINT labelId, std::vector<CString>* names, int key);
    // An entry of any kind: 1 a built-in type (key its index), 2 a custom type (key its number).
    void AddEntry(const StartingNameItem& item);
    const std::vector<StartingNameItem>& GetItems() const { return m_items; }

    // The reference date of the history: the schedule's start.
    COleDateTime m_dtDate;
    // Who held the duty before the date, newest first; the default asks the tools library.
    using HistorySource = std::function<std::vector<std::pair<COleDateTime, CString>>(const StartingNameItem&,
                                                                                        const COleDateTime&)>;
    HistorySource m_historySource;
    // The generator of the random starting names (seeded afresh; tests fix it).
    std::mt19937 m_random;

    CGridCtrl* GetGrid() const { return m_pGrid; }
    QListWidget* GetHistoryList() const { return m_pHistory; }
    // A click on a grid row (from 1) and a choice in the history list.
    void OnGridClick(int row);
    void OnHistorySelChange();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void InitGrid();
    void FillGrid();

    std::vector<StartingNameItem> m_items;
    CGridCtrl* m_pGrid = nullptr;
    QListWidget* m_pHistory = nullptr;
    int m_nHistoryRow = -1;
};

// The duty history of a list through the tools library (empty without one).
std::vector<std::pair<COleDateTime, CString>> ToolsDutyHistoryOf(int index, int kind, const COleDateTime& date);
