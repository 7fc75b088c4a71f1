#pragma once
// Exclude Assignment: the dates on which one duty is not needed, chosen from a list the command
// prepares; returns the data of the chosen entries.
#include "ui/DarkModeDialogEx.h"

#include <vector>

class QListWidget;

class CExcludeFromDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CExcludeFromDlg(QWidget* parent = nullptr);

    CString m_strAssignment;
    int m_nColumn = 0;
    std::vector<CString> m_arrEntryTexts;
    std::vector<int> m_arrEntryData;
    // Out: the data of the selected entries, in list order.
    std::vector<int> m_arrSelectedData;

    QListWidget* GetDateList() const { return m_pDates; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    QListWidget* m_pDates = nullptr;
};
