/*
 * Keeps a window stacked above its owner but below a modal dialog the owner opens. KeepAboveOwner
 * attaches an event filter to the window, which raises it after the owner is activated or clicked
 * and asks for a place under the dialog through StackDirectlyBelow. The restacking runs from zero
 * timers, so that the window manager acts first. The requests are X11 client messages to the
 * window manager; on another platform StackDirectlyBelow and KeepAboveOtherWindows return false
 * and change nothing.
 */
#include "ui/WindowStacking.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if defined(HALVORN_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#endif

#if defined(HALVORN_HAVE_XCB)
namespace {

xcb_connection_t* WindowSystemConnection()
{
    // A build with XCB can still run on another platform plug-in, where there is no X connection
    // to use.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// 0 when the server does not answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
    // XCB hands over the reply in malloc memory, which the caller frees; free accepts the null of
    // a failed request.
    std::free(reply);
    return atom;
}

// A client message about window to the window manager, through the root window.
bool SendToWindowManager(xcb_connection_t* connection, QWidget* window, xcb_atom_t type,
                         std::array<uint32_t, 5> data)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr || type == 0)
        return false;
    xcb_client_message_event_t message;
    // Clears the fields not set below, so that no stray stack bytes go to the server.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->window()->winId());
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // XCB only buffers the request until a flush. The true that follows means sent, not that the
    // window manager complied.
    xcb_flush(connection);
    return true;
}

}  // namespace
#endif

bool StackDirectlyBelow(QWidget* window, QWidget* sibling)
{
    if (window == nullptr || sibling == nullptr || !window->isVisible() || !sibling->isVisible())
        return false;
#if defined(HALVORN_HAVE_XCB)
    xcb_connection_t* connection = WindowSystemConnection();
    if (connection == nullptr)
        return false;
    // The window manager's restack request: source 2 (openbox takes it from no other), the sibling,
    // and Below (1).
    return SendToWindowManager(connection, window, Atom(connection, "_NET_RESTACK_WINDOW"),
                               {2, static_cast<uint32_t>(sibling->window()->winId()), 1, 0, 0});
#else
    return false;
#endif
}

bool KeepAboveOtherWindows(QWidget* window, bool on)
{
    // A hidden window gets no request and false, so ask again once it is shown.
    if (window == nullptr || !window->isVisible())
        return false;
#if defined(HALVORN_HAVE_XCB)
    xcb_connection_t* connection = WindowSystemConnection();
    if (connection == nullptr)
        return false;
    const xcb_atom_t above = Atom(connection, "_NET_WM_STATE_ABOVE");
    if (above == 0)
        return false;
    // The window manager's state request: remove (0) or add (1), the state, and source 1 (a program).
    return SendToWindowManager(connection, window, Atom(connection, "_NET_WM_STATE"),
                               {on ? 1U : 0U, above, 0, 1, 0});
#else
    Q_UNUSED(on);
    return false;
#endif
}

namespace {

// A child of the window, so it dies with it and m_window needs no guard; the owner and the native
// windows may go earlier, hence their QPointers. The object name is what KeepAboveOwner searches
// for.
class OwnedWindowAbove : public QObject
{
public:
    static constexpr const char* kName = "OwnedWindowAbove";
    OwnedWindowAbove(QWidget& window, QWidget& owner) : QObject(&window), m_window(&window), m_owner(&owner)
    {
        setObjectName(QLatin1String(kName));
        owner.installEventFilter(this);
        WatchOwnersWindow();
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { KeepBelowDialog(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_dialog) {
            if (type == QEvent::MouseButtonPress || type == QEvent::Expose)
                KeepBelowDialog();
        } else if (type == QEvent::WindowActivate || type == QEvent::MouseButtonPress) {
            // The owner may have had no native window when this object was made, or may have got a
            // new one since, so its handle is looked up again.
            WatchOwnersWindow();
            QPointer<QWidget> window(m_window);
            // After the window manager's own restacking of the owner.
            QTimer::singleShot(0, m_window, [window] {
                if (window && window->isVisible())
                    window->raise();
            });
        } else if (type == QEvent::WindowBlocked) {
            // Qt sends WindowBlocked to the owner when a modal dialog opens over it.
            KeepBelowDialog();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Clicks anywhere in the owner reach its native window first.
    void WatchOwnersWindow()
    {
        QWindow* handle = m_owner ? m_owner->windowHandle() : nullptr;
        if (handle != nullptr && handle != m_ownersWindow) {
            m_ownersWindow = handle;
            handle->installEventFilter(this);
        }
    }
    // The owner's own modal dialog that is open (the lowest, when that dialog opened another), or
    // none.
    QWindow* OwnersDialog() const
    {
        QWindow* owner = m_owner ? m_owner->windowHandle() : nullptr;
        // Walks from the latest modal window up its transient parents: if the owner opened A and A
        // opened B, it goes from B to A and returns A. A dialog of an unrelated window ends the
        // walk at null.
        for (QWindow* window = QGuiApplication::modalWindow(); window != nullptr && owner != nullptr;
             window = window->transientParent()) {
            if (window->transientParent() == owner)
                return window;
        }
        return nullptr;
    }
    void KeepBelowDialog()
    {
        QWindow* dialog = OwnersDialog();
        // Moves the filter to the current dialog even when that is null, so a closed or replaced
        // dialog is no longer watched.
        if (dialog != m_dialog) {
            if (m_dialog)
                m_dialog->removeEventFilter(this);
            m_dialog = dialog;
            if (dialog != nullptr)
                dialog->installEventFilter(this);
        }
        if (dialog == nullptr)
            return;
        QPointer<QWidget> window(m_window);
        QPointer<QWindow> above(dialog);
        // After the window manager's own restacking; not while the window belongs to that dialog
        // (it is kept above every window then, see KeepAboveOtherWindows).
        QTimer::singleShot(0, m_window, [window, above] {
            QWindow* own = window ? window->windowHandle() : nullptr;
            if (own == nullptr || above == nullptr || !window->isVisible() || own->transientParent() == above)
                return;
            // StackDirectlyBelow takes widgets, so the dialog's widget is found by its native
            // window.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == above)
                    StackDirectlyBelow(window, top);
        });
    }

    QWidget* m_window;
    QPointer<QWidget> m_owner;
    QPointer<QWindow> m_ownersWindow;
    QPointer<QWindow> m_dialog;
};

}  // namespace

void KeepAboveOwner(QWidget& window, QWidget& owner)
{
    // A window keeps its first owner: a second call finds the child object and does nothing, even
    // with a different owner.
    if (&window == &owner
        || window.findChild<QObject*>(QLatin1String(OwnedWindowAbove::kName), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new OwnedWindowAbove(window, owner);
}
