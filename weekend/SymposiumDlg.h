#pragma once
// "Symposium": the two speakers of a talk that two brothers of one congregation share.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

class CMyComboBox;

class CWeekendMeetingSymposiumDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CWeekendMeetingSymposiumDlg(QWidget* parent = nullptr);

    // Set by the caller; the speakers are read back after IDOK.
    CString m_strCongregation;
    CString m_strSpeaker1;
    CString m_strSpeaker2;

    CMyComboBox* SpeakerCombo(int which) const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
};
