#pragma once
// The two schedule editors, and the windows of the main window's menu, as a user opens them: the main
// window over two weeks, its Create button clicked (or the menu item chosen), and the window running
// modally (menu bar, preview browser and all) while the test drives it; every question is answered
// with OK.
#include "app/HalvornDlg.h"
#include "platform/afx/MessageBox.h"
#include "preview/WebTestSupport.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "support/ShippedStyleSheets.h"
#include "support/Waits.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/MessageRouting.h"
#include "ui/MyMonthCalCtrl.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class EditorsFromMainWindowTest : public ::testing::Test
{
protected:
    EditorsFromMainWindowTest()
    {
        m_env.App().m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        const QString data = GetAppDataFolder().ToQString();
        QDir().mkpath(data);
        // The files start-up puts into a fresh data folder.
        for (const char* name : {"Reminders.XML", "AssignHistory.XML", "ForeignAssignHistory.XML", "TMBLSchedule.xsl"})
            QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/") + QLatin1String(name), data + QLatin1String(name));
        test_support::CopyShippedStyleSheets(data);
        // Every question (the small screen, printing the editor tab, closing) is answered with OK.
        m_previousBox = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_boxes << text;
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
    }
    ~EditorsFromMainWindowTest() override
    {
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AfxSetMessageBoxHandler(m_previousBox);
    }

    // The main window over two weeks of the month its calendar shows; made on the first call.
    CHalvornDlg& MainWindow()
    {
        if (m_main)
            return *m_main;
        m_main = std::make_unique<CHalvornDlg>();
        m_main->Create(nullptr);
        m_main->show();
        const COleDateTime now = COleDateTime::GetCurrentTime();
        const COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
        EXPECT_TRUE(m_main->GetCalendar()->SetSelRange(first, first + COleDateTimeSpan(13, 0, 0, 0)));
        return *m_main;
    }

    // The editor of the main window's Create button: drive runs once the editor is on the screen;
    // the editor closes then unless drive has closed it.
    template <typename Editor>
    void OpenFromTheMainWindow(int createButton, const std::function<void(Editor&)>& drive)
    {
        auto* create = qobject_cast<QPushButton*>(MainWindow().GetDlgItem(createButton));
        ASSERT_NE(create, nullptr);
        // The buttons follow the range when the window is idle.
        ASSERT_TRUE(WaitFor([create] { return create->isEnabled(); }, test_support::kWaitLimitMs));
        RunModally<Editor>([create] { QTest::mouseClick(create, Qt::LeftButton); }, drive);
    }

    // The window of a main-window menu item, chosen as a user chooses it; driven as above.
    template <typename Window>
    void OpenFromTheMainWindowMenu(UINT command, const std::function<void(Window&)>& drive)
    {
        QAction* item = nullptr;
        for (QAction* action : MainWindow().GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == command && !action->menu())
                item = action;
        ASSERT_NE(item, nullptr) << command;
        RunModally<Window>([item] { item->trigger(); }, drive);
    }

    ServicesTestEnvironment m_env{QStringLiteral(HALVORN_SOURCE_DIR "/resources")};
    MessageBoxHandler m_previousBox;
    QStringList m_boxes;
    std::unique_ptr<CHalvornDlg> m_main;

private:
    // The window runs modally from start until drive is done.
    template <typename Window>
    void RunModally(const std::function<void()>& start, const std::function<void(Window&)>& drive)
    {
        bool driven = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
            if (window == nullptr || !window->isVisible())
                return;
            poll.stop();
            driven = true;
            drive(*window);
            if (window->isVisible())
                window->EndDialog(IDCANCEL);
        });
        poll.start();
        start();
        poll.stop();
        EXPECT_TRUE(driven) << "no window came up";
    }
};
