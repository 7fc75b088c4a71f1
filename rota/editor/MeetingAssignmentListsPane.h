#pragma once
// The editor's two check lists of meeting assignments ("Midweek Meeting Assignments:", "Weekend
// Meeting Assignments:"): filled once, each check stored at once, enabled by the focus row's kind,
// and a selected entry selects in the names list the brothers who hold it on the row's date.
#include "rota/editor/core/MeetingAssignmentLists.h"

#include <functional>

class CDutyRota;
class QLabel;
class QListWidget;
class QWidget;
namespace DarkModeTools {
class CDarkModeCheckListBox;
class CDarkModeDialogEx;
}  // namespace DarkModeTools

class CMeetingAssignmentListsPane
{
public:
    // The controls come from the editor's template.
    void Attach(DarkModeTools::CDarkModeDialogEx& editor, const CDutyRota& rota);

    void FillMidweekAssignmentList();
    void FillWeekendAssignmentList();
    // The focus row changed (-1: none, nothing changes).
    void EnableAssignmentLists(int row);
    void OnMidweekAssignmentCheckChange();
    void OnWeekendAssignmentCheckChange();
    void OnMidweekAssignmentSelChange();
    void OnWeekendAssignmentSelChange();

    // Rebuilds the not-available names of the current row (forced) after a check changed.
    std::function<void(int row)> m_refreshNotAvailable;
    int CurrentRow() const { return m_nRow; }

    DarkModeTools::CDarkModeCheckListBox* MidweekList() const { return m_pMidweek; }
    DarkModeTools::CDarkModeCheckListBox* WeekendList() const { return m_pWeekend; }

private:
    void Fill(DarkModeTools::CDarkModeCheckListBox* list, const std::vector<MeetingAssignmentEntry>& entries, int mask);
    int CheckedMask(const DarkModeTools::CDarkModeCheckListBox* list) const;
    void SelectHolders(const DarkModeTools::CDarkModeCheckListBox* list, bool weekend);

    const CDutyRota* m_pRota = nullptr;
    DarkModeTools::CDarkModeCheckListBox* m_pMidweek = nullptr;
    DarkModeTools::CDarkModeCheckListBox* m_pWeekend = nullptr;
    QWidget* m_pMidweekLabel = nullptr;
    QWidget* m_pWeekendLabel = nullptr;
    QListWidget* m_pNames = nullptr;
    int m_nRow = -1;
};
