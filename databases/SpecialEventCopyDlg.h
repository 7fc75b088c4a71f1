#pragma once
// "Special Event" (copy): the date to which the manager copies the selected event.
#include "platform/afx/OleDateTime.h"
#include "ui/DarkModeDialogEx.h"

class CSpecialEventCopyDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CSpecialEventCopyDlg(QWidget* parent = nullptr);

    COleDateTime m_dtNewDate;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
