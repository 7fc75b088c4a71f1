/*
 * Keeps list boxes and combo boxes in collated order by listening to their models. A
 * SortedOrderKeeper child marks a control as sorted and carries the connections; when rows arrive
 * or a list text changes, the Place functions take out the rows concerned and put them back by
 * binary search. Moves made here and insertions at a chosen row raise the keeper's hold count, so
 * that the listeners leave them alone.
 */
#include "ui/SortedLists.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

namespace {

// Where `text` goes among `count` texts in order: after every text that collates equal or before.
template <typename TextAt>
int CollatedRow(int count, const QString& text, TextAt textAt)
{
    // The texts before lo collate equal or before, those from hi on after. Equal texts move lo up,
    // so a new "b" among a, b, c goes to row 2, behind the old one.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareListTexts(textAt(mid), text) <= 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Lives on the control it keeps in order; while `hold` is above 0 the control's insertions stay where
// they are (the keeper's own moves, and insertions at a position).
class SortedOrderKeeper : public QObject
{
public:
    explicit SortedOrderKeeper(QObject* parent) : QObject(parent) { setObjectName(Name()); }
    static QString Name() { return QStringLiteral("halvornSortedOrder"); }

    // A count rather than a flag, so that nested holds end only with the outermost one.
    int hold = 0;
};

// The keeper's presence is the sorted state itself; null means the control is unsorted. Only
// direct children count, so a keeper on a nested control is not mistaken for this one's.
SortedOrderKeeper* KeeperOf(const QObject& control)
{
    return control.findChild<SortedOrderKeeper*>(SortedOrderKeeper::Name(), Qt::FindDirectChildrenOnly);
}

struct Hold
{
    explicit Hold(SortedOrderKeeper* keeper) : m_keeper(keeper)
    {
        if (m_keeper)
            ++m_keeper->hold;
    }
    ~Hold()
    {
        if (m_keeper)
            --m_keeper->hold;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    // Becomes null if the keeper is deleted during the hold, so the destructor does not touch a
    // dead object. A null keeper from an unsorted control is accepted as well.
    QPointer<SortedOrderKeeper> m_keeper;
};

// Whether rows first - 1 to last + 1 are in order already: the rest of the list is, so nothing moves.
template <typename TextAt>
bool InOrder(int count, int first, int last, TextAt textAt)
{
    // With first = last = 3 in a list of 6, rows 2-3 and 3-4 are compared; the limits keep r - 1
    // and r inside the list.
    for (int r = std::max(first, 1); r <= std::min(last + 1, count - 1); ++r) {
        if (CompareListTexts(textAt(r - 1), textAt(r)) > 0)
            return false;
    }
    return true;
}

// The rows first..last came in (or changed text): take them out, then put each at its place among
// the rest, which are in order. The current item stays current when it moves.
void PlaceListRows(QListWidget& list, SortedOrderKeeper& keeper, int first, int last)
{
    const auto textAt = [&list](int r) { return list.item(r)->text(); };
    if (InOrder(list.count(), first, last, textAt)) {
        return;
    }
    // The insertions below emit rowsInserted again; without the hold the listener would call this
    // function from within itself.
    const Hold hold(&keeper);
    QListWidgetItem* current = list.currentItem();
    const bool currentMoves = current != nullptr && list.row(current) >= first && list.row(current) <= last;
    const bool currentSelected = currentMoves && current->isSelected();
    // Taking the current item out would announce another current item for a moment. The list is
    // silenced only in that case; a blocker on null does nothing.
    const QSignalBlocker quiet(currentMoves ? &list : nullptr);
    std::vector<QListWidgetItem*> items;
    // Going from last to first keeps the row numbers still to be taken valid, and inserting at the
    // front restores the original order, which equal texts then keep.
    for (int r = last; r >= first; --r) {
        items.insert(items.begin(), list.takeItem(r));
    }
    for (QListWidgetItem* item : items) {
        list.insertItem(CollatedRow(list.count(), item->text(), textAt), item);
    }
    if (currentMoves) {
        // An item can be current without being selected, so the selection is restored only if the
        // item had it.
        list.setCurrentItem(current, currentSelected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    }
}

void PlaceComboRows(QStandardItemModel& model, SortedOrderKeeper& keeper, int first, int last)
{
    const auto textAt = [&model](int r) { return model.item(r)->text(); };
    if (InOrder(model.rowCount(), first, last, textAt)) {
        return;
    }
    const Hold hold(&keeper);
    std::vector<QList<QStandardItem*>> rows;
    // Backwards for the same reason as in PlaceListRows. takeRow hands the items over without
    // deleting them, and insertRow gives them back to the model.
    for (int r = last; r >= first; --r) {
        rows.insert(rows.begin(), model.takeRow(r));
    }
    for (QList<QStandardItem*>& items : rows) {
        const QString text = items.isEmpty() ? QString() : items.first()->text();
        model.insertRow(CollatedRow(model.rowCount(), text, textAt), items);
    }
}

}  // namespace

void SortListTexts(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return CompareListTexts(a, b) < 0; });
}

void SetListBoxSorted(QListWidget& list)
{
    if (KeeperOf(list)) {
        return;
    }
    auto* keeper = new SortedOrderKeeper(&list);
    // The keeper is the context object, so the connection ends when the keeper is destroyed.
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, keeper,
                     [&list, keeper](const QModelIndex&, int first, int last) {
                         if (keeper->hold == 0)
                             PlaceListRows(list, *keeper, first, last);
                     });
    // A text that changes moves its item; other changes (checks, item data) leave it where it is.
    QObject::connect(list.model(), &QAbstractItemModel::dataChanged, keeper,
                     [&list, keeper](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                         if (keeper->hold == 0 && roles.contains(Qt::DisplayRole))
                             PlaceListRows(list, *keeper, topLeft.row(), bottomRight.row());
                     });
}

bool IsListBoxSorted(const QListWidget& list) { return KeeperOf(list) != nullptr; }

int ListBoxAddRow(const QListWidget& list, const QString& text)
{
    if (!IsListBoxSorted(list)) {
        return list.count();
    }
    return CollatedRow(list.count(), text, [&list](int r) { return list.item(r)->text(); });
}

int ListBoxAddItem(QListWidget& list, QListWidgetItem* item)
{
    return ListBoxInsertItem(list, ListBoxAddRow(list, item->text()), item);
}

int ListBoxInsertItem(QListWidget& list, int row, QListWidgetItem* item)
{
    // Resolved before the insertion, so the returned row is the real one: in a list of 4, both -1
    // and 9 give 4.
    const int at = row < 0 || row > list.count() ? list.count() : row;
    const Hold hold(KeeperOf(list));
    list.insertItem(at, item);
    return at;
}

void SetComboBoxSorted(QComboBox& combo, bool sorted)
{
    SortedOrderKeeper* keeper = KeeperOf(combo);
    if (!sorted) {
        // Ends the sorting together with its connection; the rows stay in their present order.
        // Deleting null is harmless.
        delete keeper;
        return;
    }
    auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    // A second keeper would place each new row twice. With a model of another kind the box stays
    // unsorted, and IsComboBoxSorted says so.
    if (keeper || model == nullptr) {
        return;
    }
    keeper = new SortedOrderKeeper(&combo);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, keeper,
                     [model, keeper](const QModelIndex& parent, int first, int last) {
                         // Only top-level rows are items of the list; children inserted under an
                         // item are ignored.
                         if (keeper->hold == 0 && !parent.isValid())
                             PlaceComboRows(*model, *keeper, first, last);
                     });
}

bool IsComboBoxSorted(const QComboBox& combo) { return KeeperOf(combo) != nullptr; }

int ComboBoxAddRow(const QComboBox& combo, const QString& text)
{
    if (!IsComboBoxSorted(combo)) {
        return combo.count();
    }
    return CollatedRow(combo.count(), text, [&combo](int r) { return combo.itemText(r); });
}

void InsertUnsorted(QComboBox& combo, const std::function<void()>& insert)
{
    const Hold hold(KeeperOf(combo));
    insert();
}
