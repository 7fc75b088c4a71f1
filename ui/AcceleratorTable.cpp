#include "ui/AcceleratorTable.h"

#include "ui/MessageRouting.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace {

CAcceleratorTable::CommandTap& Tap()
{
    static CAcceleratorTable::CommandTap tap;
    return tap;
}

constexpr const char* kOwnKeysProperty = "keepsItsOwnKeys";

bool KeepsItsOwnKeys(QWidget* control, const QWidget* window)
{
    for (QWidget* widget = control; widget != nullptr && widget != window; widget = widget->parentWidget())
        if (widget->property(kOwnKeysProperty).toBool())
            return true;
    return false;
}

bool Matches(const QKeySequence& keys, QKeyCombination pressed)
{
    return !keys.isEmpty() && keys.matches(QKeySequence(pressed)) == QKeySequence::ExactMatch;
}

}  // namespace

CAcceleratorTable::CAcceleratorTable(QWidget* window, std::function<void(UINT id)> run)
    : QObject(window), m_window(window), m_run(std::move(run))
{
    // The focused control is offered a key before the window's shortcuts; the table answers first.
    qApp->installEventFilter(this);
}

CAcceleratorTable::~CAcceleratorTable()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QKeySequence CAcceleratorTable::KeysFromText(const char* keys)
{
    const QString text = QString::fromLatin1(keys);
    if (!text.contains(QLatin1String("Num+")))
        return QKeySequence(text);
    const QKeySequence plain(QString(text).replace(QLatin1String("Num+"), QString()));
    if (plain.isEmpty())
        return {};
    return QKeySequence(QKeyCombination::fromCombined(plain[0].toCombined() | Qt::KeypadModifier));
}

void CAcceleratorTable::LeaveKeysTo(QWidget* control)
{
    if (control != nullptr)
        control->setProperty(kOwnKeysProperty, true);
}

void CAcceleratorTable::Add(const QKeySequence& keys, UINT id) { AddKey(keys, id, nullptr); }

void CAcceleratorTable::Add(const char* keys, UINT id) { AddKey(KeysFromText(keys), id, nullptr); }

void CAcceleratorTable::Add(QAction* item, const QList<QKeySequence>& keys)
{
    if (item == nullptr || keys.isEmpty())
        return;
    item->setShortcuts({});
    if (!item->text().contains(QLatin1Char('\t')))
        item->setText(item->text() + QLatin1Char('\t') + keys.front().toString(QKeySequence::NativeText));
    for (const QKeySequence& key : keys)
        AddKey(key, GetCommandId(item), item);
}

CAcceleratorTable* CAcceleratorTable::FromItemKeys(QWidget* window)
{
    auto* table = new CAcceleratorTable(window, {});
    for (QAction* item : window->findChildren<QAction*>()) {
        // Only the window's commands; the controls' own actions (a line edit's) stay theirs.
        if (GetCommandId(item) != 0 && !item->shortcuts().isEmpty() && item->shortcutContext() != Qt::WidgetShortcut
            && item->shortcutContext() != Qt::WidgetWithChildrenShortcut)
            table->Add(item, item->shortcuts());
    }
    return table;
}

void CAcceleratorTable::AddKey(const QKeySequence& keys, UINT id, QAction* item)
{
    if (keys.isEmpty() || m_window == nullptr)
        return;
    auto* shortcut = new QShortcut(keys, m_window);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setEnabled(m_bEnabled);
    Key key{shortcut, item, id};
    connect(shortcut, &QShortcut::activated, this, [this, key] { Run(key); });
    m_keys.push_back(key);
}

void CAcceleratorTable::SetEnabled(bool enabled)
{
    m_bEnabled = enabled;
    for (const Key& key : m_keys)
        if (key.shortcut)
            key.shortcut->setEnabled(enabled);
}

void CAcceleratorTable::Run(const Key& key)
{
    if ((key.item && !key.item->isEnabled()) || (m_applies && !m_applies()))
        return;
    if (Tap() && Tap()(m_window, key.id))
        return;
    if (key.item)
        key.item->trigger();
    else if (m_run)
        m_run(key.id);
}

const CAcceleratorTable::Key* CAcceleratorTable::Find(const QKeyEvent& pressed) const
{
    if (!m_bEnabled || pressed.key() == Qt::Key_unknown || (m_applies && !m_applies()))
        return nullptr;
    const QKeyCombination combination = pressed.keyCombination();
    // A key of the keypad also counts as the same key of the main keyboard, as Qt's shortcuts take it.
    const QKeyCombination mainKeyboard(combination.keyboardModifiers() & ~Qt::KeypadModifier, combination.key());
    for (const Key& key : m_keys) {
        if (!key.shortcut || !key.shortcut->isEnabled() || (key.item && !key.item->isEnabled()))
            continue;
        if (Matches(key.shortcut->key(), combination) || Matches(key.shortcut->key(), mainKeyboard))
            return &key;
    }
    return nullptr;
}

bool CAcceleratorTable::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if ((event->type() != QEvent::ShortcutOverride && !press) || !watched->isWidgetType() || m_window == nullptr)
        return false;
    auto* control = static_cast<QWidget*>(watched);
    if (control->window() != m_window || KeepsItsOwnKeys(control, m_window))
        return false;
    const Key* key = Find(*static_cast<QKeyEvent*>(event));
    if (key == nullptr)
        return false;
    if (press) {
        // A key of the table that still arrives as a key press found no shortcut, and a text field
        // would type it: the window system's shortcut lookup knows a keypad key only as its twin of
        // the main keyboard, so Ctrl with the keypad's + misses a table that has no Ctrl++.
        const Key found = *key;
        event->accept();
        Run(found);
        return true;
    }
    // Not claimed: the window's shortcut runs and the control never sees the key.
    event->ignore();
    return true;
}

CAcceleratorTable::CommandTap CAcceleratorTable::SetCommandTap(CommandTap tap)
{
    CommandTap previous = std::move(Tap());
    Tap() = std::move(tap);
    return previous;
}
