// The midweek editor's scroll bars (View > Scrollbars > Meeting Editor), with the editor as the main
// window opens it: ticked, the editor may be made smaller than its design and its last row is
// reached with the vertical scroll bar; unticked, its design size is its smallest.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "preview/EditorsFromMainWindow.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

namespace midweek_editor_scroll_bars_test {

class MidweekEditorScrollBarsTest : public EditorsFromMainWindowTest
{
protected:
    static QScrollBar* VerticalBar(QWidget& editor)
    {
        for (QScrollBar* bar : editor.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (bar->orientation() == Qt::Vertical)
                return bar;
        return nullptr;
    }
    // The whole height of the Closing song's row is in the part of the form the window shows.
    static bool ClosingSongInSight(CChristianLifeMinistryEditorDlg& editor)
    {
        QWidget* client = editor.GetClientArea();
        QWidget* song = editor.GetDlgItem(IDC_MWE_SONG_CLOSE);
        if (client == nullptr || song == nullptr)
            return false;
        const int top = song->mapTo(client, QPoint(0, 0)).y();
        return top >= 0 && top + song->height() <= client->height();
    }
};

TEST_F(MidweekEditorScrollBarsTest, ASmallEditorScrollsToItsLastRow)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [](CChristianLifeMinistryEditorDlg& editor) {
        const QSize small(900, 480);
        // The corner dragged in, as far as the user likes.
        editor.resize(small);
        ASSERT_TRUE(test_support::WaitUntil([&] { return editor.size() == small; }, QStringLiteral("the editor made small")));
        EXPECT_FALSE(ClosingSongInSight(editor));
        QScrollBar* bar = VerticalBar(editor);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        // Clicks into the bar's groove just above its down arrow, a page each, until the bar ends.
        const QPoint groove(bar->width() / 2, bar->height() - bar->width() - 3);
        for (int n = 0; n < 40 && bar->value() < bar->maximum(); ++n)
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, groove);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(ClosingSongInSight(editor));
        // Back at the top, the first row is where it was.
        QWidget* week = editor.GetDlgItem(IDC_MWE_WEEK_LIST);
        ASSERT_NE(week, nullptr);
        const int weekTop = week->mapTo(editor.GetClientArea(), QPoint(0, 0)).y();
        for (int n = 0; n < 40 && bar->value() > bar->minimum(); ++n)
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->width() + 3));
        EXPECT_EQ(bar->value(), bar->minimum());
        EXPECT_GT(week->mapTo(editor.GetClientArea(), QPoint(0, 0)).y(), weekTop);
    });
}

TEST_F(MidweekEditorScrollBarsTest, WithoutScrollBarsTheDesignSizeIsTheSmallest)
{
    m_env.App().WriteProfileInt(u"RORORavovu", u"MeetingEditor_DisplayScrollBars", 0);
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [](CChristianLifeMinistryEditorDlg& editor) {
        const QSize opened = editor.size();
        editor.resize(900, 480);
        QCoreApplication::processEvents();
        EXPECT_GE(editor.width(), opened.width());
        EXPECT_GE(editor.height(), opened.height());
        const QScrollBar* bar = VerticalBar(editor);
        EXPECT_TRUE(bar == nullptr || !bar->isVisible());
        EXPECT_TRUE(ClosingSongInSight(editor));
    });
}

}  // namespace midweek_editor_scroll_bars_test
