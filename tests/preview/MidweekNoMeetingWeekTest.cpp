// A week of the midweek editor, opened from the main window, marked "No meeting" by hand: a second
// click on the box unmarks it, and Edit > Remove Special Event resets it without a question.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "preview/EditorsFromMainWindow.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "ui/MessageRouting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>

namespace midweek_no_meeting_week_test {

class MidweekNoMeetingWeekTest : public EditorsFromMainWindowTest
{
protected:
    // The box ticked or unticked by a click on its mark; the week's controls follow.
    static void ClickNoMeeting(CChristianLifeMinistryEditorDlg& editor, bool ticked)
    {
        auto* box = qobject_cast<QAbstractButton*>(editor.GetDlgItem(IDC_MWE_NO_MEETING));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_EQ(box->isChecked(), ticked);
    }
};

TEST_F(MidweekNoMeetingWeekTest, AWeekMarkedByHandCanBeUnmarkedAndRemovingTheEventResetsIt)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [this](CChristianLifeMinistryEditorDlg& editor) {
        CChristianLifeMinistryEntry* week = editor.GetSchedule().GetCurrentWeek();
        ASSERT_NE(week, nullptr);
        ASSERT_FALSE(week->SpecialEvent);
        QWidget* box = editor.GetDlgItem(IDC_MWE_NO_MEETING);
        QWidget* chairman = editor.GetDlgItem(IDC_MWE_CHAIRMAN);
        ASSERT_TRUE(chairman->isEnabled());

        ClickNoMeeting(editor, true);
        EXPECT_TRUE(week->NoMeeting);
        EXPECT_FALSE(chairman->isEnabled());
        EXPECT_TRUE(box->isEnabled()) << "the box locked the week out";

        ClickNoMeeting(editor, false);
        EXPECT_FALSE(week->NoMeeting);
        EXPECT_TRUE(chairman->isEnabled());

        ClickNoMeeting(editor, true);
        QAction* remove = nullptr;
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == 32777 && !action->menu())
                remove = action;
        ASSERT_NE(remove, nullptr);
        // The menu follows the week when the window is idle.
        ASSERT_TRUE(WaitFor([remove] { return remove->isEnabled(); }, test_support::kWaitLimitMs))
            << "Remove Special Event greyed for a no-meeting week";
        m_boxes.clear();
        remove->trigger();
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'|').toStdString();
        week = editor.GetSchedule().GetCurrentWeek();
        ASSERT_NE(week, nullptr);
        EXPECT_FALSE(week->NoMeeting);
        EXPECT_FALSE(week->SpecialEvent);
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(box)->isChecked());
        EXPECT_TRUE(chairman->isEnabled());
        EXPECT_TRUE(editor.GetModifiedState().m_bModified);
        // Nothing left to remove.
        EXPECT_TRUE(WaitFor([remove] { return !remove->isEnabled(); }, test_support::kWaitLimitMs));
    });
}

}  // namespace midweek_no_meeting_week_test
