/*
 * Fills a check list with the congregation names from the tools library, all ticked, and hands the
 * ticked ones back in m_vecChosen. OnInitDialog builds the list, the commands mapped in the
 * constructor change the ticks, and OnOK reads them. Until then the list box itself is the only
 * store of the ticks.
 */
#include "app/CongregationExportDlg.h"

#include "midweek/dialogs/CheckListHelpers.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/CongregationTemplates.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/DarkModeCheckListBox.h"

CCongregationExportDlg::CCongregationExportDlg(QWidget* parent) : CDarkModeDialogEx(IDD_CONGREGATION_EXPORT, parent)
{
    m_messageMap.OnCommand(IDC_CONGEXPORT_LOCAL, [this] { OnLocalCongregation(); });
    m_messageMap.OnCommand(IDC_CONGEXPORT_CHECK_ALL, [this] { CheckAllItems(*GetList(), 1); });
    m_messageMap.OnCommand(IDC_CONGEXPORT_UNCHECK_ALL, [this] { CheckAllItems(*GetList(), 0); });
    m_messageMap.OnCommand(IDC_CONGEXPORT_HELP,
                           [] { AfxMessageBox(QStringLiteral("Help topic to be written!"), MB_ICONINFORMATION); });
}

DarkModeTools::CDarkModeCheckListBox* CCongregationExportDlg::GetList() const
{
    return GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CONGEXPORT_LIST);
}

BOOL CCongregationExportDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    CStringArray names;
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary)
        ThrowIfFailed(app->m_pToolsLibrary->GetCongregationNames(names));
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    for (int i = 0; i < names.GetSize(); ++i) {
        // Insertion keeps the list sorted: the scan passes names that collate at or before the new
        // one, so Birch goes between Ash and Elm at index 1, and equal names keep their arrival
        // order.
        int index = 0;
        while (index < list->GetCount() && list->GetText(index).CollateNoCase(names[i]) <= 0)
            ++index;
        list->SetCheck(list->InsertString(index, names[i]), 1);
    }
    return TRUE;
}

void CCongregationExportDlg::OnLocalCongregation()
{
    CHalvornApp* app = AfxGetHalvornApp();
    const CString local = app ? ToolsGetLocalCongregationName(app->m_pToolsLibrary) : CString();
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    for (int i = 0; i < list->GetCount(); ++i) {
        if (local.IsEmpty() || list->GetText(i).CompareNoCase(local) != 0)
            continue;
        // The ticks are cleared only once a match is found, so an unknown local name leaves the
        // user's choice alone.
        CheckAllItems(*list, 0);
        list->SetCheck(i, 1);
        list->scrollToItem(list->item(i), QAbstractItemView::PositionAtTop);
        return;
    }
}

void CCongregationExportDlg::OnOK()
{
    // Collected before the base class closes the dialog; a later OnOK starts from an empty vector.
    m_vecChosen.clear();
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    for (int i = 0; i < list->GetCount(); ++i) {
        if (list->GetCheck(i) == 1)
            m_vecChosen.push_back(list->GetText(i));
    }
    CDarkModeDialogEx::OnOK();
}
