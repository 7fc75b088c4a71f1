#pragma once
// A report host for the browser tests: a window that records the messages the browser sends it,
// with its own data folder and settings (see ServicesTestEnvironment).
#include "platform/os/WindowMessages.h"
#include "preview/BaseEditor.h"
#include "preview/EdgeWebBrowser.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// A report window base with nothing of its own, for the editor base's tests.
class TestEditor : public CBaseEditor
{
public:
    explicit TestEditor(QWidget* owner) : CBaseEditor(owner) {}
    void SetMenuBitmaps() override {}
    void UpdateSpecialEventMarkers() override {}
};

class RecordingHost : public QWidget
{
public:
    struct Seen
    {
        UINT message;
        WPARAM wParam;
        CString text;  // the export path
    };
    std::vector<Seen> seen;

protected:
    bool event(QEvent* event) override
    {
        if (CMessageEvent* message = AsMessageEvent(event)) {
            message->m_handled = true;
            Seen entry{message->m_message, message->m_wParam, CString()};
            if (message->m_message == GetExportMessageId() && message->m_lParam != 0)
                entry.text = *reinterpret_cast<const CString*>(message->m_lParam);
            seen.push_back(entry);
            return true;
        }
        return QWidget::event(event);
    }

public:
    static UINT GetExportMessageId();
};

// A small report page of the text in the data folder, where the previews keep theirs; its address
// (empty when it could not be written).
inline CString WriteReportPage(const QString& fileName, const QByteArray& text)
{
    const QString folder = GetAppDataFolder().ToQString();
    QDir().mkpath(folder);
    QFile page(folder + fileName);
    if (!page.open(QIODevice::WriteOnly))
        return CString();
    page.write("<html><body><p>" + text + "</p></body></html>");
    page.close();
    return CString(QUrl::fromLocalFile(page.fileName()).toString());
}

// Runs the event loop until the condition holds or the time is up. The wait sleeps only in the
// event loop, never in a fixed pause between its turns (as QTest::qWaitFor and QTest::qWait do):
// the engine does its browser side on this thread, and such a pause holds up every step of a page
// load (a second a page, where the load itself takes a tenth of that).
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait for a condition that changes without an event of this thread.
    QTimer tick;
    tick.start(10);
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// A browser inside window, showing the page at url once its navigation has completed; null when the
// engine gives no view.
inline std::unique_ptr<CWebBrowser> ShowReportPage(QWidget& window, const CString& url)
{
    // The engine may answer after this has returned (a view that never came, a second load): the
    // flags outlive the call.
    auto browser = std::make_unique<CWebBrowser>();
    const auto ready = std::make_shared<bool>(false);
    EXPECT_TRUE(browser->CreateAsync(QRect(0, 0, 800, 600), &window, [ready] { *ready = true; }));
    EXPECT_TRUE(WaitFor([ready] { return *ready; })) << "the browser's view";
    if (!browser->HasView())
        return nullptr;
    const auto completed = std::make_shared<bool>(false);
    browser->Navigate(url, [completed] { *completed = true; });
    EXPECT_TRUE(WaitFor([completed] { return *completed; })) << "the report's navigation did not complete";
    return browser;
}

// Runs the event loop for a time: where a test shows that something does not happen, or lets a
// loaded page paint before a picture is taken.
inline void Settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Whether the X server shows a light page (white paper, as reports and help are) over most of the
// area of the window (its own coordinates): a window that a browser's view made anew, or whose
// view draws nothing, shows black there. Only where a window system draws the windows (xcb).
inline bool ScreenShowsLightPage(QWidget* window, const QRect& area)
{
    QScreen* screen = window->screen();
    if (screen == nullptr || area.isEmpty())
        return false;
    const QImage shot = screen->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
    int light = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            light += QColor(shot.pixel(x, y)).lightness() > 200 ? 1 : 0;
    return light * 16 > shot.width() * shot.height() / 2;
}

// The browser of a window that shows a loaded page (the last visible one found), waited for; null
// when none has loaded one in time.
inline CWebBrowser* ShownPage(QWidget& window)
{
    CWebBrowser* browser = nullptr;
    WaitFor([&] {
        for (CWebBrowser* candidate : window.findChildren<CWebBrowser*>())
            if (candidate->isVisible() && candidate->HasView() && !candidate->IsNavigating()
                && !candidate->GetLocationURL().IsEmpty())
                browser = candidate;
        return browser != nullptr;
    }, 30000);
    return browser;
}

// The text of the page a browser shows; empty when the engine does not answer.
inline QString ShownPageText(CWebBrowser& browser)
{
    QString text;
    bool answered = false;
    browser.GetView()->page()->toPlainText([&](const QString& shown) {
        text = shown;
        answered = true;
    });
    return WaitFor([&answered] { return answered; }) ? text : QString();
}
