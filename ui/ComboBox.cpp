/*
 * Puts the index-and-error-code calls of a classic list control on top of QComboBox. Added texts
 * get their row from the sorting helpers, and the item data is then stored under ItemDataRole at
 * that same row. The lookups and the sort work on these rows, so an index holds only until the
 * next insert, delete or sort. Calls given an index outside the list change no item and mostly
 * answer CB_ERR.
 */
#include "ui/ComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

CComboBox::CComboBox(QWidget* parent) : QComboBox(parent)
{
    // In an editable box, Return would otherwise add the typed text as a new item.
    setInsertPolicy(QComboBox::NoInsert);
}

int CComboBox::AddString(const CString& text)
{
    // The row is fixed before the insert and used again for the item data, so InsertUnsorted must
    // keep the item exactly there.
    const int at = ComboBoxAddRow(*this, text.ToQString());
    InsertUnsorted(*this, [&] { insertItem(at, text.ToQString()); });
    setItemData(at, QVariant::fromValue(qulonglong(0)), ItemDataRole);
    return at;
}

int CComboBox::InsertString(int index, const CString& text)
{
    // Both -1 and count() append; with 3 items the accepted range is -1 to 3.
    if (index < -1 || index > count()) {
        return CB_ERR;
    }
    const int at = index == -1 ? count() : index;
    InsertUnsorted(*this, [&] { insertItem(at, text.ToQString()); });
    setItemData(at, QVariant::fromValue(qulonglong(0)), ItemDataRole);
    return at;
}

int CComboBox::DeleteString(int index)
{
    if (index < 0 || index >= count()) {
        return CB_ERR;
    }
    removeItem(index);
    return count();
}

void CComboBox::ResetContent()
{
    clear();
}

int CComboBox::SetCurSel(int index)
{
    // A bad index also clears the selection. Clearing with -1 returns -1 as well, the same number
    // as CB_ERR.
    if (index < -1 || index >= count()) {
        setCurrentIndex(-1);
        return CB_ERR;
    }
    setCurrentIndex(index);
    return index;
}

CString CComboBox::GetLBText(int index) const
{
    return index >= 0 && index < count() ? CString(itemText(index)) : CString();
}

int CComboBox::GetLBTextLen(int index) const
{
    return index >= 0 && index < count() ? static_cast<int>(itemText(index).size()) : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    if (index < 0 || index >= count()) {
        return CB_ERR;
    }
    setItemData(index, QVariant::fromValue(static_cast<qulonglong>(data)), ItemDataRole);
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    if (index < 0 || index >= count()) {
        // The cast sets every bit, so an item holding that same value cannot be told from a bad
        // index.
        return static_cast<DWORD_PTR>(CB_ERR);
    }
    return static_cast<DWORD_PTR>(itemData(index, ItemDataRole).toULongLong());
}

int CComboBox::FindStringExact(int start, const CString& text) const
{
    const QString wanted = text.ToQString();
    const int n = count();
    for (int k = 0; k < n; ++k) {
        // The search wraps and tests the start item last: with 4 items and start 2 the order is 3,
        // 0, 1, 2. An empty list skips the loop, so there is no division by zero.
        const int i = (start + 1 + k) % n;
        if (itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return CB_ERR;
}

int CComboBox::FindItemData(DWORD_PTR data) const
{
    for (int i = 0; i < count(); ++i) {
        if (GetItemData(i) == data) {
            return i;
        }
    }
    return CB_ERR;
}

void CComboBox::SortItems()
{
    // Whole items move (texts, icons, data of every role), so nothing is lost on the way.
    if (auto* standard = qobject_cast<QStandardItemModel*>(model())) {
        const int selected = currentIndex();
        // The selected item is remembered by pointer, because its row number means nothing once
        // the rows are sorted.
        QStandardItem* keep = selected >= 0 ? standard->item(selected) : nullptr;
        std::vector<QList<QStandardItem*>> rows;
        // Emptying the model moves the current index; listeners of the box must not see those
        // passing selections.
        const QSignalBlocker blocker(this);
        while (standard->rowCount() > 0) {
            // takeRow hands the items over to `rows` until appendRow gives them back to the model.
            rows.push_back(standard->takeRow(0));
        }
        // Stable, so items with equal texts keep their earlier order.
        std::stable_sort(rows.begin(), rows.end(), [](const QList<QStandardItem*>& a, const QList<QStandardItem*>& b) {
            return CompareListTexts(a.first()->text(), b.first()->text()) < 0;
        });
        int newSelected = -1;
        InsertUnsorted(*this, [&] {
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].first() == keep) {
                    newSelected = static_cast<int>(i);
                }
                standard->appendRow(rows[i]);
            }
        });
        setCurrentIndex(newSelected);
    }
}

CString CComboBox::GetWindowText() const
{
    return CString(currentText());
}

void CComboBox::SetWindowText(const CString& text)
{
    if (isEditable()) {
        setEditText(text.ToQString());
        return;
    }
    // The match is on the whole text without regard to case; with no match findText gives -1,
    // which clears the selection.
    setCurrentIndex(findText(text.ToQString(), Qt::MatchFixedString));
}

void CComboBox::LimitText(int maxChars)
{
    if (QLineEdit* edit = lineEdit()) {
        // Zero or less lifts the limit back to 32767, the default of QLineEdit.
        edit->setMaxLength(maxChars > 0 ? maxChars : 32767);
    }
}

int CComboBox::GetItemHeight() const
{
    if (view() != nullptr && count() > 0) {
        return view()->sizeHintForRow(0);
    }
    return fontMetrics().height();
}
