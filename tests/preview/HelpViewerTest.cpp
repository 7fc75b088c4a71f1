// The help window as the user meets it: Help on the main window shows the installed contents page
// in the program's own browser window, named after the page it shows, and a window's topic follows.
#include "app/AppShell.h"
#include "app/HalvornDlg.h"
#include "app/HelpViewer.h"
#include "app/SettingsSheet.h"
#include "app/core/MainWindowRules.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/Help.h"
#include "services/ProcessRunner.h"
#include "ui/DarkModeDialogEx.h"

#include "WebTestSupport.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <string>

namespace {

class HelpViewerTest : public ::testing::Test
{
protected:
    HelpViewerTest()
    {
        // What start-up gives the windows: Help and F1 reach the help window.
        InstallShellUi();
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_asked << text;
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
        // The default files start-up puts into a fresh data folder.
        QDir().mkpath(GetAppDataFolder().ToQString());
        for (const char* name : {"Reminders.XML", "AssignHistory.XML", "ForeignAssignHistory.XML"})
            QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/") + QLatin1String(name),
                        GetAppDataFolder().ToQString() + QLatin1String(name));
        const QString built = QStringLiteral(HALVORN_BINARY_DIR "/share/halvorn/help/");
        m_installed = GetCommonAppDataFolder().ToQString() + QStringLiteral("help/");
        QDir().mkpath(m_installed);
        for (const QString& name : QDir(built).entryList(QDir::Files))
            QFile::copy(built + name, m_installed + name);
    }
    ~HelpViewerTest() override
    {
        if (CHelpViewer* viewer = CHelpViewer::Instance())
            delete viewer;
        SetHelpPageViewer(nullptr);
        DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler(nullptr);
        SetProcessRunnerUi({});
        AfxSetMessageBoxHandler(m_previous);
    }

    // The help window once it shows the page of that title, painted.
    CHelpViewer* WaitForPage(const QString& title)
    {
        const bool shown = WaitFor([&title] {
            CHelpViewer* viewer = CHelpViewer::Instance();
            return viewer && viewer->GetBrowser()->HasView() && !viewer->GetBrowser()->IsNavigating() &&
                   viewer->GetBrowser()->GetDocumentTitle().ToQString() == title;
        });
        return shown ? CHelpViewer::Instance() : nullptr;
    }

    // A fresh installed folder: the help pages are copied into it as the installer puts them.
    ServicesTestEnvironment m_env;
    QString m_installed;
    QStringList m_asked;
    MessageBoxHandler m_previous;
};

TEST_F(HelpViewerTest, HelpOnTheMainWindowShowsTheContentsAndThenTheWindowsPage)
{
    CHalvornDlg main;
    ASSERT_TRUE(main.Create(nullptr));
    main.show();
    main.OnCommand(MainCmd::Help);

    CHelpViewer* viewer = WaitForPage(QStringLiteral("Halvorn Help"));
    ASSERT_NE(viewer, nullptr) << m_asked.join(u'\n').toStdString();
    EXPECT_TRUE(m_asked.isEmpty()) << m_asked.join(u'\n').toStdString();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Halvorn Help")) << "named after the page, once";
    EXPECT_FALSE(viewer->windowIcon().isNull());
    EXPECT_EQ(QUrl(viewer->GetBrowser()->GetLocationURL().ToQString()).toLocalFile(),
              m_installed + QStringLiteral("hlvn.htm"));
    EXPECT_EQ(viewer->GetBrowser()->GetView()->size(), viewer->size()) << "the page fills the window";

    // The page is painted: text on its white background. The engine paints after the load ends, so
    // the view is read until a frame shows the text (or time is up).
    const QColor background(Qt::white);
    QImage shot;
    const auto ink = [&shot, &background] {
        int count = 0;
        for (int y = 0; y < shot.height() / 3; ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += std::abs(QColor(shot.pixel(x, y)).lightness() - background.lightness()) > 100 ? 1 : 0;
        return count;
    };
    WaitFor([&] {
        shot = viewer->GetBrowser()->GetView()->grab().toImage();
        return ink() > 500;
    }, 10000);
    shot.save(QStringLiteral("/tmp/s58-help-contents.png"));
    EXPECT_GT(ink(), 500) << "the heading and the first lines are written";
    EXPECT_EQ(QColor(shot.pixel(5, shot.height() - 5)), background);

    viewer->resize(760, 540);
    EXPECT_TRUE(WaitFor([viewer] { return viewer->GetBrowser()->GetView()->size() == QSize(760, 540); }, test_support::kWaitLimitMs))
        << "the page follows the window's size";

    // A window's Help brings the same window forward on that window's page, anchor kept.
    ShowHelpTopic(CString(u"hlvn-options-settings.html"));
    viewer = WaitForPage(QStringLiteral("Settings: general - Halvorn Help"));
    ASSERT_NE(viewer, nullptr) << CHelpViewer::Instance()->GetBrowser()->GetDocumentTitle().ToQString().toStdString();
    Settle(500);
    viewer->GetBrowser()->GetView()->grab().save(QStringLiteral("/tmp/s58-help-settings.png"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Settings: general - Halvorn Help"));
    EXPECT_EQ(viewer, CHelpViewer::Instance());
}

// Help from a modal window is used while that window stays open: the sheet blocks the main window,
// not its help. The click goes the way a user's does, through the window system, which drops input
// for a window that a modal one blocks.
TEST_F(HelpViewerTest, HelpFromTheSettingsSheetTakesClicksWhileTheSheetIsOpen)
{
    CHalvornDlg main;
    ASSERT_TRUE(main.Create(nullptr));
    main.show();
    QAction* settings = main.FindCommandAction(MainCmd::Settings);
    ASSERT_NE(settings, nullptr);

    std::string followed;
    bool sheetStayed = false;
    bool backAtTheSheet = false;
    WhenModalShownMatching([](QWidget* window) { return dynamic_cast<CSettingsSheet*>(window) != nullptr; },
                           [&](QWidget* sheet) {
        QTest::keyClick(sheet->windowHandle(), Qt::Key_F1);
        CHelpViewer* viewer = WaitForPage(QStringLiteral("Settings: general - Halvorn Help"));
        ASSERT_NE(viewer, nullptr) << "F1 in the sheet shows its page";
        QWebEngineView* view = viewer->GetBrowser()->GetView();
        QPointF centre(-1, -1);
        view->page()->runJavaScript(
            QStringLiteral("(function () { const a = [...document.links].find(l => l.textContent.includes('all topics'));"
                           " a.scrollIntoView(); const r = a.getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()"),
            [&centre](const QVariant& result) {
                const QVariantList xy = result.toList();
                if (xy.size() == 2)
                    centre = QPointF(xy[0].toDouble(), xy[1].toDouble());
            });
        ASSERT_TRUE(WaitFor([&centre] { return centre.x() >= 0; })) << "the page's contents link";
        Settle(200);
        const QPoint at = view->mapTo(viewer, (centre * view->zoomFactor()).toPoint());
        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        WaitFor([viewer] { return viewer->GetBrowser()->GetDocumentTitle() == CString(u"Halvorn Help"); }, test_support::kWaitLimitMs);
        followed = QUrl(viewer->GetBrowser()->GetLocationURL().ToQString()).fileName().toStdString();
        sheetStayed = QApplication::activeModalWidget() == sheet && sheet->isVisible();
        viewer->close();
        WaitFor([sheet] { return QApplication::activeWindow() == sheet; }, test_support::kWaitLimitMs);
        backAtTheSheet = QApplication::activeWindow() == sheet;
        if (auto* dialog = qobject_cast<QDialog*>(sheet))
            dialog->reject();
    },
                           60000);
    settings->trigger();
    EXPECT_EQ(followed, "hlvn.htm") << "the link was followed while the sheet was open";
    EXPECT_TRUE(sheetStayed);
    EXPECT_TRUE(backAtTheSheet) << "closing the help returns to the sheet";
}

}  // namespace
