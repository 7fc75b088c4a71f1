/*
 * Keeps the list of an editable combo box in the profile and lets the user prune it. LoadEntries
 * fills the list and SaveEntries writes it back with the typed text. Delete pressed in the open
 * list reaches DeleteHighlightedEntry through the event filter on the list's view, and that posts
 * the box and the row to the parent. A box that gets this message, through event() or a direct
 * OnItemDeleted call, removes the same row. Rows are matched by index alone, so boxes that follow
 * each other need the same entries in the same order.
 */
#include "ui/DynComboBox.h"

#include "services/HalvornApp.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

#include <climits>

UINT GetDynComboItemDeletedMessage()
{
    static const UINT message =
        RegisterWindowMessage(CString(u"UM_DYN_COMBO_ITEM_DELETED_{4A7D2C61-93E5-4F08-B1C6-2E8F5D7A0B39}"));
    return message;
}

CDynComboBox::CDynComboBox(QWidget* parent) : CComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box comes with a completer that would finish the typed text by itself. It
    // belongs to the edit part, so this has to follow setEditable(true).
    setCompleter(nullptr);
    LimitText(50);
    view()->installEventFilter(this);
}

void CDynComboBox::LoadEntries(const CString& key, const CString& section)
{
    ResetContent();
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr) {
        return;
    }
    CString numName;
    numName.Format(u"Num%s", static_cast<LPCTSTR>(key));
    const int n = app->GetProfileInt(section, numName, 0);
    for (int i = 0; i < n; ++i) {
        CString name;
        name.Format(u"%s%d", static_cast<LPCTSTR>(key), i);
        const CString entry = app->GetProfileString(section, name, u"");
        // Skipped entries close the gap: with "a", "", "c" stored, "c" becomes row 1 and the next
        // save writes it under number 1.
        if (!entry.IsEmpty()) {
            AddString(entry);
        }
    }
}

int CDynComboBox::SaveEntries(const CString& key, const CString& section)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr) {
        return 0;
    }
    // n is also the next free number: three items take 0 to 2, new typed text goes under 3 and the
    // stored count becomes 4.
    int n = GetCount();
    for (int i = 0; i < n; ++i) {
        CString name;
        name.Format(u"%s%d", static_cast<LPCTSTR>(key), i);
        app->WriteProfileString(section, name, GetLBText(i));
    }
    const QString typed = currentText();
    bool known = false;
    for (int i = 0; i < n && !known; ++i) {
        known = itemText(i) == typed;  // exactly, case included
    }
    if (!typed.isEmpty() && !known) {
        CString name;
        name.Format(u"%s%d", static_cast<LPCTSTR>(key), n);
        app->WriteProfileString(section, name, CString(typed));
        ++n;
    }
    CString numName;
    numName.Format(u"Num%s", static_cast<LPCTSTR>(key));
    app->WriteProfileInt(section, numName, n);
    return n;
}

bool CDynComboBox::DeleteHighlightedEntry()
{
    QAbstractItemView* list = view();
    if (!list->isVisible()) {
        return false;
    }
    const QModelIndex current = list->currentIndex();
    if (!current.isValid()) {
        return false;
    }
    const int s = current.row();
    // Has to be read before removeItem changes the count.
    const bool wasLast = s == count() - 1;
    // Taking out the item shown would empty the edit part; the text stays unless another item's
    // text replaces it below.
    const QString shown = currentText();
    removeItem(s);
    if (count() == 0) {
        setEditText(shown);
        return true;
    }
    const QModelIndex same = model()->index(s, modelColumn());
    if (same.isValid()) {
        list->setCurrentIndex(same);
    } else {
        list->selectionModel()->clear();
        list->setCurrentIndex(QModelIndex());
    }
    // With three items, deleting row 2 shows row 1; deleting row 1 shows the former row 2, which
    // has moved up to row 1.
    const int t = wasLast ? s - 1 : s;
    if (QLineEdit* edit = lineEdit()) {
        edit->setText(itemText(t));
    }
    if (QWidget* parent = parentWidget()) {
        PostMessage(parent, GetDynComboItemDeletedMessage(), reinterpret_cast<WPARAM>(static_cast<QWidget*>(this)), s);
    }
    return true;
}

bool CDynComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (DeleteHighlightedEntry()) {
            return true;
        }
    }
    return CComboBox::eventFilter(watched, event);
}

void CDynComboBox::OnItemDeleted(const QWidget* sender, LPARAM index)
{
    if (!m_bFollowDeletions || sender == this) {
        return;
    }
    if (index < INT_MIN || index > INT_MAX) {
        qWarning("dynamic combo: deleted index %lld is no int", static_cast<long long>(index));
        return;
    }
    const int i = static_cast<int>(index);
    if (i < 0 || i >= count()) {
        return;
    }
    // Compared before the removal, after which index i would name the next entry.
    const bool clear = currentText() == itemText(i);
    removeItem(i);
    if (clear) {
        setEditText(QString());
    }
}

bool CDynComboBox::event(QEvent* event)
{
    if (CMessageEvent* message = AsMessageEvent(event); message && message->m_message == GetDynComboItemDeletedMessage()) {
        OnItemDeleted(reinterpret_cast<const QWidget*>(message->m_wParam), message->m_lParam);
        message->m_handled = true;
        return true;
    }
    return CComboBox::event(event);
}
