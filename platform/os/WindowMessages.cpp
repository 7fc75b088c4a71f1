/*
 * Carries numbered messages with two parameters over Qt's event system. A registered name gets a
 * Qt event type as its id, and its events travel under that type; other numbers share one further
 * type, with the real number kept in the event. Sending waits for the handler's result, while
 * posting queues the event and returns. The name table is shared between threads behind its mutex.
 */
#include "platform/os/WindowMessages.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace {

struct RegisteredMessageTable
{
    QMutex mutex;
    QHash<QString, UINT> byName;  // folded name -> id
    QHash<UINT, QString> names;   // id -> name as first registered
};

RegisteredMessageTable& MessageTable()
{
    static RegisteredMessageTable table;
    return table;
}

// Ordinary (unregistered) message numbers travel with one shared event type.
int PlainMessageEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

// Ordinary numbers could coincide with Qt's own event types, so only a number found in the table
// is used as the type directly.
int EventTypeForMessage(UINT message)
{
    {
        RegisteredMessageTable& table = MessageTable();
        QMutexLocker lock(&table.mutex);
        if (table.names.contains(message)) {
            return static_cast<int>(message);
        }
    }
    return PlainMessageEventType();
}

bool IsMessageEventType(int type)
{
    // Qt's built-in events are turned away here without taking the lock.
    if (type < QEvent::User || type > QEvent::MaxUser) {
        return false;
    }
    if (type == PlainMessageEventType()) {
        return true;
    }
    RegisteredMessageTable& table = MessageTable();
    QMutexLocker lock(&table.mutex);
    return table.names.contains(static_cast<UINT>(type));
}

}  // namespace

UINT RegisterWindowMessage(const CString& name)
{
    if (name.IsEmpty()) {
        return 0;
    }
    RegisteredMessageTable& table = MessageTable();
    // Names that differ only in case share one id.
    const QString key = name.ToQString().toCaseFolded();
    {
        QMutexLocker lock(&table.mutex);
        const auto it = table.byName.constFind(key);
        if (it != table.byName.constEnd()) {
            return it.value();
        }
    }
    // This runs outside the lock, so a thread that loses the race below leaves its new type
    // unused. Event types are finite; when none is left the result is 0.
    const int type = QEvent::registerEventType();
    if (type < 0) {
        return 0;
    }
    QMutexLocker lock(&table.mutex);
    // Another thread may have registered the same name meanwhile: its id stays the one.
    const auto it = table.byName.constFind(key);
    if (it != table.byName.constEnd()) {
        return it.value();
    }
    const UINT id = static_cast<UINT>(type);
    table.byName.insert(key, id);
    table.names.insert(id, name.ToQString());
    return id;
}

CString GetRegisteredMessageName(UINT message)
{
    RegisteredMessageTable& table = MessageTable();
    QMutexLocker lock(&table.mutex);
    return CString(table.names.value(message));
}

CMessageEvent::CMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : QEvent(static_cast<QEvent::Type>(EventTypeForMessage(message))),
      m_message(message),
      m_wParam(wParam),
      m_lParam(lParam)
{
}

CMessageEvent* AsMessageEvent(QEvent* event)
{
    if (event == nullptr || !IsMessageEventType(event->type())) {
        return nullptr;
    }
    return static_cast<CMessageEvent*>(event);
}

LRESULT SendMessage(QObject* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (target == nullptr) {
        return 0;
    }
    // The event lives on this stack, so a call across threads must block until the handler is done
    // with it. Within one thread a blocking queued call would deadlock, hence the direct branch.
    CMessageEvent event(message, wParam, lParam);
    if (target->thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(
            target, [target, &event] { QCoreApplication::sendEvent(target, &event); },
            Qt::BlockingQueuedConnection);
    } else {
        QCoreApplication::sendEvent(target, &event);
    }
    return event.m_result;
}

BOOL PostMessage(QObject* target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (target == nullptr) {
        return FALSE;
    }
    // Qt owns the posted event and deletes it after delivery, so it must come from the heap.
    QCoreApplication::postEvent(target, new CMessageEvent(message, wParam, lParam));
    return TRUE;
}

BOOL PostCommand(QObject* target, UINT commandId)
{
    // Only the low 16 bits travel: 0x12345 goes out as 0x2345.
    return PostMessage(target, WM_COMMAND, static_cast<WPARAM>(commandId & 0xFFFF), 0);
}

LRESULT SendCommand(QObject* target, UINT commandId)
{
    return SendMessage(target, WM_COMMAND, static_cast<WPARAM>(commandId & 0xFFFF), 0);
}

