#pragma once
// "Swap Assignments": confirms exchanging the talk assignments of two weeks. It only shows them;
// the meeting times and override flags travel with it for the editor.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

class CSwapTalkAssignmentsDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CSwapTalkAssignmentsDlg(QWidget* parent = nullptr);

    struct Side
    {
        COleDateTime date;
        COleDateTime meetingTime;
        CString speaker1;
        CString speaker2;
        CString congregation;
        bool overrideTime = false;
        int talkNumber = 0;
        bool symposium = false;
    };
    Side m_source;
    Side m_target;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
};
