/*
 * Connects commands, messages and control notifications to handlers, and updates menus, tool bars
 * and controls to match. A CMessageMap is filled through its On methods; the Dispatch methods then
 * search its entries in order of registration and stop at the first match. Ids travel on the Qt
 * objects themselves, as a property of widgets and as the data of actions, and the update
 * functions read them back to find handlers. The idle part keeps one process-wide list of
 * handlers, run when the application's event dispatcher is about to wait; it has no lock, so it
 * belongs to that thread.
 */
#include "ui/MessageRouting.h"

#include "ui/UiTexts.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

// A handler that throws must not take the event loop with it: the user is told what failed and the
// window lives on.
template <typename Call>
void RunHandler(const Call& call)
{
    // The first matching clause wins, so CUserException must stay ahead of CException, or a
    // failure the user already knows of would be reported again.
    try {
        call();
    } catch (const CUserException&) {
        // Already told.
    } catch (const CException& error) {
        error.ReportError();
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
    } catch (const std::exception& error) {
        AfxMessageBox(QString::fromLocal8Bit(error.what()), MB_ICONERROR);
    }
}

struct IdleEntry
{
    QPointer<QObject> owner;
    std::function<void()> handler;
};

struct IdleState
{
    std::vector<IdleEntry> entries;
    bool connected = false;
    // Starts true so that the first wait after connecting already runs the handlers.
    bool dirty = true;
    // Prevents a second walk when a handler runs an event loop of its own, such as a modal dialog.
    bool running = false;
};

IdleState& Idle()
{
    static IdleState state;
    return state;
}

void ConnectIdleDriver()
{
    IdleState& state = Idle();
    if (state.connected) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // A call made too early leaves connected false, so a later registration tries again.
    if (app == nullptr) {
        return;
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread());
    if (dispatcher == nullptr) {
        return;
    }
    state.connected = true;
    // Something happened since the last idle turn: the next wait is a new idle turn.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { Idle().dirty = true; });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        IdleState& s = Idle();
        // During a walk dirty stays set, so the turn is made up at a later wait. It is cleared
        // before the handlers run, so that an awake signal raised meanwhile asks for another turn.
        if (s.dirty && !s.running) {
            s.dirty = false;
            RunIdleHandlers();
        }
    });
}

// Set on a menu-bar item that the idle update greyed for want of a route.
constexpr char ROUTE_GREYED_PROPERTY[] = "halvornRouteGreyed";

void ApplyUpdate(const CMessageMap& map, UINT id, QAction* action, QWidget* control, bool disableIfNoHandler,
                 const CommandRoute& route, bool keepWindowGreying = false)
{
    CCmdUI cmdUI(id, action, control);
    // A matching update handler has the final say: the route and the command list are then not
    // consulted.
    if (map.DispatchUpdate(&cmdUI)) {
        return;
    }
    if (!disableIfNoHandler) {
        return;
    }
    const bool routed = route ? route(id) : map.HasCommandHandler(id);
    // A window's menu bar keeps an item its window greyed itself; the idle update gives back only
    // what it greyed while the command had no route.
    if (keepWindowGreying && action != nullptr) {
        // An item that is already grey gets no mark, so the branch below will not enable it when a
        // route appears; one greyed here carries the mark and comes back.
        if (!routed) {
            if (action->isEnabled()) {
                action->setProperty(ROUTE_GREYED_PROPERTY, true);
                action->setEnabled(false);
            }
        } else if (action->property(ROUTE_GREYED_PROPERTY).toBool()) {
            action->setProperty(ROUTE_GREYED_PROPERTY, false);
            action->setEnabled(true);
        }
        return;
    }
    // Both ways: an item greyed while its command had no route comes back once it has one.
    cmdUI.Enable(routed);
}

void UpdateActionList(const QList<QAction*>& actions, const CMessageMap& map, bool disableIfNoHandler,
                      const CommandRoute& route, bool keepWindowGreying = false)
{
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        // For an item with a submenu the entries are updated, but its own state is left alone.
        if (QMenu* sub = action->menu()) {
            UpdateActionList(sub->actions(), map, disableIfNoHandler, route, keepWindowGreying);
            continue;
        }
        const UINT id = GetCommandId(action);
        if (id != 0) {
            ApplyUpdate(map, id, action, nullptr, disableIfNoHandler, route, keepWindowGreying);
        }
    }
}

}  // namespace

void SetControlId(QWidget* control, int id)
{
    if (control != nullptr) {
        control->setProperty(CONTROL_ID_PROPERTY, id);
    }
}

int GetControlId(const QWidget* control)
{
    if (control == nullptr) {
        return IDC_STATIC;
    }
    bool ok = false;
    // A widget without the property yields an invalid variant, so the conversion fails and it
    // counts as IDC_STATIC.
    const int id = control->property(CONTROL_ID_PROPERTY).toInt(&ok);
    return ok ? id : IDC_STATIC;
}

void SetCommandId(QAction* action, UINT commandId)
{
    if (action != nullptr) {
        // The id occupies the action's data, so storing anything else there would lose the
        // command.
        action->setData(commandId);
    }
}

UINT GetCommandId(const QAction* action)
{
    if (action == nullptr) {
        return 0;
    }
    bool ok = false;
    const UINT id = action->data().toUInt(&ok);
    return ok ? id : 0;
}

QAction* CreateCommandAction(const CString& text, UINT commandId, QObject* parent)
{
    auto* action = new QAction(text.ToQString(), parent);
    SetCommandId(action, commandId);
    SetCommandPrompt(action);
    return action;
}

CCmdUI::CCmdUI(UINT id, QAction* action, QWidget* control) : m_nID(id), m_pAction(action), m_pOther(control) {}

void CCmdUI::Enable(BOOL on)
{
    m_bEnableChanged = true;
    if (m_pAction != nullptr) {
        m_pAction->setEnabled(on != FALSE);
    }
    if (m_pOther != nullptr) {
        m_pOther->setEnabled(on != FALSE);
    }
}

void CCmdUI::SetCheck(int check)
{
    if (m_pAction != nullptr) {
        // An action shows no check unless it is checkable, so it is made so on first use, even for
        // check 0. Any non-zero value, 2 included, counts as checked.
        if (!m_pAction->isCheckable()) {
            m_pAction->setCheckable(true);
        }
        m_pAction->setChecked(check != 0);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(m_pOther)) {
        if (button->isCheckable()) {
            button->setChecked(check != 0);
        }
    }
}

void CCmdUI::SetRadio(BOOL on)
{
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(const CString& text)
{
    // Set only when it differs, so that repeated updates leave an unchanged caption alone.
    if (m_pAction != nullptr && m_pAction->text() != text.ToQString()) {
        m_pAction->setText(text.ToQString());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(m_pOther)) {
        if (button->text() != text.ToQString()) {
            button->setText(text.ToQString());
        }
    }
}

void CMessageMap::OnMessage(UINT message, MessageHandler handler)
{
    m_messages.push_back({message, std::move(handler)});
}

void CMessageMap::OnCommand(UINT id, CommandHandler handler)
{
    // Stored as a range of one id, with a wrapper that drops the id argument, so single commands
    // and ranges share one search. The earlier registration wins: a range 100 to 199 entered
    // before command 150 also takes 150.
    m_commands.push_back({id, id, [h = std::move(handler)](UINT) { h(); }});
}

void CMessageMap::OnCommandRange(UINT first, UINT last, CommandRangeHandler handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CMessageMap::OnUpdateCommandUI(UINT id, UpdateHandler handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CMessageMap::OnUpdateCommandUIRange(UINT first, UINT last, UpdateHandler handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

void CMessageMap::OnControl(UINT code, UINT id, CommandHandler handler)
{
    m_controls.push_back({code, id, std::move(handler)});
}

bool CMessageMap::DispatchControl(UINT code, UINT id) const
{
    // Clicks are commands, so their handlers belong in OnCommand; an OnControl entry for
    // BN_CLICKED is never reached.
    if (code == BN_CLICKED) {
        return DispatchCommand(id);
    }
    for (const ControlEntry& entry : m_controls) {
        if (entry.code == code && entry.id == id && entry.handler) {
            RunHandler(entry.handler);
            return true;
        }
    }
    return false;
}

bool CMessageMap::DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const
{
    for (const MessageEntry& entry : m_messages) {
        if (entry.message == message && entry.handler) {
            // Stays 0 when RunHandler catches an exception, and the message still counts as
            // handled.
            LRESULT r = 0;
            RunHandler([&] { r = entry.handler(wParam, lParam); });
            if (result != nullptr) {
                *result = r;
            }
            return true;
        }
    }
    return false;
}

bool CMessageMap::DispatchCommand(UINT id) const
{
    for (const CommandEntry& entry : m_commands) {
        if (id >= entry.first && id <= entry.last && entry.handler) {
            RunHandler([&] { entry.handler(id); });
            // True also after an exception that RunHandler caught, so the caller does not take the
            // command for an unhandled one.
            return true;
        }
    }
    return false;
}

bool CMessageMap::DispatchUpdate(CCmdUI* cmdUI) const
{
    if (cmdUI == nullptr) {
        return false;
    }
    for (const UpdateEntry& entry : m_updates) {
        if (cmdUI->m_nID >= entry.first && cmdUI->m_nID <= entry.last && entry.handler) {
            entry.handler(cmdUI);
            return true;
        }
    }
    return false;
}

bool CMessageMap::HasCommandHandler(UINT id) const
{
    for (const CommandEntry& entry : m_commands) {
        if (id >= entry.first && id <= entry.last) {
            return true;
        }
    }
    return false;
}

bool CMessageMap::HasUpdateHandler(UINT id) const
{
    for (const UpdateEntry& entry : m_updates) {
        if (id >= entry.first && id <= entry.last) {
            return true;
        }
    }
    return false;
}

void UpdateMenuCommands(QMenu* menu, const CMessageMap& map, bool disableIfNoHandler, const CommandRoute& route)
{
    if (menu != nullptr) {
        UpdateActionList(menu->actions(), map, disableIfNoHandler, route);
    }
}

void UpdateDialogControls(QWidget* window, const CMessageMap& map, bool disableIfNoHandler, const CommandRoute& route)
{
    if (window == nullptr) {
        return;
    }
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // An editor opened over the main window is its child, with a menu of its own.
        if (widget->window() != window->window()) {
            continue;
        }
        const int id = GetControlId(widget);
        // The id must be positive: a negative one cast to UINT would become a huge number that a
        // range could match.
        if (id > 0 && map.HasUpdateHandler(static_cast<UINT>(id))) {
            ApplyUpdate(map, static_cast<UINT>(id), nullptr, widget, false, route);
        }
        // Menu bars and tool bars: their actions carry command ids.
        if (qobject_cast<QMenu*>(widget) == nullptr && widget->inherits("QMenuBar")) {
            // Menu bars do not follow disableIfNoHandler: items without a handler or route are
            // greyed regardless, while the mark protects what the window greyed itself.
            UpdateActionList(widget->actions(), map, true, route, true);
        } else if (widget->inherits("QToolBar")) {
            UpdateActionList(widget->actions(), map, disableIfNoHandler, route);
        }
    }
}

void RegisterIdleHandler(QObject* owner, std::function<void()> handler)
{
    if (owner == nullptr || !handler) {
        return;
    }
    ConnectIdleDriver();
    IdleState& state = Idle();
    for (IdleEntry& entry : state.entries) {
        // One handler per owner: a second registration replaces the first and keeps its place in
        // the order.
        if (entry.owner == owner) {
            entry.handler = std::move(handler);
            return;
        }
    }
    state.entries.push_back({QPointer<QObject>(owner), std::move(handler)});
}

void UnregisterIdleHandler(QObject* owner)
{
    IdleState& state = Idle();
    for (IdleEntry& entry : state.entries) {
        if (entry.owner == owner) {
            // Only the owner is cleared. Erasing the entry here could shift the others under a
            // walk in RunIdleHandlers, which removes ownerless entries at its end.
            entry.owner = nullptr;
        }
    }
}

void RunIdleHandlers()
{
    IdleState& state = Idle();
    if (state.running) {
        return;
    }
    state.running = true;
    // Handlers may register or unregister others: walk by index and copy each handler before
    // calling it; owners that went away or were unregistered are skipped.
    for (std::size_t i = 0; i < state.entries.size(); ++i) {
        if (state.entries[i].owner.isNull()) {
            continue;
        }
        // Without the copy, a handler that registers again would replace the function object it is
        // running in, and a growing vector would move it. Entries added during the walk are still
        // reached, as the size is read anew each round.
        const std::function<void()> handler = state.entries[i].handler;
        if (handler) {
            handler();
        }
    }
    std::erase_if(state.entries, [](const IdleEntry& e) { return e.owner.isNull(); });
    state.running = false;
}
