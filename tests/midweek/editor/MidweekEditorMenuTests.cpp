// The midweek editor's menus as the user reads them: item texts with their keys, where the page-break
// choices sit, and the picture of the special-event menu.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/MidweekEditorReports.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/InstalledBrowsers.h"
#include "services/ProcessRunner.h"
#include "services/ServicesTestSupport.h"
#include "services/WeekHelpers.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/MessageRouting.h"
#include "ui/DarkModeTools.h"
#include "ui/MenuBitmaps.h"
#include "ui/UiTestSupport.h"

#include "support/TestDates.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QColor>
#include <QApplication>
#include <QTimer>

#include <vector>

#include <utility>

using test_support::Day;

namespace midweek_editor_menu_test {

// Fixture of the menu tests. A test gets its editor from NewEditor, finds menus with TopMenu or by
// command number, and then triggers, clicks or types. The destructor closes the editors, so a test
// need not do it itself, but whatever else a test installs globally, such as a callback, it has to
// take out again.
class MidweekEditorMenuTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    // The flag is static and so shared by every editor in the process. It is cleared here, before
    // a test body can create an editor, and the destructor sets it back to true for the tests that
    // follow.
    MidweekEditorMenuTest() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false; }
    ~MidweekEditorMenuTest() override
    {
        // The editors go in the destructor's body because m_env and m_boxes are destroyed after
        // it. Left to the base class, they would close once both members were already gone.
        CloseEditors();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    // The text an item shows: its caption and, after a tab, the key beside it.
    static QString Shown(const QAction* action)
    {
        // PortableText spells keys the same way on every platform and in every language, so the
        // expected texts can be fixed strings. An item with caption "Copy" and shortcut Ctrl+C
        // gives "Copy", a tab and "Ctrl+C"; an item without a shortcut gives its text as it
        // stands, with any tab already in it.
        const QString keys = action->shortcut().toString(QKeySequence::PortableText);
        return keys.isEmpty() ? action->text() : action->text() + u'\t' + keys;
    }

    // The editor on the screen and active, as a user finds it.
    static ::testing::AssertionResult ShowActive(CChristianLifeMinistryEditorDlg& editor)
    {
        // Keys and clicks sent by a test depend on the window being active, which the window
        // system grants some time after show(), hence the wait. The outcome is returned rather
        // than asserted, so that the caller's ASSERT_TRUE ends the test itself.
        editor.show();
        editor.activateWindow();
        if (QTest::qWaitForWindowActive(&editor))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the editor never became the active window";
    }

    // Finds a menu of the menu bar by its title without the mnemonic mark, so "&File" answers to
    // "File". title() returns a copy, so removing the "&" leaves the menu as it is. The result is
    // null when no title matches.
    static QMenu* TopMenu(CChristianLifeMinistryEditorDlg& editor, const QString& title)
    {
        for (QAction* top : editor.GetMenu()->actions())
            if (top->menu() && top->menu()->title().remove(u'&') == title)
                return top->menu();
        return nullptr;
    }

    // Declared before m_boxes, so it is built first and destroyed last; both exist for as long as
    // the test body and the destructor's body run.
    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(MidweekEditorMenuTest, ItemsReadAsTheUserExpects)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    // Command number and the whole text expected from Shown, the tab included.
    const std::pair<UINT, const char*> items[] = {
        {35027, "Zoom In (Ctrl+Mouse Wheel Up)\tCtrl+Plus"},
        {35028, "Zoom Out (Ctrl+Mouse Wheel Down)\tCtrl+Minus"},
        {57634, "Copy\tCtrl+C"},
        {57642, "Select All\tCtrl+A"},
        {32778, "Help\tF1"},
    };
    for (const auto& [id, text] : items) {
        const QAction* found = nullptr;
        // The search goes through the nested pop-ups too. A pop-up is itself represented by a
        // QAction, which is why actions that carry a menu are passed over.
        for (const QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == id && !action->menu())
                found = action;
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(Shown(found), QString::fromUtf8(text)) << id;
    }

    // The page-break choices are the Options menu's fifth entry, the group menu its seventh.
    QMenu* options = TopMenu(editor, QStringLiteral("Options"));
    ASSERT_NE(options, nullptr);
    // More than six entries are needed because positions 4 and 6 are read below; at() must not be
    // called beyond the end. Positions count from 0 and include separators.
    ASSERT_GT(options->actions().size(), 6);
    QMenu* breaks = options->actions().at(4)->menu();
    ASSERT_NE(breaks, nullptr);
    EXPECT_EQ(breaks->title(), QStringLiteral("Page Breaks"));
    // The order matters as well as the texts: an entry's index is also its page-break mode, so
    // 32900 at index 2 stands for mode 2. The numbers themselves are not in sequence, 32835 being
    // the fourth.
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
    // The pop-up must be in Options alone, so no entry directly in View may carry its title.
    for (const QAction* action : view->actions())
        EXPECT_NE(action->text(), QStringLiteral("Page Breaks"));

    // A page-break choice still does its work, and its item shows it.
    editor.OnCommand(32900);
    // 32900 is at index 2 of the table above, so both the mode and the checked entry are 2.
    EXPECT_EQ(editor.m_nPageBreakMode, 2);
    EXPECT_TRUE(breaks->actions().at(2)->isChecked());

    // Pictures to look at: the Options menu, its Page Breaks pop-up and the Zoom pop-up.
    editor.show();
    QMenu* zoom = nullptr;
    // The zoom pop-up is recognised by its length, more than ten entries, because its title
    // changes with the zoom and cannot be compared with a fixed text.
    for (QAction* action : view->actions())
        if (action->menu() && action->menu()->actions().size() > 10)
            zoom = action->menu();
    ASSERT_NE(zoom, nullptr);
    for (const auto& [menu, name] : {std::pair{options, "options"}, std::pair{breaks, "page-breaks"}, std::pair{zoom, "zoom"}}) {
        // popup() returns at once, unlike exec(), so the loop can go on to take the picture.
        // Handling the waiting events first lets the menu appear before it is grabbed.
        menu->popup(editor.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        // The pictures go to the system's temporary folder under fixed names, such as
        // midweek-editor-zoom-menu.png, so a later run replaces them. A failed save fails the
        // test.
        EXPECT_TRUE(menu->grab().toImage().save(
            QDir::temp().filePath(QStringLiteral("midweek-editor-%1-menu.png").arg(QLatin1String(name)))));
        menu->hide();
    }
}

// Where the user finds each command: the weekend meeting in File, the reminders in View, and the
// pop-ups of both menus at their places (by position, counting separators).
TEST_F(MidweekEditorMenuTest, CommandsSitInTheirMenus)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    // One expected entry. Either command is set and the two texts are null, or command is 0 and
    // both texts are given; the loop below chooses its checks by command alone.
    struct Place
    {
        const char* menu;
        // Counted from 0 with separators included, so adding or removing a separator above an
        // entry also changes the number needed here.
        int position;
        UINT command;       // 0 for a pop-up
        const char* popup;  // its title
        const char* prompt; // a pop-up's own prompt, found by its place in the menu
    };
    const Place places[] = {
        {"File", 2, 0, "Zivivuv Eziruziz Transfer", "Move the schedule to or from another computer"},
        {"File", 11, 0, "Export", "Save the schedule shown in the preview"},
        {"File", 15, 35014, nullptr, nullptr},
        {"File", 16, 0, "Preview in Browser", "Show the schedule in your web browser"},
        {"View", 2, 0, "Quick Summary of Assignments", "Count each person's assignments"},
        {"View", 3, 35015, nullptr, nullptr},
        {"View", 5, 0, "Zoom", "Make the preview larger or smaller"},
        {"Options", 4, 0, "Page Breaks", "Where the printed schedule starts a new page"},
        {"Options", 6, 0, "Foreign-Language Group", "Plan the schedule for the congregation"},
        {"Help", 1, 0, "Sample Scripts", "Open a sample chairman's script"},
    };
    for (const Place& place : places) {
        QMenu* menu = TopMenu(editor, QString::fromLatin1(place.menu));
        ASSERT_NE(menu, nullptr) << place.menu;
        // Guards the at() below: position 16 in File, for instance, needs at least 17 entries.
        ASSERT_GT(menu->actions().size(), place.position) << place.menu;
        const QAction* item = menu->actions().at(place.position);
        if (place.command) {
            EXPECT_EQ(GetCommandId(item), place.command) << place.menu << " " << place.position;
        } else {
            ASSERT_NE(item->menu(), nullptr) << place.menu << " " << place.position;
            // The zoom pop-up shows the zoom in its title.
            EXPECT_TRUE(item->menu()->title().remove(u'&').startsWith(QString::fromLatin1(place.popup)))
                << place.menu << " " << place.position << " " << item->menu()->title().toStdString();
            // Compared by its beginning, so the table holds the opening words of a prompt and the
            // rest may be reworded freely.
            EXPECT_TRUE(item->statusTip().startsWith(QString::fromLatin1(place.prompt)))
                << place.popup << ": " << item->statusTip().toStdString();
        }
    }
    // Both commands are checked at their new places by the table; this makes sure that no second
    // copy stays directly in Edit.
    for (const UINT moved : {35014u, 35015u})
        for (const QAction* action : TopMenu(editor, QStringLiteral("Edit"))->actions())
            EXPECT_NE(GetCommandId(action), moved) << "still in Edit: " << moved;
}

// The status bar's page-break selector shows the mode chosen in the menu, and the menu the mode
// chosen in the selector.
TEST_F(MidweekEditorMenuTest, PageBreakMenuAndSelectorAgree)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    QComboBox* selector = nullptr;
    // The selector is told from the form's other combo boxes by its five entries and by the
    // caption at the start of the first one.
    for (QComboBox* combo : editor.findChildren<QComboBox*>())
        if (combo->count() == 5 && combo->itemText(0).startsWith(QStringLiteral("Page Breaks:")))
            selector = combo;
    ASSERT_NE(selector, nullptr);
    QMenu* breaks = TopMenu(editor, QStringLiteral("Options"))->actions().at(4)->menu();
    ASSERT_NE(breaks, nullptr);

    // trigger() sends the same signal as a click on the item. Index 2 is mode 2, which the
    // selector words as "2 Weeks".
    breaks->actions().at(2)->trigger();  // "after every second week"
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.m_nPageBreakMode, 2);
    EXPECT_EQ(selector->currentText(), QStringLiteral("Page Breaks: 2 Weeks"));

    breaks->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(selector->currentText(), QStringLiteral("Page Breaks: None"));

    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user. The test therefore sends the signal itself, after the index, so that a handler
    // reading either one finds 4.
    selector->setCurrentIndex(4);
    emit selector->activated(4);  // what a user's choice in the list sends
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.m_nPageBreakMode, 4);
    EXPECT_TRUE(breaks->actions().at(4)->isChecked());
}

TEST_F(MidweekEditorMenuTest, SetSpecialEventHasItsPicture)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    // The command has to return while its menu still exists, since the menu is fetched and
    // examined afterwards and hidden at the end.
    editor.OnCommand(IDC_MWE_SPECIAL_EVENT_MENU);
    QMenu* menu = editor.GetSpecialEventMenu();
    ASSERT_NE(menu, nullptr);
    for (const QAction* action : menu->actions()) {
        if (GetCommandId(action) == ID_MWE_SET_SPECIAL_EVENT) {
            EXPECT_TRUE(action->isEnabled());
            EXPECT_FALSE(action->icon().isNull());
        } else if (GetCommandId(action) == ID_MWE_REMOVE_SPECIAL_EVENT) {
            // The new schedule has no special event set, so there is nothing to remove, and the
            // two items must differ: one enabled, the other greyed.
            EXPECT_FALSE(action->isEnabled());
        }
    }
    menu->hide();
}

// A browser chosen in File > Preview in Browser, clicked as a user clicks it, starts once. The
// browser's program is gone when it is chosen, so that each start reports itself at once.
TEST_F(MidweekEditorMenuTest, ABrowserChoiceStartsTheBrowserOnce)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("browser.sh"));
    const QString entry = ServicesTestEnvironment::InstallTestBrowser(QStringLiteral("once-browser"), QStringLiteral("Once Browser"),
                                                                      program, "#!/bin/sh\n", QStringLiteral("%u"));
    // The order counts: the browsers are looked up while the program exists, and it is deleted
    // afterwards. The entry is then offered in the menu, but starting it fails and ends in
    // showLaunchFailure, where it is counted.
    FindInstalledBrowsers();
    QFile::remove(program);
    int starts = 0;
    ProcessRunnerUi ui;
    // The callback holds a reference to the local counter, so it must be replaced before this test
    // returns; SetProcessRunnerUi({}) at the end does that.
    ui.showLaunchFailure = [&starts](const CString&, const CString&) { ++starts; };
    SetProcessRunnerUi(ui);

    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    ASSERT_TRUE(ShowActive(editor)) << "the editor takes the clicks";
    QMenuBar* bar = editor.GetMenu();
    QMenu* file = TopMenu(editor, QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    QMenu* browsers = nullptr;
    for (QAction* action : file->actions())
        if (action->menu() && action->text().remove(u'&') == u"Preview in Browser")
            browsers = action->menu();
    ASSERT_NE(browsers, nullptr);
    QAction* choice = nullptr;
    for (QAction* action : browsers->actions())
        if (action->text() == u"Once Browser")
            choice = action;
    ASSERT_NE(choice, nullptr);

    // actionGeometry() gives the title's rectangle in the bar's own coordinates, which is what
    // mouseClick expects.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    // If the click has not opened the menu within a second, it is opened through the bar instead.
    // The test is about the choice of the browser, and that click further down has no such
    // substitute.
    if (!QTest::qWaitFor([file] { return file->isVisible(); }, 1000))
        bar->setActiveAction(file->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 5000)) << "the File menu opens";
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(browsers->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([browsers] { return browsers->isVisible(); }, 5000)) << "the browsers open";
    QTest::mouseClick(browsers, Qt::LeftButton, {}, browsers->actionGeometry(choice).center());
    ASSERT_TRUE(QTest::qWaitFor([&starts] { return starts > 0; }, 5000)) << "the choice starts the browser";
    // The wait above ends at the first start. Handling the events still in the queue gives a
    // second start the chance to be counted before the comparison with 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(starts, 1);

    SetProcessRunnerUi({});
    QFile::remove(entry);
    // Searching again after the entry is deleted takes the test browser off the list, so later
    // tests do not find it in their menus.
    FindInstalledBrowsers();
}

}  // namespace midweek_editor_menu_test

namespace midweek_editor_menu_test {

// The calendar updates are greyed while no calendar of their kind is chosen for the group in use,
// and their keys do nothing; once one is chosen, its update runs.
TEST_F(MidweekEditorMenuTest, CalendarUpdatesWaitForAChosenCalendar)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    std::vector<int> asked;
    // The chooser notes the kind of calendar it was asked about and returns false without choosing
    // weeks. An entry in asked therefore shows that the command ran.
    SetCalendarWeeksChooser([&asked](QWidget*, int kind, const std::vector<CString>&, int, std::vector<bool>&) {
        asked.push_back(kind);
        return false;
    });
    ASSERT_TRUE(ShowActive(editor));
    // Both returns must have the same type for the lambda's return type to be deduced, hence the
    // cast of nullptr to QAction*.
    const auto item = [&editor](UINT id) {
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == id)
                return action;
        return static_cast<QAction*>(nullptr);
    };
    QAction* google = item(35003);
    QAction* outlook = item(35072);
    ASSERT_TRUE(google && outlook);
    // Items are enabled and greyed when the program is idle, not at the moment something changes,
    // so the test waits for the state instead of reading it at once.
    ASSERT_TRUE(test_support::WaitUntil([&] { return !google->isEnabled() && !outlook->isEnabled(); },
                                        QStringLiteral("both calendar updates to grey")));
    // A disabled action does not react to its shortcut. The key goes to the widget with the focus,
    // as a typed one would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.empty());

    m_env.App().WriteProfileString(u"Options", u"GoogleCalendarID", u"abc@group.calendar.google.com");
    // postEvent() takes ownership of the event and deletes it after delivery, so it has to be
    // created with new.
    QCoreApplication::postEvent(&editor, new QEvent(QEvent::User));  // something for the idle update to follow
    ASSERT_TRUE(test_support::WaitUntil([&] { return google->isEnabled(); }, QStringLiteral("the Google update")));
    // A Google calendar must not enable the Outlook update: each item follows the calendar of its
    // own kind.
    EXPECT_FALSE(outlook->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !asked.empty(); }, QStringLiteral("the weeks to send")));
    EXPECT_EQ(asked, std::vector<int>{0});
    // The chooser refers to the local list asked and would outlive it if it stayed installed.
    SetCalendarWeeksChooser(nullptr);
}

// The "N" beside the Bible reading: the notes picture, the menu item's tool tip, and a click opens
// the chairman's worksheet notes.
TEST_F(MidweekEditorMenuTest, NotesButtonOpensTheChairmansNotes)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    ASSERT_TRUE(ShowActive(editor));
    auto* button = editor.GetDlgItemAs<QPushButton>(IDC_MWE_CHAIRMAN_NOTES);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(HoverToolTip(button), QStringLiteral("Chairman's Worksheet Notes"));

    QString shown;
    // Arranged before the click, because a modal dialog keeps the click from returning until it is
    // closed. The handler runs while the dialog is open, notes its class and closes it, which lets
    // the test go on.
    WhenModalShown([&shown](QWidget* window) {
        shown = QString::fromLatin1(window->metaObject()->className());
        ui_test_detail::CloseModal(window);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !shown.isEmpty(); }, QStringLiteral("the notes dialog")));
    EXPECT_EQ(shown, QStringLiteral("CChristianLifeMinistryChairmanNotesDlg"));
}

// With the circuit overseer's talk as the last part, the button beside the talk offers "Notes and
// Images" with its picture, on the menu's own colour as the menu bar's pictures are.
TEST_F(MidweekEditorMenuTest, TalkNotesMenuShowsItsPicture)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    ASSERT_TRUE(ShowActive(editor));
    auto* kind = editor.GetDlgItemAs<QComboBox>(IDC_MWE_LAST_PART_KIND);
    ASSERT_NE(kind, nullptr);
    kind->setFocus();
    // Starts from a known entry. Changing the index from code does not count as a user's choice,
    // so the Down key then moves from 0 to 1 and lets the form react as it does to the user.
    kind->setCurrentIndex(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    auto* button = editor.GetDlgItemAs<QPushButton>(IDC_MWE_TALK_NOTES);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << "the button beside the circuit overseer's talk";

    QStringList items;
    QImage picture;
    // The menu may hold up the click until it closes, so it is examined from a timer. It looks
    // every 10 ms, does nothing while no pop-up is open, and stops at the first menu found, so
    // that the items are collected once.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        look.stop();
        for (const QAction* action : menu->actions()) {
            items << action->text();
            // The picture stays null if the item is missing or has no icon, which the assertion
            // after the wait reports.
            if (GetCommandId(action) == 33066 && !action->icon().isNull())
                picture = action->icon().pixmap(16, 16).toImage();
        }
        // Closing the menu also ends any wait inside the click that opened it.
        menu->close();
    });
    look.start();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !items.isEmpty(); }, QStringLiteral("the talk's menu")));
    EXPECT_EQ(items, QStringList{QStringLiteral("Notes and Images")});
    ASSERT_FALSE(picture.isNull()) << "no picture beside Notes and Images";
    // Pixel (0, 15) is the bottom left corner of the 16 by 16 picture, where the background shows.
    // It must have the menu's colour.
    EXPECT_EQ(QColor(picture.pixel(0, 15)), DarkModeTools::ToQColor(GetMenuBackgroundColour()));
}

} // namespace midweek_editor_menu_test

namespace midweek_editor_menu_test {

// View > Reminders from the editor, then Add: the week chooser offers this week and the next 51,
// as from the main window, whatever weeks the schedule holds.
TEST_F(MidweekEditorMenuTest, RemindersFromTheEditorOfferFiftyTwoWeeks)
{
    const COleDateTime monday = GetMondayOfWeek(COleDateTime::GetCurrentTime());
    // Monday plus 27 days is the Sunday of the fourth week, so the schedule holds four weeks. An
    // offer of 52 therefore cannot come from the schedule.
    CChristianLifeMinistryEditorDlg& editor = NewEditor(monday, monday + COleDateTimeSpan(27, 0, 0, 0));
    ASSERT_TRUE(ShowActive(editor));
    QAction* reminders = nullptr;
    for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == 35015)
            reminders = action;
    ASSERT_NE(reminders, nullptr);

    // Stays at -1 if the text dialog has no combo box, which tells that case from an empty list
    // with its count of 0.
    int offered = -1;
    int first = 0;
    bool done = false;
    // The handlers are nested like the dialogs: this one is set before the command is triggered,
    // and the one for the text dialog before Add is clicked. Set later, they would come too late,
    // as an open modal dialog holds up the code that opened it.
    WhenModalShownMatching([](QWidget* w) { return w->windowTitle() == QStringLiteral("Reminders"); },
        [&](QWidget* dialog) {
            // Any modal window other than Reminders itself is taken for the text dialog.
            WhenModalShownMatching([dialog](QWidget* w) { return w != dialog; },
                [&](QWidget* text) {
                    if (auto* weeks = text->findChild<QComboBox*>()) {
                        offered = weeks->count();
                        first = weeks->count() > 0 ? weeks->itemData(0).toInt() : 0;
                    }
                    ui_test_detail::CloseModal(text);
                }, 5000, QStringLiteral("the edit text dialog"));
            QPushButton* add = nullptr;
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().remove(u'&') == QStringLiteral("Add"))
                    add = button;
            if (add)
                QTest::mouseClick(add, Qt::LeftButton);
            // Reached once the text dialog has been closed and the click on Add has returned. The
            // inner dialog has to go first; done then lets the wait at the end finish.
            ui_test_detail::CloseModal(dialog);
            done = true;
        }, 5000, QStringLiteral("the Reminders dialog"));
    reminders->trigger();
    ASSERT_TRUE(test_support::WaitUntil([&] { return done; }, QStringLiteral("the Reminders dialog to close")));
    EXPECT_EQ(offered, 52);
    // The first entry carries its week as a date key, which must be that of the current week's
    // Monday.
    EXPECT_EQ(first, DateToKey(monday));
}

} // namespace midweek_editor_menu_test

namespace midweek_editor_menu_test {

// "Weekend Meeting Date" is greyed for a week with a special event; "Meeting Times" follows the
// week shown.
TEST_F(MidweekEditorMenuTest, WeekendMeetingDateGreyedForASpecialEventWeek)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    // Written straight into the record of the second week, the one from 13 January; weeks are
    // counted from 0. The first week stays ordinary for comparison.
    editor.GetSchedule().GetWeek(1)->SpecialEvent = true;
    editor.show();
    QAction* weekend = nullptr;
    QAction* times = nullptr;
    for (QAction* action : editor.GetMenu()->findChildren<QAction*>()) {
        if (GetCommandId(action) == 35434)
            weekend = action;
        if (GetCommandId(action) == 35061)
            times = action;
    }
    ASSERT_TRUE(weekend && times);
    // Selecting the week does not grey the item by itself at once; the wait gives the idle update
    // time to follow the week shown.
    editor.SelectWeek(1);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !weekend->isEnabled(); }, QStringLiteral("the weekend date to grey")));
    EXPECT_TRUE(times->isEnabled());
    // Going back to the ordinary week must enable the item again, which shows that it follows the
    // week and does not stay greyed.
    editor.SelectWeek(0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return weekend->isEnabled(); }, QStringLiteral("the weekend date back")));
}

} // namespace midweek_editor_menu_test
