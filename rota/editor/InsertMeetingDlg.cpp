/*
 * Asks for a meeting date, a recurrence flag and the duties to leave out, and refuses a date whose
 * key the rota already holds. The opener sets the date and the rota pointer before the dialog
 * opens. Opening takes a snapshot of the date keys and lists the visible duty columns; OK checks
 * the date against that snapshot before it collects the ticked columns.
 */
#include "rota/editor/InsertMeetingDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "rota/editor/core/DutyRota.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDateTimeCtrl.h"

#include <algorithm>
#include <utility>

CInsertMeetingDlg::CInsertMeetingDlg(QWidget* parent) : CDarkModeDialogEx(IDD_INSERT_MEETING, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-context-menu.html#INSERT_MEETING"));
}

void CInsertMeetingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_INSERT_RECURRENCE, m_bRecurrence);
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_INSERT_DATE)) {
        if (pDX->m_bSaveAndValidate)
            picker->GetTime(m_date);
        else
            picker->SetTime(m_date);
    }
}

BOOL CInsertMeetingDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_existingDateKeys.clear();
    if (m_pGrid)
        m_existingDateKeys = m_pGrid->GetExistingDateKeys();
    m_pAssignments = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_INSERT_ASSIGNMENTS);
    if (m_pAssignments && m_pGrid) {
        m_pAssignments->ResetContent();
        // The duties in alphabetical order, each with its column.
        std::vector<std::pair<CString, int>> entries;
        // Column 0 and the hidden columns are not offered, so neither can end up in
        // m_excludedColumns.
        for (int c = 1; c < m_pGrid->GetColumnCount(); ++c) {
            if (!m_pGrid->IsColumnHidden(c))
                entries.emplace_back(m_pGrid->GetItemText(0, c), c);
        }
        // The stable sort keeps duties with equal headings in column order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first.CollateNoCase(b.first) < 0; });
        for (const auto& [heading, column] : entries) {
            const int item = m_pAssignments->AddString(heading);
            m_pAssignments->SetCheck(item, 0);
            // Sorting separates list position from grid column, so the column travels with the
            // item: a duty in column 5 that sorts first is item 0 with data 5.
            m_pAssignments->SetItemData(item, static_cast<DWORD_PTR>(column));
        }
    }
    UpdateData(FALSE);
    return TRUE;
}

void CInsertMeetingDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const LONGLONG key = DateToKey(m_date);
    if (std::find(m_existingDateKeys.begin(), m_existingDateKeys.end(), key) != m_existingDateKeys.end()) {
        CString text;
        text.Format(LoadText(53), m_date.Format(VAR_DATEVALUEONLY).GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR | MB_OK);
        // The dialog stays open for another date, and m_excludedColumns has not been touched yet.
        return;
    }
    m_excludedColumns.clear();
    if (m_pAssignments) {
        for (int i = 0; i < m_pAssignments->GetCount(); ++i) {
            if (m_pAssignments->GetCheck(i) == 1)
                m_excludedColumns.push_back(static_cast<int>(m_pAssignments->GetItemData(i)));
        }
    }
    CDarkModeDialogEx::OnOK();
}
