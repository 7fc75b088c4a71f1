#include "databases/DatabaseFindPublishers.h"

#include "databases/PublishersDatabaseDlg.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsObjects.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLineEdit>

CPublishersFind::CPublishersFind(CPublishersDatabaseDlg& window) : m_window(window) {}

int CPublishersFind::GetFindSelectedRecord() const
{
    const QListWidget* list = m_window.GetNameList();
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item && item->isSelected() ? list->row(item) : -1;
}

int CPublishersFind::GetFindRecordCount()
{
    const QListWidget* list = m_window.GetNameList();
    return list ? list->count() : 0;
}

bool CPublishersFind::GetFindRecordFields(int record, std::vector<CString>& fields)
{
    const QListWidget* list = m_window.GetNameList();
    CHalvornApp* app = AfxGetHalvornApp();
    if (!list || record < 0 || record >= list->count() || !app)
        return false;
    ToolsLib::PublisherPtr publisher;
    if (!ToolsFindPublisher(app->m_pToolsLibrary, CString(list->item(record)->text()), publisher) || !publisher)
        return false;
    fields = {publisher->GetName(), publisher->GetNotes()};
    return true;
}

void CPublishersFind::ShowFindMatch(const FindMatch& match, CMyFindDialog* findDialog)
{
    QListWidget* list = m_window.GetNameList();
    if (!list || match.m_nRecord < 0 || match.m_nRecord >= list->count())
        return;
    if (match.m_nRecord != GetFindSelectedRecord()) {
        // The list is locked while a publisher is edited: the edits are not thrown away for a match.
        if (m_window.IsEditing()) {
            QApplication::beep();
            return;
        }
        // The list may hold the row as its current one without a selection (focus gives it one):
        // then no selection change loads it, so load it here as a click would.
        const bool alreadyCurrent = list->currentRow() == match.m_nRecord;
        list->setCurrentRow(match.m_nRecord);
        list->item(match.m_nRecord)->setSelected(true);
        list->scrollToItem(list->item(match.m_nRecord));
        if (alreadyCurrent)
            m_window.LoadSelectedPublisher();
    }
    QWidget* control = m_window.GetDlgItem(match.m_nField == 1 ? IDC_PUBDB_NOTES : IDC_PUBDB_NAME);
    if (!control)
        return;
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* notes = qobject_cast<QPlainTextEdit*>(control))
        notes->selectAll();
    PositionFindDialog(findDialog, control);
}
