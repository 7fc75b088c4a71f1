#pragma once
// "Move Assignment": confirms moving a public talk assignment (the week's own talk or an away talk)
// to another week, and proposes the meeting time there, which the user may override.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

class CMoveTalkAssignmentDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CMoveTalkAssignmentDlg(QWidget* parent = nullptr);

    // Filled by the editor.
    COleDateTime m_dtSourceDate;
    CString m_strSpeaker1;
    CString m_strCongregation;
    int m_nTalkNumber = 0;
    COleDateTime m_dtTargetDate;
    bool m_bAwayTalk = false;
    CString m_strSpeaker2;
    bool m_bSymposium = false;
    // Results after IDOK ("Yes").
    COleDateTime m_dtMeetingTime;
    bool m_bOverrideTime = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnOverrideTime();
};
