#pragma once
// A click as a user makes it, through the window system (the X server's test extension, driven by
// xdotool): the window manager and the program's modal windows see it as they see a user's, where a
// click sent to a widget passes them by. For the tests that run under a window manager.
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace test_support {

// A left click at a point of the screen; false when xdotool could not do it.
[[nodiscard]] inline bool ClickOnScreen(const QPoint& global)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                              QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

}  // namespace test_support
