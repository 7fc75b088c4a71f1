/*
 * Offers the opener's entry texts in a list and, on OK, hands back the integers paired with the
 * selected ones. The opener fills the two vectors in parallel before the dialog opens, and each
 * integer travels in its list item's user role.
 */
#include "rota/editor/ExcludeFromDlg.h"

#include "resources/dialogs/DutyRotaColumnTemplates.h"

#include <QListWidget>


CExcludeFromDlg::CExcludeFromDlg(QWidget* parent) : CDarkModeDialogEx(IDD_EXCLUDE_FROM, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-context-menu.html#EXCLUDE_MANY_DATES"));
}

BOOL CExcludeFromDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    SetDlgItemText(IDC_EXCLUDE_ASSIGNMENT, m_strAssignment);
    m_pDates = GetDlgItemAs<QListWidget>(IDC_EXCLUDE_DATES);
    if (m_pDates) {
        m_pDates->clear();
        // An entry without its data is not offered.
        for (size_t i = 0; i < m_arrEntryTexts.size() && i < m_arrEntryData.size(); ++i) {
            auto* item = new QListWidgetItem(m_arrEntryTexts[i].ToQString(), m_pDates);
            item->setData(Qt::UserRole, m_arrEntryData[i]);
        }
    }
    return TRUE;
}

void CExcludeFromDlg::OnOK()
{
    // The result is rebuilt from nothing, so an OK with no selection returns an empty list.
    m_arrSelectedData.clear();
    if (m_pDates) {
        for (int i = 0; i < m_pDates->count(); ++i) {
            if (m_pDates->item(i)->isSelected())
                m_arrSelectedData.push_back(m_pDates->item(i)->data(Qt::UserRole).toInt());
        }
    }
    CDarkModeDialogEx::OnOK();
}
