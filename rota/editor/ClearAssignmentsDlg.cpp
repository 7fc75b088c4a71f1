/*
 * Asks whether to clear all assignments or only those of ticked columns, and clears nothing
 * itself. The caller fills m_mapColumnHeadings beforehand and afterwards reads m_nClearMode and
 * m_arrSelectedColumns. The two radio buttons switch the column list off and on.
 */
#include "rota/editor/ClearAssignmentsDlg.h"

#include "resources/dialogs/DutyRotaColumnTemplates.h"
#include "ui/DarkModeCheckListBox.h"

#include <algorithm>
#include <utility>
#include <vector>

CClearAssignmentsDlg::CClearAssignmentsDlg(QWidget* parent) : CDarkModeDialogEx(IDD_CLEAR_ASSIGNMENTS, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-auto-assign-menu.html#CLEAR_ASSIGNMENTS"));
    m_messageMap.OnCommand(IDC_CLEAR_ALL, [this] {
        if (m_pColumns)
            m_pColumns->setEnabled(false);
    });
    m_messageMap.OnCommand(IDC_CLEAR_SELECTED, [this] {
        if (m_pColumns)
            m_pColumns->setEnabled(true);
    });
}

void CClearAssignmentsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    // Holds the position of the chosen button in the group that begins with IDC_CLEAR_ALL, so 0
    // means that button.
    DDX_Radio(pDX, IDC_CLEAR_ALL, m_nClearMode);
}

BOOL CClearAssignmentsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_pColumns = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CLEAR_COLUMNS);
    if (m_pColumns) {
        m_pColumns->ResetContent();
        // In alphabetical order of the headings; equal headings stay apart by their columns.
        std::vector<std::pair<CString, int>> entries;
        for (const auto& [column, heading] : m_mapColumnHeadings)
            entries.emplace_back(heading, column);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first.CollateNoCase(b.first) < 0; });
        for (const auto& [heading, column] : entries) {
            const int item = m_pColumns->AddString(heading);
            m_pColumns->SetCheck(item, 0);
            // Sorting parts list position from column, so the item carries its column: with 3
            // Sound and 5 Attendant, item 0 is Attendant and holds 5.
            m_pColumns->SetItemData(item, static_cast<DWORD_PTR>(column));
        }
        m_pColumns->setEnabled(false);
    }
    UpdateData(FALSE);
    return TRUE;
}

// Collects the ticked columns in heading order. Disabling the list does not remove its ticks, so
// the result counts only together with m_nClearMode.
void CClearAssignmentsDlg::OnOK()
{
    m_arrSelectedColumns.clear();
    if (m_pColumns) {
        for (int i = 0; i < m_pColumns->GetCount(); ++i) {
            if (m_pColumns->GetCheck(i) == 1)
                m_arrSelectedColumns.push_back(static_cast<int>(m_pColumns->GetItemData(i)));
        }
    }
    CDarkModeDialogEx::OnOK();
}
