/*
 * Fills two lists with the sorted names of the tools library and reads the user's choice back: one
 * name in the first dialog, the set of ticked names in the second. Both dialogs call the same
 * filler from OnInitDialog and pass a small function that adds a row the way their list needs it.
 * OnOK puts the result into a public member, which holds the choice once the dialog has ended with
 * IDOK.
 */
#include "databases/CongregationExportDlg.h"

#include "platform/com/ComError.h"
#include "resources/dialogs/CongregationTemplates.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/CheckListHelpers.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/SortedLists.h"

#include <QListWidget>

void FillCongregationNameList(QListWidget& list,
                              const std::function<int(QListWidget&, int index, const CString& name)>& insert)
{
    CStringArray names;
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary)
        ThrowIfFailed(app->m_pToolsLibrary->GetCongregationNames(names));
    // The index for a name depends on the rows already in the list, so each name has to be
    // inserted before the index of the next one is worked out.
    for (int i = 0; i < names.GetSize(); ++i)
        insert(list, ListBoxAddRow(list, names[i].ToQString()), names[i]);
}

// --- Choose Congregation -----------------------------------------------------------------------------

CCongregationChooseDlg::CCongregationChooseDlg(QWidget* parent) : CDarkModeDialogEx(IDD_CONGREGATION_CHOOSE, parent)
{
}

QListWidget* CCongregationChooseDlg::GetList() const
{
    return GetDlgItemAs<QListWidget>(IDC_CONGCHOOSE_LIST);
}

BOOL CCongregationChooseDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    QListWidget* list = GetList();
    FillCongregationNameList(*list, [](QListWidget& l, int index, const CString& name) {
        l.insertItem(index, name.ToQString());
        return index;
    });
    // No row is current before the preselection, so OnOK returns an empty name if nothing matches
    // and the user picks nothing.
    list->setCurrentRow(-1);
    if (!m_strCongregation.IsEmpty()) {
        for (int i = 0; i < list->count(); ++i) {
            const CString text(list->item(i)->text());
            // Compares only as many characters as were asked for: "west" takes the first four of
            // "Westfield" and matches. The loop stops at the first hit in sorted order.
            if (text.Left(m_strCongregation.GetLength()).CompareNoCase(m_strCongregation) == 0) {
                list->setCurrentRow(i);
                list->scrollToItem(list->item(i));
                break;
            }
        }
    }
    return TRUE;
}

void CCongregationChooseDlg::OnOK()
{
    const QListWidgetItem* item = GetList()->currentItem();
    // A Qt list can have a current item that is not selected, so both are checked before the text
    // counts as the choice.
    m_strCongregation = item && item->isSelected() ? CString(item->text()) : CString();
    CDarkModeDialogEx::OnOK();
}

// --- Export Congregations ----------------------------------------------------------------------------

CCongregationExportDlg::CCongregationExportDlg(QWidget* parent) : CDarkModeDialogEx(IDD_CONGREGATION_EXPORT, parent)
{
    m_messageMap.OnCommand(IDC_CONGEXPORT_LOCAL, [this] { OnLocalCongregation(); });
    m_messageMap.OnCommand(IDC_CONGEXPORT_CHECK_ALL, [this] { CheckAllItems(*GetList(), 1); });
    m_messageMap.OnCommand(IDC_CONGEXPORT_UNCHECK_ALL, [this] { CheckAllItems(*GetList(), 0); });
    // The congregation database's own help page instead of a placeholder message.
    SetHelpTopic(u"hlvn-congdb-manage-congregations.html");
    m_messageMap.OnCommand(IDC_CONGEXPORT_HELP, [this] { OnHelp(); });
}

DarkModeTools::CDarkModeCheckListBox* CCongregationExportDlg::GetList() const
{
    return GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CONGEXPORT_LIST);
}

BOOL CCongregationExportDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    FillCongregationNameList(*GetList(), [](QListWidget& list, int index, const CString& name) {
        // The cast holds because this function is only passed together with GetList(), which is a
        // check list box.
        auto& checks = static_cast<DarkModeTools::CDarkModeCheckListBox&>(list);
        const int inserted = checks.InsertString(index, name);
        checks.SetCheck(inserted, 1);
        return inserted;
    });
    return TRUE;
}

void CCongregationExportDlg::OnLocalCongregation()
{
    CHalvornApp* app = AfxGetHalvornApp();
    const CString local = app ? ToolsGetLocalCongregationName(app->m_pToolsLibrary) : CString();
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    for (int i = 0; i < list->GetCount(); ++i) {
        // The ticks are cleared only once the local name has been found. With no app, an empty
        // name or no matching row, the list stays as the user left it.
        if (local.IsEmpty() || list->GetText(i).CompareNoCase(local) != 0)
            continue;
        CheckAllItems(*list, 0);
        list->SetCheck(i, 1);
        list->scrollToItem(list->item(i), QAbstractItemView::PositionAtTop);
        return;
    }
}

void CCongregationExportDlg::OnOK()
{
    // Starts afresh, so a list without ticks gives an empty vector and the dialog still ends with
    // IDOK.
    m_vecChosen.clear();
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    for (int i = 0; i < list->GetCount(); ++i) {
        if (list->GetCheck(i) == 1)
            m_vecChosen.push_back(list->GetText(i));
    }
    CDarkModeDialogEx::OnOK();
}
