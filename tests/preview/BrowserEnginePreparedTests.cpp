// The browser engine started ahead of a report: only once start-up allows it, when the pointer rests
// on a button (never when it passes over), its page taken over by the next view (also while its
// blank load is still under way) and given up when no view comes; and the program's end lets pages
// go before their profile. (A suite of its own: it needs a process in which no browser has been
// opened yet.)
#include "WebTestSupport.h"

#include "platform/os/ChildProcesses.h"
#include "preview/BrowserEngine.h"
#include "services/DataFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

// Whether the program's engine module is mapped (the tests themselves link the engine's libraries).
bool EngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("halvorn_browser");
}

bool EngineClosed() { return !CWebBrowser::IsEngineProfileOpen() && CountEnginePageProcesses() == 0; }

// The page the engine holds ready (it lives under the application until a view takes it).
QWebEnginePage* PreparedPage()
{
    const QList<QWebEnginePage*> pages = QCoreApplication::instance()->findChildren<QWebEnginePage*>();
    return pages.size() == 1 ? pages.first() : nullptr;
}

void SendPointer(QWidget& widget, QEvent::Type type)
{
    if (type == QEvent::Enter) {
        const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
        QEnterEvent enter(inside, inside, widget.mapToGlobal(inside));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(type);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

class BrowserEnginePrepared : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_url = WriteReportPage(QStringLiteral("Prepared.html"), "Brother Anders");
        ASSERT_FALSE(m_url.IsEmpty()) << "the report page";
        m_window.resize(800, 600);
        m_window.show();
        // What an earlier test left open closes first.
        ASSERT_TRUE(WaitFor(&EngineClosed, 30000)) << "pages alive: " << CWebBrowser::GetEnginePageCount();
        CWebBrowser::AllowEnginePreparation();
    }

    void TearDown() override { CWebBrowser::ReleaseEngine(); }

    // A browser inside the window, showing the report.
    std::unique_ptr<CWebBrowser> Show() { return ShowReportPage(m_window, m_url); }

    QWidget m_window;
    CString m_url;
};

TEST_F(BrowserEnginePrepared, StartsWhenThePointerRestsOnAButtonAndTheNextViewTakesItsPage)
{
    ASSERT_FALSE(EngineLoaded()) << "another test of this process opened the browser";
    // Away from the corner where the screen's pointer sits.
    QPushButton button(QStringLiteral("Midweek"), &m_window);
    button.setGeometry(500, 400, 120, 30);
    button.show();
    CWebBrowser::PrepareEngineWhenPointerRests(&button);

    // Not before start-up allows it, nor for a pointer that passes over the button.
    CWebBrowser::ReleaseEngine();
    CWebBrowser::PrepareEngine();
    CWebBrowser::AllowEnginePreparation();
    SendPointer(button, QEvent::Enter);
    SendPointer(button, QEvent::Leave);
    SendPointer(button, QEvent::Enter);
    SendPointer(button, QEvent::Hide);
    Settle(CWebBrowser::kPointerRestMs + 500);
    EXPECT_FALSE(EngineLoaded());

    SendPointer(button, QEvent::Enter);
    ASSERT_TRUE(WaitFor([] { return CWebBrowser::IsEnginePrepared(); }, 30000));
    EXPECT_TRUE(EngineLoaded());
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    EXPECT_GE(CountEnginePageProcesses(), 1);
    QWebEnginePage* prepared = PreparedPage();
    ASSERT_NE(prepared, nullptr);

    std::unique_ptr<CWebBrowser> browser = Show();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->GetView()->page(), prepared) << "the view did not take the prepared page";
    EXPECT_FALSE(CWebBrowser::IsEnginePrepared());
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    EXPECT_TRUE(ShownPageText(*browser).contains(QLatin1String("Brother Anders")));

    // With a page alive nothing more is prepared; later views make pages of their own.
    CWebBrowser::PrepareEngine();
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    std::unique_ptr<CWebBrowser> second = Show();
    ASSERT_TRUE(second);
    EXPECT_NE(second->GetView()->page(), browser->GetView()->page());
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 2);
}

TEST_F(BrowserEnginePrepared, AViewMadeWhileTheBlankLoadRunsTakesThePageAndWaitsForItsReport)
{
    CWebBrowser::PrepareEngine();
    ASSERT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    ASSERT_FALSE(CWebBrowser::IsEnginePrepared()) << "the blank load ended without a turn of the event loop";
    QWebEnginePage* prepared = PreparedPage();
    ASSERT_NE(prepared, nullptr);
    // The report follows at once, the blank load still under way.
    auto browser = std::make_unique<CWebBrowser>();
    ASSERT_TRUE(browser->CreateAsync(QRect(0, 0, 800, 600), &m_window, nullptr));
    ASSERT_TRUE(browser->HasView());
    EXPECT_EQ(browser->GetView()->page(), prepared) << "the view made a page of its own";
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    QString completedText;
    int completions = 0;
    browser->Navigate(m_url, [&] {
        if (++completions == 1)
            completedText = ShownPageText(*browser);
    });
    ASSERT_TRUE(WaitFor([&completions] { return completions > 0; })) << "the report's navigation did not complete";
    Settle(500);
    EXPECT_EQ(completions, 1);
    // The blank page's end was not taken for the report's.
    EXPECT_TRUE(completedText.contains(QLatin1String("Brother Anders"))) << completedText.toStdString();
    EXPECT_TRUE(browser->GetLocationURL().ToQString().endsWith(QLatin1String("Prepared.html")));
}

TEST_F(BrowserEnginePrepared, APreparedPageNobodyTakesGoesAndTheEngineClosesAfterIt)
{
    CWebBrowser::PrepareEngine();
    ASSERT_TRUE(WaitFor([] { return CWebBrowser::IsEnginePrepared(); }, 30000));
    ASSERT_GE(CountEnginePageProcesses(), 1);
    ASSERT_TRUE(WaitFor(&EngineClosed, kBrowserPreparedPageKeptMs + kBrowserProfileCloseAfterMs + 30000))
        << "pages alive: " << CWebBrowser::GetEnginePageCount() << ", page processes: " << CountEnginePageProcesses();
    EXPECT_FALSE(CWebBrowser::IsEnginePrepared());
}

TEST_F(BrowserEnginePrepared, TheProgramsEndTakesThePreparedPageAndThenTheProfile)
{
    // A prepared page goes at once, and its profile with it.
    CWebBrowser::PrepareEngine();
    ASSERT_TRUE(WaitFor([] { return CWebBrowser::IsEnginePrepared(); }, 30000));
    CWebBrowser::ReleaseEngine();
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 0);
    EXPECT_FALSE(CWebBrowser::IsEngineProfileOpen());
    // Nothing is prepared after the end.
    CWebBrowser::PrepareEngine();
    EXPECT_FALSE(CWebBrowser::IsEngineProfileOpen());

    // A page still shown keeps the profile; it goes with its window.
    std::unique_ptr<CWebBrowser> browser = Show();
    ASSERT_TRUE(browser);
    CWebBrowser::ReleaseEngine();
    EXPECT_EQ(CWebBrowser::GetEnginePageCount(), 1);
    EXPECT_TRUE(CWebBrowser::IsEngineProfileOpen());
    browser.reset();
    EXPECT_TRUE(WaitFor(&EngineClosed, 30000));
}

}  // namespace
