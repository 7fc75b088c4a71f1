// The help window as the user meets it: Help on the main window shows the installed contents page
// in the program's own browser window, named after the page it shows, and a window's topic follows.
#include "app/AppShell.h"
#include "app/HalvornDlg.h"
#include "app/HelpViewer.h"
#include "app/core/MainWindowRules.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/Help.h"
#include "services/ProcessRunner.h"
#include "ui/DarkModeDialogEx.h"

#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWebEngineView>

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
    EXPECT_TRUE(WaitFor([viewer] { return viewer->GetBrowser()->GetView()->size() == QSize(760, 540); }, 5000))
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

}  // namespace
