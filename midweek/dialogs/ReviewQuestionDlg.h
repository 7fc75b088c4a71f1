#pragma once
// The review question of a week, in a multi-line box.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

class CChristianLifeMinistryReviewQuestionDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryReviewQuestionDlg(QWidget* parent = nullptr);

    CString m_strReviewQuestion;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
