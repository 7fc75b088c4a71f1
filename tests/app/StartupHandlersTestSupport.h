#pragma once
// Start-up gives the core services their windows for the whole process: the task-dialog message
// boxes, the fatal file errors, the process runner's dialogs, Help and the weekend editor's hook.
// A test that starts the program puts them back as it found them, or a later test of the same run
// would meet a real task dialog (the small-screen question of the midweek editor) and wait for an
// answer for ever.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/Help.h"
#include "services/ProcessRunner.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/FeatureWindows.h"

#include <gtest/gtest.h>

class StartupHandlersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_messageBoxes = AfxSetMessageBoxHandler(nullptr);
        AfxSetMessageBoxHandler(m_messageBoxes);
        m_fatalFileErrors = SetFatalFileErrorHandler(nullptr);
        SetFatalFileErrorHandler(m_fatalFileErrors);
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(m_messageBoxes);
        SetFatalFileErrorHandler(m_fatalFileErrors);
        SetProcessRunnerUi({});
        DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler(nullptr);
        SetHelpPageViewer(nullptr);
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
        SetCalendarOptionsWindow(nullptr);
    }

private:
    MessageBoxHandler m_messageBoxes;
    FatalFileErrorHandler m_fatalFileErrors;
};
