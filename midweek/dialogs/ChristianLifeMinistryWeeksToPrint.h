#pragma once
// The weeks the midweek previews, prints and exports include: one check box per week of the editor's
// week list, and a quick select of all, none or the weeks of one month.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

#include <vector>

namespace DarkModeTools {
class CDarkModeCheckListBox;
}
class QComboBox;

class CChristianLifeMinistryWeeksToPrint : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryWeeksToPrint(QWidget* parent = nullptr);

    std::vector<CString> m_aryWeeks;
    // Month 1 to 12 of each week's Monday, -1 for an invalid date.
    std::vector<int> m_aryMonths;
    // In: one flag per week or empty (all weeks); out: one flag per week.
    std::vector<bool> m_aryIncludeFlags;
    CString m_strTitle;
    // -1 "All", -2 "None", -3 a month was chosen.
    int m_nQuickSelect = -1;
    // The week selected in the editor's week list: shown when the list opens.
    int m_nCurrentPosition = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnQuickSelect();

    DarkModeTools::CDarkModeCheckListBox* m_pList = nullptr;
    QComboBox* m_pQuickSelect = nullptr;
};
