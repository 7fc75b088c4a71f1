#pragma once
// Clear Assignments: every duty column or the ticked ones. Changes nothing itself; the Clear
// command empties the cells after its question.
#include "ui/DarkModeDialogEx.h"

#include <map>
#include <vector>

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CClearAssignmentsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CClearAssignmentsDlg(QWidget* parent = nullptr);

    // 0 "Clear all assignments", 1 "Clear selected assignments".
    int m_nClearMode = 0;
    // Out: the grid columns of the ticked entries, in list order.
    std::vector<int> m_arrSelectedColumns;
    // In: grid column -> heading of every shown duty column.
    std::map<int, CString> m_mapColumnHeadings;

    DarkModeTools::CDarkModeCheckListBox* GetColumnList() const { return m_pColumns; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    DarkModeTools::CDarkModeCheckListBox* m_pColumns = nullptr;
};
