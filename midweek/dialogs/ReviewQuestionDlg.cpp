/*
 * Shows one text for editing and exchanges it with m_strReviewQuestion, which the opener sets
 * beforehand.
 */
#include "midweek/dialogs/ReviewQuestionDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekReportTemplates.h"

CChristianLifeMinistryReviewQuestionDlg::CChristianLifeMinistryReviewQuestionDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_REVIEW_QUESTION, parent)
{
    SetHelpTopic(CString(u"mwb-editor-review-questions.html"));
}

BOOL CChristianLifeMinistryReviewQuestionDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

void CChristianLifeMinistryReviewQuestionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    // Works in both directions: into the box for UpdateData(FALSE), back into the member when
    // saving.
    DDX_Text(pDX, IDC_RQ_TEXT, m_strReviewQuestion);
}

#include "moc_ReviewQuestionDlg.cpp"
