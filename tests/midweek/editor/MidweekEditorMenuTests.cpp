// The midweek editor's menus as the user reads them: item texts with their keys, where the page-break
// choices sit, and the picture of the special-event menu.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/MessageRouting.h"
#include "ui/UiTestSupport.h"

#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>

#include <utility>

using test_support::Day;

namespace midweek_editor_menu_test {

class MidweekEditorMenuTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekEditorMenuTest() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false; }
    ~MidweekEditorMenuTest() override
    {
        CloseEditors();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    // The text an item shows: its caption and, after a tab, the key beside it.
    static QString Shown(const QAction* action)
    {
        const QString keys = action->shortcut().toString(QKeySequence::PortableText);
        return keys.isEmpty() ? action->text() : action->text() + u'\t' + keys;
    }

    static QMenu* TopMenu(CChristianLifeMinistryEditorDlg& editor, const QString& title)
    {
        for (QAction* top : editor.GetMenu()->actions())
            if (top->menu() && top->menu()->title().remove(u'&') == title)
                return top->menu();
        return nullptr;
    }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(MidweekEditorMenuTest, ItemsReadAsTheUserExpects)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    const std::pair<UINT, const char*> items[] = {
        {35027, "Zoom In (Ctrl+Mouse Wheel Up)\tCtrl+Plus"},
        {35028, "Zoom Out (Ctrl+Mouse Wheel Down)\tCtrl+Minus"},
        {57634, "Copy\tCtrl+C"},
        {57642, "Select All\tCtrl+A"},
        {32778, "Help\tF1"},
    };
    for (const auto& [id, text] : items) {
        const QAction* found = nullptr;
        for (const QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == id && !action->menu())
                found = action;
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(Shown(found), QString::fromUtf8(text)) << id;
    }

    // The page-break choices are the Options menu's fifth entry, the group menu its seventh.
    QMenu* options = TopMenu(editor, QStringLiteral("Options"));
    ASSERT_NE(options, nullptr);
    ASSERT_GT(options->actions().size(), 6);
    QMenu* breaks = options->actions().at(4)->menu();
    ASSERT_NE(breaks, nullptr);
    EXPECT_EQ(breaks->title(), QStringLiteral("Page Breaks"));
    const std::pair<UINT, const char*> modes[] = {
        {32898, "Do not insert page breaks"},
        {32899, "Insert page breaks after every week"},
        {32900, "Insert page breaks after every second week"},
        {32835, "Insert page breaks after every third week"},
        {32901, "Insert page breaks after every fourth week"},
    };
    ASSERT_EQ(breaks->actions().size(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(GetCommandId(breaks->actions().at(n)), modes[n].first);
        EXPECT_EQ(breaks->actions().at(n)->text(), QString::fromUtf8(modes[n].second));
    }
    QMenu* group = options->actions().at(6)->menu();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Foreign-Language Group"));
    QMenu* view = TopMenu(editor, QStringLiteral("View"));
    ASSERT_NE(view, nullptr);
    for (const QAction* action : view->actions())
        EXPECT_NE(action->text(), QStringLiteral("Page Breaks"));

    // A page-break choice still does its work, and its item shows it.
    editor.OnCommand(32900);
    EXPECT_EQ(editor.m_nPageBreakMode, 2);
    EXPECT_TRUE(breaks->actions().at(2)->isChecked());

    // Pictures to look at: the Options menu, its Page Breaks pop-up and the Zoom pop-up.
    editor.show();
    QMenu* zoom = nullptr;
    for (QAction* action : view->actions())
        if (action->menu() && action->menu()->actions().size() > 10)
            zoom = action->menu();
    ASSERT_NE(zoom, nullptr);
    for (const auto& [menu, name] : {std::pair{options, "options"}, std::pair{breaks, "page-breaks"}, std::pair{zoom, "zoom"}}) {
        menu->popup(editor.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(menu->grab().toImage().save(
            QDir::temp().filePath(QStringLiteral("midweek-editor-%1-menu.png").arg(QLatin1String(name)))));
        menu->hide();
    }
}

// The status bar's page-break selector shows the mode chosen in the menu, and the menu the mode
// chosen in the selector.
TEST_F(MidweekEditorMenuTest, PageBreakMenuAndSelectorAgree)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    QComboBox* selector = nullptr;
    for (QComboBox* combo : editor.findChildren<QComboBox*>())
        if (combo->count() == 5 && combo->itemText(0).startsWith(QStringLiteral("Page Breaks:")))
            selector = combo;
    ASSERT_NE(selector, nullptr);
    QMenu* breaks = TopMenu(editor, QStringLiteral("Options"))->actions().at(4)->menu();
    ASSERT_NE(breaks, nullptr);

    breaks->actions().at(2)->trigger();  // "after every second week"
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.m_nPageBreakMode, 2);
    EXPECT_EQ(selector->currentText(), QStringLiteral("Page Breaks: 2 Weeks"));

    breaks->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(selector->currentText(), QStringLiteral("Page Breaks: None"));

    selector->setCurrentIndex(4);
    emit selector->activated(4);  // what a user's choice in the list sends
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.m_nPageBreakMode, 4);
    EXPECT_TRUE(breaks->actions().at(4)->isChecked());
}

TEST_F(MidweekEditorMenuTest, SetSpecialEventHasItsPicture)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    editor.OnCommand(IDC_MWE_SPECIAL_EVENT_MENU);
    QMenu* menu = editor.GetSpecialEventMenu();
    ASSERT_NE(menu, nullptr);
    for (const QAction* action : menu->actions()) {
        if (GetCommandId(action) == ID_MWE_SET_SPECIAL_EVENT) {
            EXPECT_TRUE(action->isEnabled());
            EXPECT_FALSE(action->icon().isNull());
        } else if (GetCommandId(action) == ID_MWE_REMOVE_SPECIAL_EVENT) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
    menu->hide();
}

}  // namespace midweek_editor_menu_test
