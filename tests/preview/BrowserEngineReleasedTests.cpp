// The browser engine gives its memory back when its windows close: once the last page has gone the
// profile closes and the engine's page processes end; a window opened after that opens the engine
// again and shows, prints and saves its report. While one window keeps a page the profile stays.
// (A suite of its own: it counts the page processes of its process.)
#include "PdfTestSupport.h"
#include "WebTestSupport.h"

#include "platform/os/ChildProcesses.h"
#include "preview/BrowserEngine.h"
#include "services/DataFolders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

class BrowserEngineReleased : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_url = WriteReportPage(QStringLiteral("Released.html"), "Brother Ingvar Tollefsen");
        ASSERT_FALSE(m_url.IsEmpty()) << "the report page";
        m_window.resize(800, 600);
        m_window.show();
    }

    // A browser inside the window, showing the report.
    std::unique_ptr<CWebBrowser> Show() { return ShowReportPage(m_window, m_url); }

    static bool Closed() { return !CWebBrowser::IsEngineProfileOpen() && CountEnginePageProcesses() == 0; }

    QWidget m_window;
    CString m_url;
};

TEST_F(BrowserEngineReleased, ClosesWithTheLastPageAndOpensAgainForTheNextWindow)
{
    std::unique_ptr<CWebBrowser> first = Show();
    ASSERT_TRUE(first);
    EXPECT_TRUE(ShownPageText(*first).contains(QLatin1String("Ingvar Tollefsen")));
    EXPECT_TRUE(CWebBrowser::IsEngineProfileOpen());
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    EXPECT_GE(CountEnginePageProcesses(), 1);

    // A second window's page keeps the profile open when the first closes.
    std::unique_ptr<CWebBrowser> second = Show();
    ASSERT_TRUE(second);
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 2);
    first.reset();
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    Settle(kBrowserProfileCloseAfterMs + 1000);
    EXPECT_TRUE(CWebBrowser::IsEngineProfileOpen());
    second->Reload();
    ASSERT_TRUE(WaitFor([&] { return !second->IsNavigating(); }));
    EXPECT_TRUE(ShownPageText(*second).contains(QLatin1String("Ingvar Tollefsen")));

    // The last one closes it, and the engine's page processes end.
    second.reset();
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 0);
    ASSERT_TRUE(WaitFor(&BrowserEngineReleased::Closed, 30000))
        << "profile open: " << CWebBrowser::IsEngineProfileOpen() << ", page processes: " << CountEnginePageProcesses();

    // The next window opens it anew: its page shows and saves as before.
    std::unique_ptr<CWebBrowser> again = Show();
    ASSERT_TRUE(again);
    EXPECT_TRUE(CWebBrowser::IsEngineProfileOpen());
    EXPECT_TRUE(ShownPageText(*again).contains(QLatin1String("Ingvar Tollefsen")));
    EXPECT_GE(CountEnginePageProcesses(), 1);
    const QString pdf = GetAppDataFolder().ToQString() + QStringLiteral("Released.pdf");
    bool finished = false;
    bool success = false;
    QObject::connect(again.get(), &CWebBrowser::pdfFinished, [&](const QString&, bool ok) {
        success = ok;
        finished = true;
    });
    again->PrintToPDF(CString(pdf), false);
    ASSERT_TRUE(WaitFor([&finished] { return finished; }));
    EXPECT_TRUE(success);
    EXPECT_TRUE(pdf_test::Contains(pdf_test::Folded(pdf_test::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})),
                                   QStringLiteral("Ingvar Tollefsen")));

    again.reset();
    EXPECT_TRUE(WaitFor(&BrowserEngineReleased::Closed, 30000));
}

TEST_F(BrowserEngineReleased, AFullScreenWindowKeepsItsPageUntilItCloses)
{
    std::unique_ptr<CWebBrowser> browser = Show();
    ASSERT_TRUE(browser);
    browser->ShowFullScreen(CString());
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 2);
    QWidget* full = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &m_window && widget->inherits("QWebEngineView") && widget->isVisible())
            full = widget;
    }
    ASSERT_NE(full, nullptr);
    // Closed by its user (it deletes itself): the browser's own page stays.
    full->close();
    ASSERT_TRUE(WaitFor([] { return CWebBrowser::GetEnginePageCount() == 1; }));
    // The browser's window goes with the full-screen window still open: both pages go.
    browser->ShowFullScreen(CString());
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 2);
    browser.reset();
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 0);
    EXPECT_TRUE(WaitFor(&BrowserEngineReleased::Closed, 30000));
}

}  // namespace
