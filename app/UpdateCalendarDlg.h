#pragma once
// "Synchronize to your Google (Outlook) calendar?": all weeks, or only the weeks ticked in the list.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

#include <vector>

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CUpdateCalendarDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    // 1 Outlook, any other kind Google.
    explicit CUpdateCalendarDlg(int calendarKind, QWidget* parent = nullptr);

    // Filled by the caller: the week captions in list order and the week ticked at the start.
    std::vector<CString> m_aryWeekTexts;
    int m_nCurrentWeek = -1;
    // After "Yes": 0 all weeks, 1 the ticked ones, and one flag per week (none for an empty list).
    int m_nChoice = 0;
    std::vector<bool> m_aryIncludeFlags;

    DarkModeTools::CDarkModeCheckListBox* GetWeekList() const { return m_pWeeks; }

    // The midweek editor's week chooser: true with the flags after "Yes".
    static bool ChooseWeeks(QWidget* parent, int calendarKind, const std::vector<CString>& captions, int currentWeek,
                            std::vector<bool>& flags);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void UpdateControls();
    std::vector<bool> CheckedWeeks() const;

    int m_nCalendarKind;
    int m_nCheckedWeek = -1;
    DarkModeTools::CDarkModeCheckListBox* m_pWeeks = nullptr;
};
