// Every key of a window's accelerator table, typed where the window puts the keyboard (a text field
// with text in it, an editable name box, the grid and a cell's drop-down), runs its command and leaves
// the text as it was: the main window, the two schedule editors and the midweek editor's Assignment
// History window, the Script Editor and the weekend editor that the midweek editor's keys open, and
// the database windows of the main window's menu. Run under the window
// system, whose key scheme makes a line edit claim Ctrl+U for itself.
#include "app/AppShell.h"
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "databases/CongregationDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/EditorsFromMainWindow.h"
#include "preview/ScintillaEditorDlg.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/core/DutyRota.h"
#include "support/WindowSystemClicks.h"
#include "ui/AcceleratorTable.h"
#include "ui/FeatureWindows.h"
#include "ui/GridCtrl.h"
#include "weekend/PublicTalksDatabaseDlg.h"
#include "weekend/WeekendMeetingDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace window_keys_test {

using Keys = std::vector<std::pair<const char*, UINT>>;

QString TextOf(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    return {};
}

class WindowManagerWindowKeysTest : public EditorsFromMainWindowTest
{
protected:
    WindowManagerWindowKeysTest()
    {
        // The windows the program installs at start-up (the weekend editor among them).
        InstallFeatureWindows();
        // The commands are counted, not run: each has tests of its own.
        m_previousTap = CAcceleratorTable::SetCommandTap([this](QWidget* window, UINT id) {
            m_ran.emplace_back(window, id);
            return m_bTapOnly;
        });
    }
    ~WindowManagerWindowKeysTest() override
    {
        CAcceleratorTable::SetCommandTap(m_previousTap);
        m_main.reset();
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
        SetCalendarOptionsWindow(nullptr);
        SetInsertDateWindow(nullptr);
    }

    static Keys MidweekKeys()
    {
        Keys keys;
        for (const AcceleratorTemplate& key : MidweekEditorAccelerators())
            keys.emplace_back(key.keys, key.id);
        return keys;
    }

    // Each key typed into the widget that has the focus: its command runs once, in the window, and
    // the text stays as typed.
    void ExpectEveryKeyRuns(QWidget& window, const Keys& keys, const char* where)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << where;
        const QString text = TextOf(focus);
        for (const auto& [name, id] : keys) {
            SCOPED_TRACE(std::string(where) + ", " + name + " in " + focus->metaObject()->className());
            m_ran.clear();
            const QKeyCombination key = CAcceleratorTable::KeysFromText(name)[0];
            QTest::keyClick(focus, key.key(), key.keyboardModifiers());
            EXPECT_EQ(m_ran, (std::vector<std::pair<QWidget*, UINT>>{{&window, id}}));
            EXPECT_EQ(TextOf(focus), text);
        }
    }

    // The key typed through the window system, where the keyboard is, runs the command once.
    void TypeOnScreenRuns(QWidget& window, const char* key, UINT id)
    {
        m_ran.clear();
        ASSERT_TRUE(test_support::TypeOnScreen(QString::fromLatin1(key)));
        EXPECT_TRUE(WaitFor([this] { return !m_ran.empty(); }, test_support::kWaitLimitMs)) << key;
        EXPECT_EQ(m_ran, (std::vector<std::pair<QWidget*, UINT>>{{&window, id}})) << key;
    }

    static void FocusAndType(QWidget* control, const QString& text)
    {
        ASSERT_NE(control, nullptr);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->clearEditText();
        else if (auto* line = qobject_cast<QLineEdit*>(control))
            line->clear();
        control->setFocus();
        ASSERT_TRUE(WaitFor([control] { return QApplication::focusWidget() == control || control->isAncestorOf(QApplication::focusWidget()); },
                            test_support::kWaitLimitMs));
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_EQ(TextOf(control), text);
    }

    // The key, typed where the keyboard is, runs its real command: a window of this kind comes up
    // modally, and drive runs once the keyboard is in it; the window is closed then.
    template <typename Window>
    bool KeyOpens(Qt::KeyboardModifiers modifiers, Qt::Key key, const std::function<void(Window&)>& drive)
    {
        bool driven = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
            QWidget* focus = QApplication::focusWidget();
            if (window == nullptr || !window->isVisible() || focus == nullptr || focus->window() != window)
                return;
            poll.stop();
            driven = true;
            m_bTapOnly = true;
            drive(*window);
            window->EndDialog(IDCANCEL);
        });
        poll.start();
        m_bTapOnly = false;
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        WaitFor([&] { return driven; }, test_support::kWaitLimitMs);
        poll.stop();
        m_bTapOnly = true;
        return driven;
    }

    // Makes a window the active one as a program asks the window manager to, asking again now and
    // then: on a loaded machine the window manager may pass over a request.
    static bool Activate(QWidget& window)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 asked = -1000;
        return WaitFor([&] {
            if (QApplication::activeWindow() == &window)
                return true;
            if (clock.elapsed() - asked >= 500) {
                asked = clock.elapsed();
                window.raise();
                window.activateWindow();
            }
            return false;
        }, test_support::kWaitLimitMs);
    }

    std::vector<std::pair<QWidget*, UINT>> m_ran;
    bool m_bTapOnly = true;
    CAcceleratorTable::CommandTap m_previousTap;
};

TEST_F(WindowManagerWindowKeysTest, MainWindowKeysRunWhereTheFocusIs)
{
    CHalvornDlg& main = MainWindow();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    Keys keys;
    for (const AcceleratorTemplate& key : MainWindowAccelerators())
        keys.emplace_back(key.keys, key.id);
    ExpectEveryKeyRuns(main, keys, "the main window");
}

// The case: "Gen 5" in the Bible reading, Ctrl+U opens the page's source in the Script
// Editor and the field keeps its text; in the Script Editor every key of its own table works.
TEST_F(WindowManagerWindowKeysTest, MidweekEditorKeysRunFromItsFieldsAndCtrlUOpensTheScriptEditor)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [this](CChristianLifeMinistryEditorDlg& editor) {
        ASSERT_TRUE(WaitFor([&editor] { return QApplication::activeWindow() == &editor; }, test_support::kWaitLimitMs));
        ASSERT_EQ(QApplication::focusWidget(), editor.GetDlgItem(IDC_MWE_BIBLE_READING));
        FocusAndType(editor.GetDlgItem(IDC_MWE_BIBLE_READING), QStringLiteral("Gen 5"));
        ExpectEveryKeyRuns(editor, MidweekKeys(), "Bible reading");
        FocusAndType(editor.GetDlgItem(IDC_MWE_CHAIRMAN), QStringLiteral("Ben"));
        // Keys go to the combo box, as the keyboard sends them.
        editor.GetDlgItem(IDC_MWE_CHAIRMAN)->setFocus();
        ExpectEveryKeyRuns(editor, MidweekKeys(), "Chairman");

        // The Assignment History window takes the editor's keys too, from its filter box.
        CAssignHistoryDlg* history = editor.findChild<CAssignHistoryDlg*>();
        ASSERT_NE(history, nullptr);
        QTest::mouseClick(history->GetDlgItem(IDC_HISTORY_FILTER), Qt::LeftButton);
        ASSERT_TRUE(Activate(*history));
        FocusAndType(history->GetDlgItem(IDC_HISTORY_FILTER), QStringLiteral("Zeal"));
        history->GetDlgItem(IDC_HISTORY_FILTER)->setFocus();
        ExpectEveryKeyRuns(*history, MidweekKeys(), "the history window's filter");
        ASSERT_TRUE(Activate(editor));

        // Now for real, once the page has come.
        bool page = WaitFor([&editor] {
            for (CWebBrowser* browser : editor.findChildren<CWebBrowser*>())
                if (browser->isVisible() && browser->HasView() && !browser->IsNavigating() && !browser->GetLocationURL().IsEmpty())
                    return true;
            return false;
        }, 30000);
        ASSERT_TRUE(page) << "the preview never showed a page";
        FocusAndType(editor.GetDlgItem(IDC_MWE_BIBLE_READING), QStringLiteral("Gen 6"));
        ASSERT_TRUE(KeyOpens<CScintillaEditorDlg>(Qt::ControlModifier, Qt::Key_U, [this](CScintillaEditorDlg& script) {
            ExpectEveryKeyRuns(script,
                               {{"Ctrl+F", 57636}, {"Ctrl+H", 57641}, {"F3", 57640}, {"F11", 33052}, {"Ctrl++", 33054},
                                {"Ctrl+Num++", 33054}, {"Ctrl+-", 33055}, {"Ctrl+Num+-", 33055}, {"Ctrl+0", 33056},
                                {"Ctrl+Num+0", 33056}},
                               "the Script Editor");
            // Its text takes the keypad's + from the window system as a key it would type.
            TypeOnScreenRuns(script, "ctrl+KP_Add", 33054);
            TypeOnScreenRuns(script, "ctrl+KP_Subtract", 33055);
        })) << "Ctrl+U opened no Script Editor";
        EXPECT_EQ(TextOf(editor.GetDlgItem(IDC_MWE_BIBLE_READING)), QStringLiteral("Gen 6"));

        // Ctrl+Shift+W from the Chairman box opens the weekend editor; its own keys work from its
        // Chairman box too.
        FocusAndType(editor.GetDlgItem(IDC_MWE_CHAIRMAN), QStringLiteral("Ben"));
        editor.GetDlgItem(IDC_MWE_CHAIRMAN)->setFocus();
        ASSERT_TRUE(KeyOpens<CWeekendMeetingDlg>(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_W, [this](CWeekendMeetingDlg& weekend) {
            const Keys keys{{"Ctrl+Shift+D", 35423}, {"Ctrl+Shift+Q", 1676}};
            ExpectEveryKeyRuns(weekend, keys, "where the weekend editor puts the keyboard");
            FocusAndType(weekend.GetDlgItem(IDC_WME_CHAIRMAN), QStringLiteral("Ben"));
            weekend.GetDlgItem(IDC_WME_CHAIRMAN)->setFocus();
            ExpectEveryKeyRuns(weekend, keys, "the weekend editor's Chairman");
        })) << "Ctrl+Shift+W opened no weekend editor; ran " << m_ran.size() << ", boxes: " << m_boxes.join(u'|').toStdString()
            << ", modal: " << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "none");
        EXPECT_EQ(TextOf(editor.GetDlgItem(IDC_MWE_CHAIRMAN)), QStringLiteral("Ben"));
    });
}

// The keypad's zoom keys as the window system sends them (Ctrl with the keypad's +, - and the main
// keyboard's =, -, 0) into the Bible reading and an editable name box: the preview zooms and the
// text stays as typed.
TEST_F(WindowManagerWindowKeysTest, MidweekEditorZoomKeysFromTheKeyboardRunInItsFields)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [this](CChristianLifeMinistryEditorDlg& editor) {
        ASSERT_TRUE(WaitFor([&editor] { return QApplication::activeWindow() == &editor; }, test_support::kWaitLimitMs));
        const std::vector<std::pair<const char*, UINT>> keys{{"ctrl+KP_Add", 35027},      {"ctrl+equal", 35027},
                                                             {"ctrl+KP_Subtract", 35028}, {"ctrl+minus", 35028},
                                                             {"ctrl+0", 35024}};
        for (const auto& [field, text] : {std::pair{IDC_MWE_BIBLE_READING, "Gen 5"}, std::pair{IDC_MWE_CHAIRMAN, "Brother A"}}) {
            QWidget* control = editor.GetDlgItem(field);
            FocusAndType(control, QString::fromLatin1(text));
            control->setFocus();
            for (const auto& [key, id] : keys) {
                SCOPED_TRACE(std::string(key) + " in " + text);
                TypeOnScreenRuns(editor, key, id);
                EXPECT_EQ(TextOf(control), QString::fromLatin1(text));
            }
        }
    });
}

// The duty rota's keys from its grid and from a cell's drop-down on the Editor tab, from the style
// box on the Preview tab; a right-click into the drop-down's text field is the rota's menu.
TEST_F(WindowManagerWindowKeysTest, DutyRotaKeysRunFromTheGridACellsDropDownAndThePreview)
{
    OpenFromTheMainWindow<CCreateReportDlg>(IDC_MAIN_CREATE_ASSIGNMENTS, [this](CCreateReportDlg& editor) {
        ASSERT_TRUE(WaitFor([&editor] { return QApplication::activeWindow() == &editor; }, test_support::kWaitLimitMs));
        // Print and the View menu are greyed on the Editor tab.
        const Keys editorTab{{"Ctrl+S", 57603}, {"Ctrl+Shift+O", 35414}, {"Alt+Shift+W", 32786}};
        auto* grid = editor.findChild<CGridCtrl*>();
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        ASSERT_TRUE(WaitFor([grid] { return QApplication::focusWidget() == grid; }, test_support::kWaitLimitMs));
        ExpectEveryKeyRuns(editor, editorTab, "the grid");

        // A duty cell's drop-down with its names (the empty database has no brothers for duties),
        // and a name typed into it.
        CDutyRota& rota = editor.GetRota();
        QComboBox* box = nullptr;
        for (int row = 1; row < rota.GetRowCount() && box == nullptr; ++row)
            for (int col = 1; col < rota.GetColumnCount() && box == nullptr; ++col) {
                if (rota.IsMergedCell(row, col))
                    continue;
                rota.SetCellCombo(row, col, {CString(u"Ben Ames"), CString(u"Carl Dunn")}, CString());
                if (rota.IsReadOnly(row, col))
                    continue;
                editor.RefreshGrid();
                if (grid->EditCell(row, col))
                    box = qobject_cast<QComboBox*>(grid->indexWidget(grid->GetModel()->index(row, col)));
            }
        ASSERT_NE(box, nullptr) << "no duty cell takes a drop-down";
        ASSERT_TRUE(box->isEditable());
        // Not the start of a name of the list, which the box would complete.
        FocusAndType(box, QStringLiteral("Zed"));
        box->setFocus();
        ExpectEveryKeyRuns(editor, editorTab, "a cell's drop-down");

        // The right-click the window system makes of a click into the drop-down's field: the rota's
        // menu, not the field's.
        QLineEdit* field = box->lineEdit();
        QStringList menu;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup == nullptr)
                return;
            poll.stop();
            for (QAction* action : popup->actions())
                menu << action->text().section(u'\t', 0, 0);
            popup->close();
        });
        poll.start();
        const QPoint at(4, field->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
        QApplication::sendEvent(field, &click);
        EXPECT_TRUE(WaitFor([&] { return !menu.isEmpty(); }, test_support::kWaitLimitMs));
        poll.stop();
        EXPECT_TRUE(menu.contains(QStringLiteral("Insert Meeting"))) << menu.join(u", ").toStdString();
        EXPECT_FALSE(menu.contains(QStringLiteral("&Undo"))) << menu.join(u", ").toStdString();

        auto* tabs = editor.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);
        QWidget* style = editor.GetDlgItem(IDC_REPORT_STYLE);
        ASSERT_NE(style, nullptr);
        ASSERT_TRUE(WaitFor([style] { return style->isVisible(); }, test_support::kWaitLimitMs));
        style->setFocus();
        ASSERT_TRUE(WaitFor([style] { return QApplication::focusWidget() == style; }, test_support::kWaitLimitMs));
        ExpectEveryKeyRuns(editor,
                           {{"Ctrl+S", 57603}, {"F5", 32887}, {"Ctrl+0", 35024}, {"Ctrl+Num+0", 35024}, {"Ctrl++", 35027},
                            {"Ctrl+-", 35028}, {"Alt+Shift+W", 32786}},
                           "the style box");
    });
}

// The database windows of the main window's menu: Ctrl+F and F3 (and the publishers' Ctrl+E) with
// text in the window's first text field.
TEST_F(WindowManagerWindowKeysTest, DatabaseWindowsKeysRunFromTheirTextFields)
{
    const auto drive = [this](QWidget& window, const Keys& keys) {
        ASSERT_TRUE(WaitFor([&window] { return QApplication::activeWindow() == &window; }, test_support::kWaitLimitMs));
        QLineEdit* field = nullptr;
        for (QLineEdit* line : window.findChildren<QLineEdit*>())
            if (field == nullptr && line->isVisible() && line->isEnabled() && !line->isReadOnly()
                && qobject_cast<QComboBox*>(line->parentWidget()) == nullptr)
                field = line;
        // A window that opens with its fields locked: the keys where it puts the focus.
        if (field != nullptr) {
            FocusAndType(field, QStringLiteral("Gen 5"));
        }
        ExpectEveryKeyRuns(window, keys, window.metaObject()->className());
    };
    const Keys find{{"Ctrl+F", 57636}, {"F3", 57640}};
    // Its Find Next is greyed until a search has run.
    OpenFromTheMainWindowMenu<CPublicTalksDatabaseDlg>(MainCmd::TalksManage,
                                                       [&](CPublicTalksDatabaseDlg& window) { drive(window, {{"Ctrl+F", 57636}}); });
    OpenFromTheMainWindowMenu<CCongregationDlg>(MainCmd::CongregationsManage, [&](CCongregationDlg& window) { drive(window, find); });
    OpenFromTheMainWindowMenu<CPublishersDatabaseDlg>(MainCmd::Publishers, [&](CPublishersDatabaseDlg& window) {
        drive(window, {{"Ctrl+F", 57636}, {"F3", 57640}, {"Ctrl+E", 0}});
    });
}

}  // namespace window_keys_test
