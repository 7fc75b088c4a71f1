/*
 * Asks for a single date: m_dtNewDate starts as the current time, can be preset before the dialog
 * runs, and is read back from the picker only on OK, so a cancel leaves it as it was.
 */
#include "databases/SpecialEventCopyDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "ui/DarkModeDateTimeCtrl.h"

CSpecialEventCopyDlg::CSpecialEventCopyDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_SPECIAL_EVENT_COPY, parent), m_dtNewDate(COleDateTime::GetCurrentTime())
{
    SetHelpTopic(u"hlvn-options-special-events.html#COPYEVENT");
}

BOOL CSpecialEventCopyDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SEC_DATE))
        picker->SetTime(m_dtNewDate);
    return TRUE;
}

void CSpecialEventCopyDlg::OnOK()
{
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SEC_DATE))
        picker->GetTime(m_dtNewDate);
    EndDialog(IDOK);
}
