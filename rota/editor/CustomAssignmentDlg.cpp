/*
 * Moves the description and heading between the dialog's two edits and the public members, which
 * the caller fills beforehand and reads after OK.
 */
#include "rota/editor/CustomAssignmentDlg.h"

#include "resources/dialogs/CustomAssignmentTemplates.h"

CCustomAssignmentDlg::CCustomAssignmentDlg(QWidget* parent) : CDarkModeDialogEx(IDD_CUSTOM_ASSIGNMENT, parent)
{
    SetHelpTopic(CString(u"hlvn-options-custom-assign.html"));
}

void CCustomAssignmentDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CUSTOM_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_CUSTOM_HEADING_LEFT, m_strHeading);
}
