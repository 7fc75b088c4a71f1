/*
 * Lets the user pick names from a list, starting with the set handed in or, if that is empty, the
 * one remembered in the profile. Opening the dialog loads that set, fills the sorted list and
 * selects the matching rows; after that a change of selection switches OK on or off. Confirming
 * reads the selected rows back into m_arrSelectedNames, stores them in the profile and closes.
 */
#include "rota/editor/SelectedBroHighlightDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DutyToolsTemplates.h"
#include "rota/editor/core/HighlightList.h"
#include "services/HalvornApp.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>

CSelectedBroHighlight::CSelectedBroHighlight(QWidget* parent) : CDarkModeDialogEx(IDD_SELECTED_BRO_HIGHLIGHT, parent)
{
    SetHelpTopic(CString(u"tmbl-editor.html#BROTHER"));
}

void CSelectedBroHighlight::LoadSelected()
{
    // A set filled in by the caller before the dialog opens wins over the remembered one.
    if (!m_arrSelectedNames.empty())
        return;
    if (CHalvornApp* app = AfxGetHalvornApp())
        m_arrSelectedNames = LoadSelectedBrothers(*app, SelectedBrothersSection(m_nProfileFlag));
}

BOOL CSelectedBroHighlight::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    LoadSelected();
    m_pNames = GetDlgItemAs<QListWidget>(IDC_HIGHLIGHT_NAMES);
    if (m_pNames) {
        m_pNames->clear();
        // Sorted as the highlight list is: the list widget's own sort puts "adam" after "Zac".
        m_pNames->setSortingEnabled(false);
        // Sorted in a copy, so the caller's m_arrAllNames keeps its own order.
        std::vector<CString> names = m_arrAllNames;
        std::stable_sort(names.begin(), names.end(),
                         [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; });
        for (const CString& name : names)
            m_pNames->addItem(name.ToQString());
        for (int i = 0; i < m_pNames->count(); ++i) {
            QListWidgetItem* item = m_pNames->item(i);
            const CString text(item->text());
            item->setSelected(std::find(m_arrSelectedNames.begin(), m_arrSelectedNames.end(), text) != m_arrSelectedNames.end());
        }
        // Connected after the rows are preselected, so the button is set once below and not for
        // each setSelected above.
        connect(m_pNames, &QListWidget::itemSelectionChanged, this, [this] { UpdateOkButton(); });
    }
    UpdateOkButton();
    return TRUE;
}

void CSelectedBroHighlight::UpdateOkButton()
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_pNames && !m_pNames->selectedItems().isEmpty());
}

void CSelectedBroHighlight::CollectSelected()
{
    // Rebuilt in row order, so the result is sorted however the names were clicked; a remembered
    // name that is no longer in the list drops out here.
    m_arrSelectedNames.clear();
    if (!m_pNames)
        return;
    for (int i = 0; i < m_pNames->count(); ++i) {
        if (m_pNames->item(i)->isSelected())
            m_arrSelectedNames.emplace_back(m_pNames->item(i)->text());
    }
}

void CSelectedBroHighlight::SaveSelected()
{
    if (CHalvornApp* app = AfxGetHalvornApp())
        SaveSelectedBrothers(*app, SelectedBrothersSection(m_nProfileFlag), m_arrSelectedNames);
}

void CSelectedBroHighlight::OnOK()
{
    CollectSelected();
    // Enter on an empty selection does not confirm either.
    if (m_arrSelectedNames.empty())
        return;
    SaveSelected();
    CDarkModeDialogEx::OnOK();
}
