#pragma once
// What every window benchmark needs: one offscreen application, and a wait on the event loop.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace bench_gui {

// Made on first use and destroyed by the benchmarks' own main (DestroyApp), never as a static:
// statics of Qt made after it would be gone before it.
inline QApplication*& AppPointer()
{
    static QApplication* app = nullptr;
    return app;
}

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "HalvornBench";
    static char* argv[] = {name, nullptr};
    if (!AppPointer()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        AppPointer() = new QApplication(argc, argv);
    }
    return *AppPointer();
}

inline void DestroyApp()
{
    delete AppPointer();
    AppPointer() = nullptr;
}

// False when the condition did not come true within 30 s.
inline bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace bench_gui
