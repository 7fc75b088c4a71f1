// The browser engine started ahead of the first report: only after the main window's paint, never
// for a window gone before then, and its page taken over by the first view, which then shows a report.
// (A suite of its own: it needs a process in which no browser has been opened yet.)
#include "WebTestSupport.h"

#include "services/DataFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Whether the program's engine module is mapped (the tests themselves link the engine's libraries).
bool EngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("halvorn_browser");
}

TEST(BrowserEnginePrepared, OpensAfterThePaintAndItsPageShowsTheFirstReport)
{
    ASSERT_FALSE(EngineLoaded()) << "another test of this process opened the browser";

    // A window that goes before the engine's turn leaves it closed.
    {
        auto gone = std::make_unique<QWidget>();
        gone->resize(300, 200);
        CWebBrowser::PrepareEngineWhenIdle(gone.get());
        gone->show();
        Settle(100);
        gone.reset();
        Settle(CWebBrowser::kPrepareAfterPaintMs + 300);
        EXPECT_FALSE(EngineLoaded());
    }

    // Not before the paint: a window that is never shown never opens it.
    QWidget window;
    window.resize(800, 600);
    CWebBrowser::PrepareEngineWhenIdle(&window);
    Settle(CWebBrowser::kPrepareAfterPaintMs + 300);
    EXPECT_FALSE(EngineLoaded());
    EXPECT_FALSE(CWebBrowser::IsEnginePrepared());

    QElapsedTimer shown;
    shown.start();
    window.show();
    ASSERT_TRUE(WaitFor([] { return CWebBrowser::IsEnginePrepared(); }));
    EXPECT_GE(shown.elapsed(), CWebBrowser::kPrepareAfterPaintMs);
    EXPECT_TRUE(EngineLoaded());

    const QString folder = GetAppDataFolder().ToQString();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile page(folder + QStringLiteral("Prepared.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>Brother Anders</p></body></html>");
    page.close();

    auto* browser = new CWebBrowser();
    bool ready = false;
    ASSERT_TRUE(browser->CreateAsync(QRect(0, 0, 800, 600), &window, [&ready] { ready = true; }));
    ASSERT_TRUE(WaitFor([&ready] { return ready; }));
    EXPECT_FALSE(CWebBrowser::IsEnginePrepared()) << "the first view did not take the prepared page";
    bool completed = false;
    browser->Navigate(CString(QUrl::fromLocalFile(page.fileName()).toString()), [&completed] { completed = true; });
    ASSERT_TRUE(WaitFor([&completed] { return completed; }));
    EXPECT_TRUE(browser->GetLocationURL().ToQString().endsWith(QLatin1String("Prepared.html")));
    QString text;
    bool answered = false;
    browser->GetView()->page()->toPlainText([&](const QString& shownText) {
        text = shownText;
        answered = true;
    });
    ASSERT_TRUE(WaitFor([&answered] { return answered; }));
    EXPECT_TRUE(text.contains(QLatin1String("Brother Anders"))) << text.toStdString();

    // Later views make pages of their own.
    auto* second = new CWebBrowser();
    bool secondReady = false;
    ASSERT_TRUE(second->CreateAsync(QRect(0, 0, 400, 300), &window, [&secondReady] { secondReady = true; }));
    ASSERT_TRUE(WaitFor([&secondReady] { return secondReady; }));
    EXPECT_NE(second->GetView()->page(), browser->GetView()->page());
    delete second;
    delete browser;
}

}  // namespace
