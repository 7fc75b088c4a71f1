/*
 * Edits a store of text reminders keyed by week, shown as one list line per reminder. Each line
 * carries its week key in Qt::UserRole; the handlers go from the selected row to that key and from
 * the key to the store, so the list and the store have to change together. UpdateData(TRUE) at the
 * head of a handler copies the list's selection into m_nSelection before it is used. Changes stay
 * in memory and set m_bModified, until OnOK saves them or OnCancel asks whether to drop them.
 */
#include "midweek/dialogs/ChristianLifeMinistryRemindersDlg.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/WeekHelpers.h"
#include "ui/EditTextDlg.h"

#include <QKeyEvent>
#include <QListWidget>

namespace {

constexpr UINT IDS_CANCEL_CHANGES = 158;
constexpr UINT IDS_CONFIRM_DELETE_REMINDER = 159;
constexpr UINT IDS_UPDATE_REMINDER = 160;

// The editor works with "\r\n" and the store with "\n", so "a\r\nb" is stored as "a\nb". OnEdit
// makes the opposite change before it shows a text.
CString ToStoredReminderText(CString text)
{
    text.Replace(u"\r\n", u"\n");
    return text;
}

}  // namespace

CChristianLifeMinistryRemindersDlg::CChristianLifeMinistryRemindersDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_MWB_REMINDERS, parent)
{
    SetupMessageMap();
}

CChristianLifeMinistryRemindersDlg::CChristianLifeMinistryRemindersDlg(QWidget* parent, const CString& path)
    : CDarkModeDialogEx(IDD_MWB_REMINDERS, parent), m_store(path)
{
    SetupMessageMap();
}

// Both constructors call this, so the handlers are bound whichever file the store uses.
void CChristianLifeMinistryRemindersDlg::SetupMessageMap()
{
    SetHelpTopic(u"hlvn-options-reminders.html");
    m_messageMap.OnCommand(IDC_REMINDERS_ADD, [this] { OnAdd(); });
    m_messageMap.OnCommand(IDC_REMINDERS_EDIT, [this] { OnEdit(); });
    m_messageMap.OnCommand(IDC_REMINDERS_DELETE, [this] { OnDelete(); });
    m_messageMap.OnCommand(IDC_SMALL_HELP, [this] { OnHelp(); });
    m_messageMap.OnControl(LBN_DBLCLK, IDC_REMINDERS_LIST, [this] {
        // Without this call m_nSelection could still hold an earlier row; a double click with no
        // line selected does nothing.
        UpdateData(TRUE);
        if (m_nSelection != -1)
            OnEdit();
    });
}

void CChristianLifeMinistryRemindersDlg::Run(QWidget* parent)
{
    // The store copes with a missing or damaged file itself, so the dialog always opens.
    CChristianLifeMinistryRemindersDlg dialog(parent);
    dialog.DoModal();
}

QListWidget* CChristianLifeMinistryRemindersDlg::GetList() const
{
    return GetDlgItemAs<QListWidget>(IDC_REMINDERS_LIST);
}

void CChristianLifeMinistryRemindersDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    QListWidget* list = GetList();
    if (list == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        // A line shown without selection counts as none.
        m_nSelection = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    } else {
        // With m_nSelection at -1 the list is left without a current line.
        list->setCurrentRow(m_nSelection);
    }
}

BOOL CChristianLifeMinistryRemindersDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    QListWidget* list = GetList();
    list->clear();
    // Sends the list's key presses through eventFilter, which handles the Delete key.
    list->installEventFilter(this);
    // The lines are appended in the order the store gives them. OnAdd's search for a place counts
    // on ascending keys here.
    for (const auto& [key, item] : m_store.Reminders())
        InsertLine(list->count(), key);
    // m_nSelection starts at 0, so an empty list has to set it to -1, or UpdateButtons would
    // enable Edit and Delete.
    if (list->count() == 0) {
        // Nothing to edit or delete yet.
        m_nSelection = -1;
        UpdateButtons();
        return TRUE;
    }
    m_nSelection = 0;
    list->setCurrentRow(0);
    UpdateButtons();
    return TRUE;
}

// The text comes from the store, so the store has to hold the reminder before its line is
// inserted. The list owns the new item.
void CChristianLifeMinistryRemindersDlg::InsertLine(int index, int key)
{
    auto* line = new QListWidgetItem(m_store.GetDisplayText(key).ToQString());
    line->setData(Qt::UserRole, key);
    GetList()->insertItem(index, line);
}

// Goes by m_nSelection and not by the list, so callers bring that field up to date first.
void CChristianLifeMinistryRemindersDlg::UpdateButtons()
{
    const bool any = m_nSelection != -1;
    GetDlgItem(IDC_REMINDERS_EDIT)->setEnabled(any);
    GetDlgItem(IDC_REMINDERS_DELETE)->setEnabled(any);
}

bool CChristianLifeMinistryRemindersDlg::RunTextEditor(CEditTextDlg& editor)
{
    return editor.DoModal() == IDOK;
}

// Adds a reminder for the week chosen in the editor. A week holds one reminder, so for a week that
// has one already the user is asked whether to replace its text.
void CChristianLifeMinistryRemindersDlg::OnAdd()
{
    UpdateData(TRUE);
    CEditTextDlg editor(this);
    editor.m_bHideInsertDate = true;
    editor.m_bTitleAndHint = true;
    editor.m_bShowWeekChooser = true;
    // This week and the next 51, from every window: the reminders belong to no schedule.
    editor.m_dtWeekStart = GetMondayOfWeek(COleDateTime::GetCurrentTime());
    editor.m_nWeekKey = DateToKey(editor.m_dtWeekStart);
    if (RunTextEditor(editor)) {
        // Read after the editor has closed, so that the week chosen there counts and not the
        // preset one.
        const int key = editor.m_nWeekKey;
        const CString text = ToStoredReminderText(editor.m_strText);
        QListWidget* list = GetList();
        if (m_store.Reminders().count(key) == 0) {
            m_store.AddReminder(key, text);
            // Stops at the first line with a greater key: with the keys 10, 20 and 40, a new 30
            // goes in at index 2.
            int index = 0;
            while (index < list->count() && list->item(index)->data(Qt::UserRole).toInt() <= key)
                ++index;
            InsertLine(index, key);
            list->setCurrentRow(index);
            m_nSelection = index;
            m_bModified = true;
        } else {
            CString question;
            question.Format(IDS_UPDATE_REMINDER, m_store.Reminders().at(key).date.Format(VAR_DATEVALUEONLY));
            // Any answer but Yes leaves the store and the list as they are, and the entered text
            // is dropped.
            if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
                m_store.SetReminderText(key, text);
                for (int index = 0; index < list->count(); ++index) {
                    if (list->item(index)->data(Qt::UserRole).toInt() == key) {
                        // takeItem gives up the list's ownership, so the item is deleted here. The
                        // key has not changed, so a new line with the new text can go in at the
                        // same index without upsetting the order.
                        delete list->takeItem(index);
                        InsertLine(index, key);
                        list->setCurrentRow(index);
                        m_nSelection = index;
                        break;
                    }
                }
                m_bModified = true;
            }
        }
    }
    UpdateButtons();
}

void CChristianLifeMinistryRemindersDlg::OnEdit()
{
    UpdateData(TRUE);
    QListWidget* list = GetList();
    if (m_nSelection != -1 && m_nSelection < list->count()) {
        const int key = list->item(m_nSelection)->data(Qt::UserRole).toInt();
        // This copy keeps the editor's line ends, so it can be compared with the editor's result
        // directly; comparing with the stored form would report a change for every text of several
        // lines.
        CString shown = m_store.GetReminderText(key);
        shown.Replace(u"\n", u"\r\n");
        CEditTextDlg editor(this);
        editor.m_bHideInsertDate = true;
        editor.m_bTitleAndHint = true;
        editor.m_strText = shown;
        // Any change counts, a change of letter case too.
        if (RunTextEditor(editor) && editor.m_strText.Compare(shown) != 0) {
            m_store.SetReminderText(key, ToStoredReminderText(editor.m_strText));
            // No week is chosen here, so the key and therefore the row stay the same.
            const int index = m_nSelection;
            delete list->takeItem(index);
            InsertLine(index, key);
            list->setCurrentRow(index);
            m_bModified = true;
        }
    }
    UpdateButtons();
}

void CChristianLifeMinistryRemindersDlg::OnDelete()
{
    UpdateData(TRUE);
    QListWidget* list = GetList();
    if (m_nSelection != -1 && m_nSelection < list->count()
        && AfxMessageBox(LoadText(IDS_CONFIRM_DELETE_REMINDER).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const int index = m_nSelection;
        // The key is read from the line before the line is deleted below.
        m_store.RemoveReminder(list->item(index)->data(Qt::UserRole).toInt(), false);
        delete list->takeItem(index);
        // Deleting row 2 of three lines leaves a count of 2, so the selection moves up to row 1.
        // Deleting the only line sets -1, which disables Edit and Delete.
        if (list->count() == 0) {
            m_nSelection = -1;
        } else if (index >= list->count()) {
            m_nSelection = list->count() - 1;
            list->setCurrentRow(m_nSelection);
        } else {
            // The index stays, but no line is shown selected.
            list->clearSelection();
        }
        m_bModified = true;
    }
    UpdateButtons();
}

void CChristianLifeMinistryRemindersDlg::OnOK()
{
    // Without changes the file is not written at all.
    if (m_bModified) {
        try {
            m_store.Save();
        } catch (const CFileException&) {
            // The save error has been shown; the dialog stays open with the changes.
            return;
        }
    }
    EndDialog(IDOK);
}

void CChristianLifeMinistryRemindersDlg::OnCancel()
{
    // The question comes only when there are changes, and any answer but Yes keeps the dialog
    // open.
    if (m_bModified
        && AfxMessageBox(LoadText(IDS_CANCEL_CHANGES).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EndDialog(IDCANCEL);
}

bool CChristianLifeMinistryRemindersDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GetList() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && GetList()->currentRow() >= 0) {
        // Posted and not called directly, so the key press is finished before the question opens
        // and the line goes away. Returning true keeps the key from the list itself.
        PostCommand(this, IDC_REMINDERS_DELETE);
        return true;
    }
    return CDarkModeDialogEx::eventFilter(watched, event);
}

#include "moc_ChristianLifeMinistryRemindersDlg.cpp"
