#include "ui/DemoLookupDlg.h"

#include "resources/dialogs/MidweekAssignDialogTemplates.h"

#include <QListWidget>

CDemoLookupDlg::CDemoLookupDlg(QWidget* parent)
    : CResizingDialog(CString(u"PickerLookup"), IDD_DEMO_LOOKUP, parent, false, true),
      m_dtReference(m_input.reference),
      m_dates(m_input.dates),
      m_bDatesMode(m_input.datesMode),
      m_mapEntries(m_input.mapEntries),
      m_bMapMode(m_input.mapMode),
      m_bRecordMode(m_input.recordMode),
      m_recordEntries(m_input.recordEntries),
      m_listEntries(m_input.listEntries),
      m_bListMode(m_input.listMode)
{
}

BOOL CDemoLookupDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    auto* list = GetDlgItemAs<QListWidget>(IDC_LOOKUP_LIST);
    if (list == nullptr) {
        return TRUE;
    }
    if (IsDarkModeObject()) {
        list->setStyleSheet(QStringLiteral("QListWidget { color: #F5F5F5; background: #333333; }"));
    }
    for (const HistoryLookupLine& line : BuildHistoryLookupLines(m_input)) {
        auto* item = new QListWidgetItem(line.text.ToQString(), list);
        item->setData(Qt::UserRole, line.bold ? 1 : 0);
        if (line.bold) {
            QFont font = list->font();
            font.setWeight(QFont::Bold);
            item->setFont(font);
        }
    }
    return TRUE;
}

#include "moc_DemoLookupDlg.cpp"
