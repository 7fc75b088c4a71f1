#pragma once
// The two schedule editors as a user opens them: the main window over two weeks, its Create button
// clicked, and the editor running modally (menu bar, preview browser and all) while the test drives
// it; every question is answered with OK.
#include "app/HalvornDlg.h"
#include "platform/afx/MessageBox.h"
#include "preview/WebTestSupport.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "support/ShippedStyleSheets.h"
#include "support/Waits.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/MyMonthCalCtrl.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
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
        bool driven = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* editor = dynamic_cast<Editor*>(QApplication::activeModalWidget());
            if (editor == nullptr || !editor->isVisible())
                return;
            poll.stop();
            driven = true;
            drive(*editor);
            if (editor->isVisible())
                editor->EndDialog(IDCANCEL);
        });
        poll.start();
        // The editor runs modally from this click until drive is done.
        QTest::mouseClick(create, Qt::LeftButton);
        poll.stop();
        EXPECT_TRUE(driven) << "no editor came up";
    }

    ServicesTestEnvironment m_env{QStringLiteral(HALVORN_SOURCE_DIR "/resources")};
    MessageBoxHandler m_previousBox;
    QStringList m_boxes;
    std::unique_ptr<CHalvornDlg> m_main;
};
