#pragma once
// The window manager's stacking of the test's windows, read as a user's screen shows it (xprop);
// for the tests that run under a window manager.
#include <QList>
#include <QProcess>
#include <QString>
#include <QWindow>

namespace test_support {

// The client windows in the window manager's stack, from the bottom to the top.
inline QList<WId> StackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(10000))
        return {};
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x40000a, 0x400028"
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> windows;
    for (const QString& id : text.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        windows << id.trimmed().toULongLong(nullptr, 16);
    return windows;
}

inline bool IsAbove(WId upper, WId lower)
{
    const QList<WId> stack = StackingOrder();
    return stack.contains(upper) && stack.contains(lower) && stack.indexOf(upper) > stack.indexOf(lower);
}

}  // namespace test_support
