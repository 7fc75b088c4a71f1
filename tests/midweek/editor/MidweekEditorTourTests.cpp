// The midweek editor as a user reaches it: the main window's Edit command opens a saved schedule;
// the week form, a week step, the swap menu, the history pane, the status bar and a save follow.
// Each step is grabbed to a picture in the temporary folder.
#include "app/HalvornDlg.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/core/MwbFile.h"
#include "midweek/editor/core/SwapAssignments.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeBars.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTreeWidget>

#include "support/TestDates.h"

using test_support::Day;

namespace {

// Handling one event can post another, so three rounds let follow-up layout and paint work finish
// before a caller reads a widget or grabs a picture.
void PumpEvents()
{
    for (int n = 0; n < 3; ++n) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The name is fixed for each step, so a new run replaces the pictures of the run before.
QString Shot(const QString& name) { return QDir::temp().filePath(QStringLiteral("midweek-tour-%1.png").arg(name)); }

class MidweekEditorTourTest : public ::testing::Test
{
protected:
    MidweekEditorTourTest()
    {
        // The flag is static and therefore shared by every editor in the process; the destructor
        // sets it back to true for the tests that come after.
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
        QDir().mkpath(GetAppDataFolder().ToQString());
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        // Each publisher is added and then looked up by name to reach the object itself, because
        // bit 0x8 is set on that object and not through AddPublisher.
        for (const char16_t* name : {u"Ann Berg", u"Ben Dahl", u"Cid Ek"}) {
            bool added = false;
            tools->AddPublisher(CString(name), CString(), 0, 1, 1, false, true, true, &added);
            ToolsLib::PublisherPtr publisher;
            bool found = false;
            tools->FindPublisher(CString(name), publisher, &found);
            publisher->SetAssignment(0x8, true);
        }
        m_env.App().m_pToolsLibrary = tools;
    }
    ~MidweekEditorTourTest() override
    {
        // Both hooks are static and hold lambdas that refer to local variables of the test body.
        // Left in place, they would point at variables that are gone.
        CHalvornDlg::SetEditorRunner(nullptr);
        CHalvornDlg::SetFilePrompt(nullptr);
        m_env.App().m_pToolsLibrary.reset();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    // Declared before the message boxes and built before the constructor body runs, so Root() and
    // App() can be used there; it also outlives the destructor body, which still needs App().
    ServicesTestEnvironment m_env;
    // Answers Yes to the history question and to any box that mentions a swap in upper or lower
    // case; for other texts the empty optional gives no answer from here.
    ScriptedMessageBoxes m_boxes{[](const QString& text) -> std::optional<int> {
        if (text.startsWith(QStringLiteral("Update assignment history")) ||
            text.contains(QStringLiteral("swap"), Qt::CaseInsensitive))
            return IDYES;
        return std::nullopt;
    }};
};

// One editor writes the file, a second one opens and changes it through the main window, and
// LoadMwbFile reads the result, so the last checks rest on the file and not on an editor's memory.
TEST_F(MidweekEditorTourTest, OpenAScheduleFromTheMainWindowAndWorkOnIt)
{
    // A three-week schedule saved earlier, one chairman a week.
    const QString path = m_env.Root() + QStringLiteral("/Tour.MWB");
    {
        // The inner block ends this editor's life before the main window opens the same file.
        CChristianLifeMinistryEditorDlg editor;
        // The range is set before Create(), and the weeks are used only after it. 2 to 22 March
        // 2026 is Monday to Sunday, 21 days, which makes weeks 0, 1 and 2.
        editor.GetSchedule().m_dateStart = Day(2026, 3, 2);
        editor.GetSchedule().m_dateEnd = Day(2026, 3, 22);
        editor.Create();
        const char16_t* chairmen[] = {u"Ann Berg", u"Ben Dahl", u"Cid Ek"};
        for (int n = 0; n < 3; ++n)
            editor.GetSchedule().GetWeek(n)->SetChairman(chairmen[n]);
        // The chairmen were set in the weeks directly, past the form. Loading the week puts the
        // first name into its box, so form and data agree before the save.
        editor.LoadWeekToControls();
        editor.m_strSchedulePath = CString(path);
        ASSERT_TRUE(editor.SaveSchedule(false, true));
        editor.DestroyWindow();
    }

    bool ran = false;
    CHalvornDlg::SetFilePrompt([&](QWidget*, UINT, const CString&, CString& chosen) {
        chosen = CString(path);
        return IDOK;
    });
    // Stands in for the editor's modal run and is called from within OnEditMeetingSchedule(). It
    // returns a value, so ASSERT macros, which return nothing, cannot be used in it; hence the
    // EXPECT checks and the explicit way out below.
    CHalvornDlg::SetEditorRunner([&](CChristianLifeMinistryEditorDlg& editor) -> INT_PTR {
        ran = true;
        editor.Create();
        editor.resize(1280, 900);
        editor.show();
        PumpEvents();
        EXPECT_TRUE(editor.windowTitle().contains(QStringLiteral("Tour.MWB"))) << editor.windowTitle().toStdString();
        EXPECT_EQ(editor.GetSchedule().GetWeekCount(), 3);
        auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
        EXPECT_EQ(chairman->currentText(), QStringLiteral("Ann Berg"));
        EXPECT_TRUE(editor.grab().save(Shot(QStringLiteral("opened"))));

        // The next week: the form and the status bar follow.
        editor.OnNextWeek();
        PumpEvents();
        EXPECT_EQ(chairman->currentText(), QStringLiteral("Ben Dahl"));
        EXPECT_EQ(editor.GetStatusBar()->GetPaneText(0), editor.GetSchedule().GetItem(1)->Caption);
        EXPECT_TRUE(editor.GetStatusBar()->grab().save(Shot(QStringLiteral("status-bar"))));

        // The chairman's swap button offers the other weeks' chairmen; taking the third week's
        // exchanges the two names.
        const SwapRole& role = SwapRoles()[static_cast<size_t>(SwapRoleOfCombo(IDC_MWE_CHAIRMAN))];
        editor.OnCommand(static_cast<UINT>(role.button));
        QMenu* popup = editor.GetSwapMenu();
        EXPECT_NE(popup, nullptr);
        QMenu* swap = popup ? popup->actions().value(0)->menu() : nullptr;
        QMenu* chairmen = swap ? swap->actions().value(SwapRoleOfCombo(IDC_MWE_CHAIRMAN))->menu() : nullptr;
        if (!chairmen) {
            ADD_FAILURE() << "no chairman submenu";
            editor.DestroyWindow();
            return IDCANCEL;
        }
        QStringList offered;
        for (QAction* action : chairmen->actions())
            offered << action->text();
        // Three weeks less the one on show leave two entries, Ann Berg and Cid Ek.
        EXPECT_EQ(offered.size(), 2) << offered.join(u'|').toStdString();
        EXPECT_TRUE(offered.join(u'|').contains(QStringLiteral("Cid Ek")));
        // popup() returns at once, where exec() would wait for a choice and hold up the test.
        swap->popup(editor.mapToGlobal(QPoint(40, 40)));
        chairmen->popup(swap->geometry().topRight());
        PumpEvents();
        EXPECT_TRUE(chairmen->grab().save(Shot(QStringLiteral("swap-menu"))));
        for (QAction* action : chairmen->actions())
            if (action->text().contains(QStringLiteral("Cid Ek")))
                action->trigger();
        popup->hide();
        PumpEvents();
        EXPECT_EQ(chairman->currentText(), QStringLiteral("Cid Ek"));
        EXPECT_EQ(editor.GetSchedule().GetWeek(2)->Names.GetAt(0), CString(u"Ben Dahl"));
        EXPECT_TRUE(editor.GetModifiedState().m_bModified);

        // The history pane lists the chairmen for the chairman's box.
        chairman->setFocus();
        // setFocus() takes effect only in an active window, so the focus handler is also called
        // directly.
        editor.OnNameBoxFocus(IDC_MWE_CHAIRMAN);
        CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
        EXPECT_NE(pane, nullptr);
        if (pane) {
            pane->show();
            PumpEvents();
            EXPECT_GE(pane->GetRoleTree()->topLevelItemCount(), 2);
            EXPECT_TRUE(pane->grab().save(Shot(QStringLiteral("history-pane"))));
        }
        EXPECT_TRUE(editor.grab().save(Shot(QStringLiteral("after-swap"))));

        // Ctrl+S writes the file; the history question is asked after the write.
        editor.OnCommand(57603);
        EXPECT_FALSE(editor.GetModifiedState().m_bModified);
        EXPECT_TRUE(m_boxes.asked.join(u'\n').contains(QStringLiteral("Update assignment history")));
        editor.DestroyWindow();
        return IDCANCEL;
    });

    CHalvornDlg window;
    window.Create(nullptr);
    window.OnEditMeetingSchedule();
    // The checks inside the runner count for nothing if it was never called, so this is tested
    // first.
    ASSERT_TRUE(ran);

    // Opened again, the file holds the swapped names.
    MwbFileContents reread;
    CString error;
    ASSERT_TRUE(LoadMwbFile(CString(path), reread, error)) << error.ToStdString();
    ASSERT_EQ(reread.Weeks.size(), 3u);
    EXPECT_EQ(reread.Weeks[1].Record->Names.GetAt(0), CString(u"Cid Ek"));
    EXPECT_EQ(reread.Weeks[2].Record->Names.GetAt(0), CString(u"Ben Dahl"));
}

}  // namespace
