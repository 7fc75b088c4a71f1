#pragma once
// The congregations to export: a check list of the congregation database, all ticked at first.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

#include <vector>

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CCongregationExportDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CCongregationExportDlg(QWidget* parent = nullptr);

    // After IDOK: the ticked names in the list's (sorted) order.
    std::vector<CString> m_vecChosen;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    DarkModeTools::CDarkModeCheckListBox* GetList() const;
    void OnLocalCongregation();
};
