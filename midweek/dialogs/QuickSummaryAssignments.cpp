/*
 * Fills a list box with the lines the opener has put into m_aryLines.
 */
#include "midweek/dialogs/QuickSummaryAssignments.h"

#include "resources/dialogs/MidweekSmallDialogTemplates.h"

#include <QListWidget>

CQuickSummaryAssignments::CQuickSummaryAssignments(QWidget* parent) : CDarkModeDialogEx(IDD_QUICK_SUMMARY, parent)
{
    SetHelpTopic(u"mwb-editor-view-menu.html#QUICK_SUMMARY");
}

BOOL CQuickSummaryAssignments::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_QUICK_SUMMARY_LIST)) {
        // Switched off before the first line is added, since a sorting list would rearrange the
        // lines as they arrive.
        list->setSortingEnabled(false);
        for (INT_PTR n = 0; n < m_aryLines.GetSize(); ++n)
            list->addItem(m_aryLines.GetAt(n).ToQString());
    }
    return TRUE;
}

#include "moc_QuickSummaryAssignments.cpp"
