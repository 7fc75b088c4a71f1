#pragma once
// Sorted list boxes and combo boxes, as the platform's sorted controls keep them: an item added takes
// its place in the user's collation without regard to case; an item inserted at a position stays
// where it was put (it is not re-sorted). Qt's own sorting goes by character code, which puts every
// lower-case or accented name after the plain capitals.
#include "platform/afx/String.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;

// The order of sorted lists and combos: the user's collation, without regard to case (<0, 0, >0).
inline int CompareListTexts(const QString& a, const QString& b) { return CString(a).CollateNoCase(CString(b)); }

// Puts texts in the order a sorted list shows them (equal ones keep their order): for the choices of
// a sorted drop-down that is not a combo box of its own, such as a grid cell's.
void SortListTexts(QStringList& texts);

// Makes a list box sorted: from then on every item that comes into it through the widget (addItem,
// addItems, an item made with the list as its parent) or whose text changes takes its place.
void SetListBoxSorted(QListWidget& list);
bool IsListBoxSorted(const QListWidget& list);
// The row the text takes when it is added: its place in a sorted list, the end of any other.
int ListBoxAddRow(const QListWidget& list, const QString& text);
// Adds the item (the list takes it) where ListBoxAddRow says; returns its row.
int ListBoxAddItem(QListWidget& list, QListWidgetItem* item);
// Puts the item (the list takes it) at the row, also in a sorted list; -1 or a row past the end
// appends. Returns its row.
int ListBoxInsertItem(QListWidget& list, int row, QListWidgetItem* item);

// The same keeping for a combo box whose model is a standard item model (every combo of the
// program); CComboBox turns it on with SetSorted.
void SetComboBoxSorted(QComboBox& combo, bool sorted);
bool IsComboBoxSorted(const QComboBox& combo);
// The row the text takes when it is added (see ListBoxAddRow).
int ComboBoxAddRow(const QComboBox& combo, const QString& text);
// Runs the insertion without the keeping, so that what it inserts stays where it was put.
void InsertUnsorted(QComboBox& combo, const std::function<void()>& insert);
