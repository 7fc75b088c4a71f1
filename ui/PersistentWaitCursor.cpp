/*
 * Pairs a push on Qt's override cursor stack with a step of a locked counter, so the queries read
 * the counter and never touch Qt.
 */
#include "ui/PersistentWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <mutex>

namespace {

std::mutex& CounterLock()
{
    static std::mutex lock;
    return lock;
}

int g_nActive = 0;

}  // namespace

CPersistentWaitCursor::CPersistentWaitCursor()
{
    // The override cursor stack nests as the instances do.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const std::lock_guard<std::mutex> guard(CounterLock());
    ++g_nActive;
}

CPersistentWaitCursor::~CPersistentWaitCursor()
{
    {
        // The inner block releases the lock before Qt is called, so no cursor work runs while the
        // mutex is held.
        const std::lock_guard<std::mutex> guard(CounterLock());
        --g_nActive;
    }
    QGuiApplication::restoreOverrideCursor();
}

bool CPersistentWaitCursor::IsActive()
{
    const std::lock_guard<std::mutex> guard(CounterLock());
    return g_nActive > 0;
}

int CPersistentWaitCursor::ActiveCount()
{
    const std::lock_guard<std::mutex> guard(CounterLock());
    return g_nActive;
}
