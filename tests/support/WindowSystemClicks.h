#pragma once
// A click or a key as a user makes it, through the window system (the X server's test extension,
// driven by xdotool): the window manager and the program's modal windows see it as they see a user's,
// where a click sent to a widget passes them by, and a key goes to the window that has the focus (or
// to the window manager, whose key it is). For the tests that run under a window manager.
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace test_support {

// A click at a point of the screen, left (1) or right (3); false when xdotool could not do it.
[[nodiscard]] inline bool ClickOnScreen(const QPoint& global, int button = 1)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                              QString::number(global.y()), QStringLiteral("click"),
                                              QString::number(button)});
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// Keys typed as xdotool names them ("F1", "alt+F4", "Escape"); false when xdotool could not type them.
[[nodiscard]] inline bool TypeOnScreen(const QString& keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

}  // namespace test_support
