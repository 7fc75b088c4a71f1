#include "ui/DropDownKeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include <functional>

namespace {

bool Matches(const QKeySequence& shortcut, const QKeySequence& pressed)
{
    return !shortcut.isEmpty() && shortcut.matches(pressed) == QKeySequence::ExactMatch;
}

// What the window runs for the keys: one of its shortcuts or enabled actions, or nothing.
std::function<void()> WindowCommandFor(QWidget* window, const QKeySequence& pressed)
{
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        // Not those of a window that belongs to this one (the midweek editor's history window).
        const auto* owner = qobject_cast<QWidget*>(shortcut->parent());
        if (owner != nullptr && owner->window() != window)
            continue;
        if (shortcut->isEnabled() && shortcut->context() != Qt::WidgetShortcut && Matches(shortcut->key(), pressed)) {
            QPointer<QShortcut> guarded(shortcut);
            return [guarded] {
                if (guarded)
                    emit guarded->activated();
            };
        }
    }
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        for (const QKeySequence& keys : action->shortcuts()) {
            if (Matches(keys, pressed)) {
                QPointer<QAction> guarded(action);
                return [guarded] {
                    if (guarded)
                        guarded->trigger();
                };
            }
        }
    }
    return {};
}

class DropDownKeyFilter final : public QObject
{
public:
    explicit DropDownKeyFilter(QComboBox* combo) : QObject(combo), m_combo(combo) { setObjectName(Name()); }
    static QString Name() { return QStringLiteral("DropDownKeyFilter"); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Plain keys move and search in the list; only keys with Ctrl or Alt can be the window's.
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0)
            return false;
        QWidget* window = m_combo->window();
        const std::function<void()> command = WindowCommandFor(window, QKeySequence(key->keyCombination()));
        if (!command)
            return false;
        m_combo->hidePopup();
        // Once the list is gone: the command may open a window of its own.
        QTimer::singleShot(0, window, command);
        return true;
    }

private:
    QComboBox* m_combo;
};

}  // namespace

void LetWindowKeysThroughDropDowns(QWidget* window)
{
    if (window == nullptr)
        return;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (combo->findChild<QObject*>(DropDownKeyFilter::Name(), Qt::FindDirectChildrenOnly) != nullptr)
            continue;
        combo->view()->installEventFilter(new DropDownKeyFilter(combo));
    }
}
