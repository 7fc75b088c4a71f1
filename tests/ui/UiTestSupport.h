#pragma once
// Helpers of the window-layer tests: the look of the run, and driving a modal window from a timer.
#include "ui/DarkModeTools.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Sets the run's look for one test and puts the light look back afterwards.
class ScopedUiLook
{
public:
    explicit ScopedUiLook(bool dark)
    {
        DarkModeTools::IsDarkModeCallback = [dark] { return dark; };
        DarkModeTools::InitialiseDarkMode();
    }
    ~ScopedUiLook()
    {
        DarkModeTools::IsDarkModeCallback = [] { return false; };
        DarkModeTools::InitialiseDarkMode();
        DarkModeTools::IsDarkModeCallback = nullptr;
    }
    ScopedUiLook(const ScopedUiLook&) = delete;
    ScopedUiLook& operator=(const ScopedUiLook&) = delete;
};

// Runs `action` on the first modal window that appears (polled from the event loop). When none
// appears within the time limit, or the action leaves the window open, the window is closed so
// that a failing test never hangs.
inline void WhenModalShown(std::function<void(QWidget*)> action, int timeoutMs = 5000)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            QPointer<QWidget> guard(modal);
            action(modal);
            // Leave it a moment, then close what is still open.
            QTimer::singleShot(timeoutMs, qApp, [guard] {
                if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible()) {
                    dialog->done(-99);
                }
            });
            timer->deleteLater();
            delete clock;
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

inline QImage GrabImage(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor PixelAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}
