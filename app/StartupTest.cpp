#include "app/StartupTest.h"

#include "app/core/MainWindowRules.h"
#include "platform/os/WindowMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QElapsedTimer& SinceStart()
{
    // Started by FromArguments, which main() calls first thing.
    static QElapsedTimer timer;
    return timer;
}

void Report(const char* what)
{
    std::fprintf(stderr, "startup-test: %s after %lld ms\n", what, static_cast<long long>(SinceStart().elapsed()));
}

[[noreturn]] void End()
{
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(0);
}

// Waits for the first paint of the watched window, then lets the paint reach the screen (the
// next turn of the event loop) before the next step.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(CStartupTest::Target target, QWidget* mainWindow)
        : QObject(mainWindow), m_target(target), m_pMainWindow(mainWindow)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched)->window();
        if (!m_bMainPainted && widget == m_pMainWindow) {
            m_bMainPainted = true;
            QTimer::singleShot(0, this, [this] { MainWindowShown(); });
        } else if (m_bEditorRequested && !m_bEditorPainted && widget != m_pMainWindow &&
                   widget->inherits("CChristianLifeMinistryEditorDlg")) {
            m_bEditorPainted = true;
            QTimer::singleShot(0, this, [] {
                Report("midweek editor shown");
                End();
            });
        }
        return false;
    }

private:
    void MainWindowShown()
    {
        Report("main window shown");
        if (m_target != CStartupTest::Target::MidweekEditor || !m_pMainWindow)
            End();
        m_bEditorRequested = true;
        PostCommand(m_pMainWindow, MainCmd::CreateMeetingSchedule);
    }

    CStartupTest::Target m_target;
    QPointer<QWidget> m_pMainWindow;
    bool m_bMainPainted = false;
    bool m_bEditorRequested = false;
    bool m_bEditorPainted = false;
};

}  // namespace

CStartupTest::Target CStartupTest::FromArguments(int argc, char** argv)
{
    SinceStart().start();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-test") == 0)
            return Target::MainWindow;
        if (std::strcmp(argv[i], "--startup-test=midweek") == 0)
            return Target::MidweekEditor;
    }
    return Target::None;
}

void CStartupTest::Watch(Target target, QWidget* mainWindow)
{
    if (target == Target::None || !mainWindow)
        return;
    new PaintWatcher(target, mainWindow);
}
