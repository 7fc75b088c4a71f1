#pragma once
// "Custom Assignment": the description and heading of a new custom assignment type.
#include "ui/DarkModeDialogEx.h"

class CCustomAssignmentDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CCustomAssignmentDlg(QWidget* parent = nullptr);

    CString m_strDescription;
    CString m_strHeading;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
