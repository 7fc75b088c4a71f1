#pragma once
// Insert Meeting: the date of an extra meeting row, whether it recurs weekly, and the duties that
// meeting does not need. A date the schedule already has is refused.
#include "platform/afx/OleDateTime.h"
#include "ui/DarkModeDialogEx.h"

#include <vector>

class CDutyRota;
namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CInsertMeetingDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CInsertMeetingDlg(QWidget* parent = nullptr);

    // In: today's date; out: the chosen date.
    COleDateTime m_date;
    int m_bRecurrence = 0;
    // The editor's rota (only read).
    const CDutyRota* m_pGrid = nullptr;
    // Out: the grid columns of the duties ticked under "Assignments to exclude".
    std::vector<int> m_excludedColumns;
    // The date keys of every row from 1, filled when the dialog opens.
    std::vector<LONGLONG> m_existingDateKeys;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    DarkModeTools::CDarkModeCheckListBox* m_pAssignments = nullptr;
};
