#pragma once
// What every window benchmark needs: one offscreen application, and a wait on the event loop.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>
#include <vector>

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

// What must go before the application (windows, browsers), last made first.
inline std::vector<std::function<void()>>& Teardowns()
{
    static std::vector<std::function<void()>> teardowns;
    return teardowns;
}

// One object of T for the whole program, made on first use and destroyed by DestroyApp while the
// application still exists (a static of windows would outlive it).
template <typename T>
T& Lasting()
{
    static T* object = [] {
        T* made = new T();
        Teardowns().push_back([made] { delete made; });
        return made;
    }();
    return *object;
}

inline void DestroyApp()
{
    while (!Teardowns().empty()) {
        const std::function<void()> teardown = std::move(Teardowns().back());
        Teardowns().pop_back();
        teardown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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
