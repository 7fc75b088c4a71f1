#include "ui/ListSelChange.h"

#include <QListWidget>

#include <algorithm>
#include <memory>

namespace {

struct ListSelState {
    int current = -1;
    QList<int> selected;
    bool operator==(const ListSelState&) const = default;
};

ListSelState ReadState(const QListWidget* list)
{
    ListSelState state;
    state.current = list->currentRow();
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        state.selected.append(index.row());
    std::sort(state.selected.begin(), state.selected.end());
    return state;
}

// Between the two steps of one move a single-choice list has its selection on another row than its
// current row.
bool Settled(const QListWidget* list, const ListSelState& state)
{
    if (list->selectionMode() != QAbstractItemView::SingleSelection)
        return true;
    return state.selected.isEmpty() || (state.selected.size() == 1 && state.selected.front() == state.current);
}

} // namespace

void ConnectListSelChange(QListWidget* list, QObject* context, std::function<void()> notify)
{
    auto last = std::make_shared<ListSelState>(ReadState(list));
    // A list being destroyed still signals, when it is a list no more.
    QObject* object = list;
    auto alive = [object] { return qobject_cast<QListWidget*>(object) != nullptr; };
    auto onChange = [list, last, alive, notify = std::move(notify)] {
        if (!alive())
            return;
        const ListSelState state = ReadState(list);
        if (!Settled(list, state) || state == *last)
            return;
        *last = state;
        notify();
    };
    QObject::connect(list, &QListWidget::currentRowChanged, context, onChange);
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, onChange);
    // A refilled list starts from nothing chosen.
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, context, [list, last, alive] {
        if (alive())
            *last = ReadState(list);
    });
}
