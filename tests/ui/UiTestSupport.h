#pragma once
// Helpers of the window-layer tests: the look of the run, and driving a modal window from a timer.
#include "platform/afx/MessageBox.h"
#include "ui/DarkModeTools.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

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

// Answers the program's message boxes for one test: each text is kept in `asked`; the question
// about a small screen gets No (the offscreen screen is small, so editors stay open); then the
// test's own rule, then the queued `answers` in order, then the box's default answer. The previous
// handler comes back at the end.
class ScriptedMessageBoxes
{
public:
    using Rule = std::function<std::optional<int>(const QString& text)>;

    explicit ScriptedMessageBoxes(Rule rule = {})
    {
        m_previous = AfxSetMessageBoxHandler([this, rule = std::move(rule)](const QString& text, UINT type, UINT) {
            asked << text;
            if (text.startsWith(QStringLiteral("Your screen resolution")))
                return IDNO;
            if (rule) {
                if (const std::optional<int> answer = rule(text))
                    return *answer;
            }
            if (!answers.empty()) {
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return AfxDefaultMessageBoxAnswer(type);
        });
    }
    ~ScriptedMessageBoxes() { AfxSetMessageBoxHandler(m_previous); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    QStringList asked;
    std::deque<int> answers;

private:
    MessageBoxHandler m_previous;
};

// Runs `action` on the first modal window that appears (polled from the event loop). When none
// appears within the time limit, or the action leaves the window open, the window is closed so
// that a failing test never hangs.
// As WhenModalShown, for the first modal window that `wanted` accepts (others, such as a progress
// window that comes first on a slow machine, are passed over).
inline void WhenModalShownMatching(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
                                   int timeoutMs = 5000);

inline void WhenModalShown(std::function<void(QWidget*)> action, int timeoutMs = 5000)
{
    WhenModalShownMatching(nullptr, std::move(action), timeoutMs);
}

inline void WhenModalShownMatching(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
                                   int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, wanted, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && (!wanted || wanted(modal))) {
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

// What resting the mouse on a widget shows: the text of the tip that opens, empty when none does.
inline QString HoverToolTip(QWidget* widget)
{
    // A tip hides only after a moment: the one of an earlier call is put away at once.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel"))
            top->hide();
    // Lists and grids take the mouse on their viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        widget = area->viewport();
    const QPoint local = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

inline QImage GrabImage(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor PixelAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}
