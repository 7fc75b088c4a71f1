#pragma once
// Helpers of the window-layer tests: the look of the run, and driving a modal window from a timer.
#include "platform/afx/MessageBox.h"
#include "ui/DarkModeTools.h"

#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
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

// What the program meets while a modal box is up: its event loop runs on, in a loop of the box's
// own, until what was waiting (idle turns, posted events and what they post in turn) has run, as
// while a user reads the box.
inline void RunEventLoopWhileBoxIsUp()
{
    constexpr int kTurns = 5;
    QEventLoop loop;
    int turns = 0;
    std::function<void()> turn;
    // Each turn queues behind what is already waiting.
    turn = [&] {
        if (++turns >= kTurns)
            loop.quit();
        else
            QTimer::singleShot(0, &loop, turn);
    };
    QTimer::singleShot(0, &loop, turn);
    loop.exec();
}

// Answers the program's message boxes for one test: each text is kept in `asked`; while the box is
// "up" the event loop runs (RunEventLoopWhileBoxIsUp); the question about a small screen gets No
// (the offscreen screen is small, so editors stay open); then the test's own rule, then the queued
// `answers` in order, then the box's default answer. The previous handler comes back at the end.
class ScriptedMessageBoxes
{
public:
    using Rule = std::function<std::optional<int>(const QString& text)>;

    explicit ScriptedMessageBoxes(Rule rule = {})
    {
        m_previous = AfxSetMessageBoxHandler([this, rule = std::move(rule)](const QString& text, UINT type, UINT) {
            asked << text;
            RunEventLoopWhileBoxIsUp();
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

// The item of a window's menu bar (one level down) whose text, without its "&" and the key shown
// after a tab, is text.
inline QAction* MenuItemByText(const QMenuBar* bar, const QString& text)
{
    if (!bar)
        return nullptr;
    for (QAction* menu : bar->actions()) {
        if (!menu->menu())
            continue;
        for (QAction* item : menu->menu()->actions()) {
            if (item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text)
                return item;
        }
    }
    return nullptr;
}

// The tab bar inside a window that has a tab whose text, without its "&", is text, and that tab's
// index; {nullptr, -1} when none has.
inline std::pair<QTabBar*, int> TabByText(const QWidget& window, const QString& text)
{
    for (QTabBar* bar : window.findChildren<QTabBar*>())
        for (int n = 0; n < bar->count(); ++n)
            if (bar->tabText(n).remove(QLatin1Char('&')) == text)
                return {bar, n};
    return {nullptr, -1};
}

// Runs `action` on the first modal window that appears (polled from the event loop, in which the
// test waits inside the window's own loop). The watch belongs to the test that sets it and ends with
// it. When no window has come within test_support::kWaitLimitMs, the test fails naming `what` and the
// window that was there instead, and any modal window after that is closed, so that a slow or lost
// window fails the test instead of hanging it; a window the action leaves open is closed after
// `closeAfterMs`.
// As WhenModalShown, for the first modal window that `wanted` accepts (others, such as a progress
// window that comes first on a slow machine, are passed over).
inline void WhenModalShownMatching(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
                                   int closeAfterMs = 5000, const QString& what = {});

inline void WhenModalShown(std::function<void(QWidget*)> action, int closeAfterMs = 5000, const QString& what = {})
{
    WhenModalShownMatching(nullptr, std::move(action), closeAfterMs, what);
}

namespace ui_test_detail {

inline void CloseModal(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(-99);
    else
        window->close();
}

inline QString Describe(QWidget* window)
{
    if (!window)
        return QStringLiteral("none");
    QString text = QString::fromLatin1(window->metaObject()->className());
    if (const QString title = window->windowTitle(); !title.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(title);
    return text;
}

} // namespace ui_test_detail

inline void WhenModalShownMatching(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action,
                                   int closeAfterMs, const QString& what)
{
    const QString awaited = !what.isEmpty() ? what : wanted ? QStringLiteral("the modal window the test waits for")
                                                             : QStringLiteral("a modal window");
    const ::testing::TestInfo* test = test_support::CurrentTest();
    auto* timer = new QTimer(qApp);
    const auto deadline = std::make_shared<QDeadlineTimer>(test_support::kWaitLimitMs);
    const auto late = std::make_shared<bool>(false);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (test_support::CurrentTest() != test) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        const bool shown = modal != nullptr && modal->isVisible();
        if (*late) {
            if (shown)
                ui_test_detail::CloseModal(modal);
            return;
        }
        if (shown && (!wanted || wanted(modal))) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> guard(modal);
            action(modal);
            // Leave it a moment, then close what is still open.
            QTimer::singleShot(closeAfterMs, qApp, [guard, test] {
                if (guard && guard->isVisible() && test_support::CurrentTest() == test)
                    ui_test_detail::CloseModal(guard.data());
            });
            return;
        }
        if (deadline->hasExpired()) {
            *late = true;
            ADD_FAILURE() << "waited " << test_support::kWaitLimitMs / 1000 << " s for " << awaited.toStdString()
                          << "; the modal window then: " << ui_test_detail::Describe(shown ? modal : nullptr).toStdString();
            if (shown)
                ui_test_detail::CloseModal(modal);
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

// The widget that takes a user's keys while `widget` has the focus: the end of its chain of focus
// proxies (the editable combo box for its edit part, the spin box for its text).
inline QWidget* KeyboardTarget(QWidget* widget)
{
    while (widget != nullptr && widget->focusProxy() != nullptr)
        widget = widget->focusProxy();
    return widget;
}

// Selects `length` characters from `start` in the text box that has the keyboard focus, with the
// keys a user presses.
inline void SelectWithKeys(QWidget* focus, int start, int length)
{
    QTest::keyClick(focus, Qt::Key_Home);
    for (int n = 0; n < start; ++n)
        QTest::keyClick(focus, Qt::Key_Right);
    for (int n = 0; n < length; ++n)
        QTest::keyClick(focus, Qt::Key_Right, Qt::ShiftModifier);
}
