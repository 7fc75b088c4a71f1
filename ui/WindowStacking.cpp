#include "ui/WindowStacking.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(HALVORN_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

bool StackDirectlyBelow(QWidget* window, QWidget* sibling)
{
    if (window == nullptr || sibling == nullptr || !window->isVisible() || !sibling->isVisible())
        return false;
#if defined(HALVORN_HAVE_XCB)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return false;
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, 19, "_NET_RESTACK_WINDOW");
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (atom == nullptr)
        return false;
    // The window manager's restack request: source 2 (openbox takes it from no other), the sibling,
    // and Below (1).
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->window()->winId());
    message.type = atom->atom;
    message.data.data32[0] = 2;
    message.data.data32[1] = static_cast<uint32_t>(sibling->window()->winId());
    message.data.data32[2] = 1;
    std::free(atom);
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
#else
    return false;
#endif
}
