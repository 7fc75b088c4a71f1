// The placement a resizable window keeps between runs, as the window manager places the window:
// closing it maximised, again and again, leaves its normal place where it was; and the two schedule
// editors, opened from the main window with their menu bar and preview, come back where they were
// left, maximised when they were closed so; the report viewer opens maximised every time and keeps
// its normal place and size; the midweek editor's Script Builder, closed and asked for again, shows
// where it was left; its Assignment History window and Script Builder stay above it, right below a
// dialog of the editor while one is open; Discussion with Video uses the history window where the
// program put it, with the editor in its normal size and maximised; the history window lists the
// weeks saved into the history and its tabs switch when clicked.
#include "app/core/MainWindowRules.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryDiscussionsDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/MessageBox.h"
#include "preview/ScriptBuilderDlg.h"
#include "preview/EditorsFromMainWindow.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "support/Waits.h"
#include "support/WindowStacking.h"
#include "support/WindowSystemClicks.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/MessageRouting.h"
#include "ui/ResizingDialog.h"
#include "ui/TabCtrlComplex.h"
#include "ui/UiProfile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <map>

namespace {

DialogTemplate PlacementTemplate()
{
    return DialogTemplate{
        9102,
        "Placement",
        160,
        90,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_STATIC, DlgCtrl::LText, "Text", 7, 7, 100, 8},
            {IDOK, DlgCtrl::DefPushButton, "OK", 103, 69, 50, 14, 0, 100, 100},
        },
    };
}

class PlacedDialog : public CResizingDialog
{
public:
    explicit PlacedDialog(const CString& key) : CResizingDialog(key, PlacementTemplate(), nullptr) {}
};

bool OnAWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

int Stored(const CString& key, const char16_t* entry)
{
    return GetUiProfile()->GetProfileInt(key, CString(entry), -1);
}

QRect Work() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The stored corner of a frame that stood at place (screen coordinates): in the work area's.
QPoint StoredFor(const QPoint& place)
{
    return place - Work().topLeft() + QGuiApplication::primaryScreen()->geometry().topLeft();
}

// The window manager has framed and placed the window, maximised or not as asked.
::testing::AssertionResult Settled(QWidget& window, bool maximised)
{
    return test_support::WaitUntil(
        [&] {
            if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
                return false;
            const QMargins frame = window.windowHandle()->frameMargins();
            const bool fills = window.frameGeometry().width() >= Work().width() - 2;
            return !frame.isNull() && fills == maximised && window.isMaximized() == maximised;
        },
        maximised ? QStringLiteral("the window maximised") : QStringLiteral("the window in its normal place"));
}

class WindowManagerPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnAWindowManager())
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }
};

TEST_F(WindowManagerPlacementTest, ClosingMaximisedKeepsTheNormalPlace)
{
    const CString key(u"PlacementMaximisedRounds");
    const QPoint place = Work().topLeft() + QPoint(297, 168);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        PlacedDialog window(key);
        ASSERT_TRUE(window.Create());
        if (round == 0) {
            ASSERT_TRUE(Settled(window, false));
            window.move(place);
            ASSERT_TRUE(test_support::WaitUntil([&] { return window.frameGeometry().topLeft() == place; },
                                                QStringLiteral("the window at its place")));
        } else {
            // It opens maximised, as it was closed; restored, it stands where it stood.
            ASSERT_TRUE(Settled(window, true));
            window.showNormal();
            ASSERT_TRUE(Settled(window, false));
            EXPECT_EQ(window.frameGeometry().x(), place.x());
            EXPECT_EQ(window.frameGeometry().y(), place.y());
        }
        window.showMaximized();
        ASSERT_TRUE(Settled(window, true));
        window.DestroyWindow();
        // Stored in the work area's coordinates, as the frame stood in its normal place.
        const QPoint stored(Stored(key, u"Left"), Stored(key, u"Top"));
        EXPECT_EQ(stored.x(), StoredFor(place).x());
        EXPECT_EQ(stored.y(), StoredFor(place).y());
        EXPECT_EQ(Stored(key, u"ShowCmd"), SW_SHOWMAXIMIZED);
    }
}

// The first run: nothing stored, the window opens where it is centred and is never moved, so the
// window manager frames it without a move; maximised and closed, it keeps that frame's corner.
TEST_F(WindowManagerPlacementTest, ClosingMaximisedWithoutAMoveKeepsTheFramesCorner)
{
    const CString key(u"PlacementFirstRun");
    for (const char16_t* entry : {u"Top", u"Left", u"Bottom", u"Right"})
        GetUiProfile()->WriteProfileInt(key, CString(entry), -1);
    QPoint opened;
    {
        PlacedDialog window(key);
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(Settled(window, false));
        opened = window.frameGeometry().topLeft();
        window.showMaximized();
        ASSERT_TRUE(Settled(window, true));
        window.DestroyWindow();
    }
    EXPECT_EQ(Stored(key, u"Left"), StoredFor(opened).x());
    EXPECT_EQ(Stored(key, u"Top"), StoredFor(opened).y());

    PlacedDialog again(key);
    ASSERT_TRUE(again.Create());
    ASSERT_TRUE(Settled(again, true));
    again.showNormal();
    ASSERT_TRUE(Settled(again, false));
    EXPECT_EQ(again.frameGeometry().topLeft(), opened);
}

class WindowManagerEditorPlacementTest : public EditorsFromMainWindowTest
{
protected:
    void SetUp() override
    {
        if (!OnAWindowManager())
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }

    // A publishers database of brothers who each hold `assignment`, as the program's.
    void UsePublishers(std::initializer_list<const char16_t*> names, int assignment)
    {
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        for (const char16_t* name : names) {
            bool added = false;
            tools->AddPublisher(CString(name), CString(), 0, 1, 1, false, true, true, &added);
            ToolsLib::PublisherPtr publisher;
            bool found = false;
            tools->FindPublisher(CString(name), publisher, &found);
            ASSERT_TRUE(found) << QString::fromStdU16String(name).toStdString();
            publisher->SetAssignment(assignment, true);
        }
        m_env.App().m_pToolsLibrary = tools;
    }

    // Esc, typed where the keyboard is once the window manager has given it to the editor, closes
    // the editor as a user closes it.
    static void CloseWithEscape(QWidget& editor)
    {
        ASSERT_TRUE(test_support::WaitUntil(
            [&] { return QApplication::activeWindow() == &editor && QApplication::focusWidget() != nullptr; },
            QStringLiteral("the keyboard in the editor")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // Opened, moved and closed; opened and closed again; maximised and closed; opened: each time the
    // editor stands where it was left, and it comes back maximised with its normal place kept.
    template <typename Editor>
    void KeepsItsPlace(int createButton, const CString& key)
    {
        const QPoint place = Work().topLeft() + QPoint(150, 90);
        const auto storedPlace = [&] {
            return QPoint(Stored(key, u"Left"), Stored(key, u"Top")) == StoredFor(place);
        };
        OpenFromTheMainWindow<Editor>(createButton, [&](Editor& editor) {
            ASSERT_TRUE(Settled(editor, false));
            // Where a drag of its title bar leaves it.
            editor.move(place);
            ASSERT_TRUE(test_support::WaitUntil([&] { return editor.frameGeometry().topLeft() == place; },
                                                QStringLiteral("the editor at its place")));
            CloseWithEscape(editor);
        });
        EXPECT_TRUE(storedPlace());
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            OpenFromTheMainWindow<Editor>(createButton, [&](Editor& editor) {
                ASSERT_TRUE(Settled(editor, false));
                EXPECT_EQ(editor.frameGeometry().topLeft(), place);
                if (round == 2) {
                    editor.showMaximized();
                    ASSERT_TRUE(Settled(editor, true));
                }
                CloseWithEscape(editor);
            });
            EXPECT_TRUE(storedPlace());
        }
        EXPECT_EQ(Stored(key, u"ShowCmd"), SW_SHOWMAXIMIZED);
        OpenFromTheMainWindow<Editor>(createButton, [&](Editor& editor) {
            ASSERT_TRUE(Settled(editor, true)) << "opened as it was closed";
            editor.showNormal();
            ASSERT_TRUE(Settled(editor, false));
            EXPECT_EQ(editor.frameGeometry().topLeft(), place);
            editor.showMaximized();
            ASSERT_TRUE(Settled(editor, true));
            CloseWithEscape(editor);
        });
        EXPECT_TRUE(storedPlace());
        EXPECT_EQ(Stored(key, u"ShowCmd"), SW_SHOWMAXIMIZED);
    }
};

TEST_F(WindowManagerEditorPlacementTest, MidweekEditorKeepsItsPlaceAndComesBackMaximised)
{
    KeepsItsPlace<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, CString(u"RORORavovu"));
}

TEST_F(WindowManagerEditorPlacementTest, DutyRotaEditorKeepsItsPlaceAndComesBackMaximised)
{
    KeepsItsPlace<CCreateReportDlg>(IDC_MAIN_CREATE_ASSIGNMENTS, CString(u"CreateReport"));
}

// The report viewer, from the main window's Database menu: maximised at every open; restored, it
// stands where it was left, with the size it was left with (its menu bar does not add to it).
TEST_F(WindowManagerEditorPlacementTest, ReportViewerOpensMaximisedAndKeepsItsNormalPlaceAndSize)
{
    const QPoint place = Work().topLeft() + QPoint(140, 80);
    QSize size;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        OpenFromTheMainWindowMenu<CDatabaseReportViewerDlg>(MainCmd::ReportViewer, [&](CDatabaseReportViewerDlg& viewer) {
            ASSERT_TRUE(Settled(viewer, true));
            viewer.showNormal();
            ASSERT_TRUE(Settled(viewer, false));
            if (round == 0) {
                size = viewer.frameGeometry().size();
                viewer.move(place);
                ASSERT_TRUE(test_support::WaitUntil([&] { return viewer.frameGeometry().topLeft() == place; },
                                                    QStringLiteral("the viewer at its place")));
            } else {
                EXPECT_EQ(viewer.frameGeometry().topLeft(), place);
                EXPECT_EQ(viewer.frameGeometry().size(), size);
            }
        });
    }
}

TEST_F(WindowManagerEditorPlacementTest, ScriptBuilderComesBackWhereItWasClosed)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [](CChristianLifeMinistryEditorDlg& editor) {
        QAction* open = nullptr;
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == 32772 && !action->menu())
                open = action;
        ASSERT_NE(open, nullptr);
        open->trigger();
        CScriptBuilderDlg* builder = editor.GetScriptBuilder();
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(Settled(*builder, false));
        const QPoint place = builder->frameGeometry().topLeft();
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            QTest::mouseClick(builder->GetDlgItemAs<QAbstractButton>(IDOK), Qt::LeftButton);
            ASSERT_FALSE(builder->isVisible());
            open->trigger();
            ASSERT_TRUE(Settled(*builder, false));
            EXPECT_EQ(builder->frameGeometry().topLeft(), place);
        }
    });
}

// Each window stands above the one before it.
bool StackedInOrder(const QList<QWidget*>& bottomFirst)
{
    const QList<WId> stacking = test_support::StackingOrder();
    qsizetype below = -1;
    for (QWidget* window : bottomFirst) {
        const qsizetype at = stacking.indexOf(window->winId());
        if (at <= below)
            return false;
        below = at;
    }
    return true;
}

// The Assignment History window and the Script Builder belong to the midweek editor and stay above
// it: after a click into the editor, and while Edit > Customize Lists, opened as a user opens it (the
// editor's menu, then its item, clicked through the window system), is open, right below that
// dialog, also after a click into it; once the dialog is closed they are above the editor again.
TEST_F(WindowManagerEditorPlacementTest, ItsWindowsStayAboveTheEditor)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [](CChristianLifeMinistryEditorDlg& editor) {
        ASSERT_TRUE(Settled(editor, false));
        CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
        ASSERT_NE(pane, nullptr);
        QAction* edit = nullptr;
        QAction* lists = nullptr;
        QAction* builderItem = nullptr;
        for (QAction* menu : editor.GetMenu()->actions())
            for (QAction* item : menu->menu() ? menu->menu()->actions() : QList<QAction*>()) {
                if (GetCommandId(item) == 32885) {
                    edit = menu;
                    lists = item;
                }
                if (GetCommandId(item) == 32772)
                    builderItem = item;
            }
        ASSERT_NE(lists, nullptr);
        ASSERT_NE(builderItem, nullptr);
        builderItem->trigger();
        CScriptBuilderDlg* builder = editor.GetScriptBuilder();
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(Settled(*builder, false));
        const auto aboveEditor = [&] { return StackedInOrder({&editor, pane}) && StackedInOrder({&editor, builder}); };
        ASSERT_TRUE(test_support::WaitUntil([&] { return pane->isVisible() && aboveEditor(); },
                                            QStringLiteral("the history window and the Script Builder above the editor")));

        // A label of the editor that neither window covers.
        QPoint inEditor(-1, -1);
        for (QLabel* label : editor.findChildren<QLabel*>()) {
            const QPoint at = label->mapToGlobal(label->rect().center());
            if (label->isVisible() && !pane->frameGeometry().contains(at) && !builder->frameGeometry().contains(at))
                inEditor = at;
        }
        ASSERT_NE(inEditor, QPoint(-1, -1));
        ASSERT_TRUE(test_support::ClickOnScreen(inEditor));
        EXPECT_TRUE(test_support::WaitUntil([&] { return editor.isActiveWindow() && aboveEditor(); },
                                            QStringLiteral("both above the clicked editor")));

        bool belowDialog = false, afterClick = false, ran = false;
        WhenModalShownMatching(
            [&editor](QWidget* w) { return w != &editor && w->parentWidget() == &editor; },
            [&](QWidget* dialog) {
                ran = true;
                const auto belowIt = [&] { return StackedInOrder({&editor, pane, dialog}) && StackedInOrder({&editor, builder, dialog}); };
                belowDialog = test_support::WaitUntil(belowIt, QStringLiteral("both right below the dialog"));
                const QRect inside = dialog->geometry();
                if (!test_support::ClickOnScreen(inside.topLeft() + QPoint(inside.width() / 2, 8)))
                    return;
                afterClick = test_support::WaitUntil([&] { return dialog->isActiveWindow() && belowIt(); },
                                                     QStringLiteral("both below the clicked dialog"));
                static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->EndDialog(IDCANCEL);
            },
            5000, QStringLiteral("Customize Lists"));
        QMenuBar* bar = editor.GetMenu();
        ASSERT_TRUE(test_support::ClickOnScreen(bar->mapToGlobal(bar->actionGeometry(edit).center())));
        QMenu* menu = edit->menu();
        ASSERT_TRUE(test_support::WaitUntil([&] { return menu->isVisible() && menu->windowHandle()->isExposed(); },
                                            QStringLiteral("the Edit menu")));
        ASSERT_TRUE(test_support::ClickOnScreen(menu->mapToGlobal(menu->actionGeometry(lists).center())));
        ASSERT_TRUE(test_support::WaitUntil([&] { return ran && QApplication::activeModalWidget() == &editor; },
                                            QStringLiteral("Customize Lists opened and closed")));
        EXPECT_TRUE(belowDialog);
        EXPECT_TRUE(afterClick);
        EXPECT_TRUE(test_support::WaitUntil(aboveEditor, QStringLiteral("both above the editor again")));
    });
}

// The middle of the history window's line of that name, on the screen (none: -1, -1).
QPoint NameInPane(QTreeWidget* tree, const QString& name)
{
    for (int n = 0; n < tree->topLevelItemCount(); ++n)
        if (QTreeWidgetItem* item = tree->topLevelItem(n); item->text(0).startsWith(name))
            return tree->viewport()->mapToGlobal(tree->visualItemRect(item).center());
    return QPoint(-1, -1);
}

// Discussion with Video drives the Assignment History window. Where the program puts both windows,
// with the editor in its normal size and maximised, and also after a click on the editor behind the
// dialog, a name clicked in the history window goes into the dialog's box that has the focus.
TEST_F(WindowManagerEditorPlacementTest, TheHistoryWindowServesDiscussionWithVideoWhereItStands)
{
    // Two brothers who may take the discussion with video.
    UsePublishers({u"Abel", u"Boaz"}, 0x8000);

    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        bool ranDialog = false;
        QString picked;
        OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [&](CChristianLifeMinistryEditorDlg& editor) {
            ASSERT_TRUE(Settled(editor, false));
            if (maximised) {
                editor.showMaximized();
                ASSERT_TRUE(Settled(editor, true));
            }
            // Both weeks hold the discussion with video; Boaz had it in the second.
            for (int n = 0; n < 2; ++n)
                editor.GetSchedule().GetWeek(n)->TeachingIncluded = true;
            editor.GetSchedule().GetWeek(1)->TeachingNames.SetAt(0, CString(u"Boaz"));
            editor.SelectWeek(1);
            editor.SelectWeek(0);
            CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
            ASSERT_NE(pane, nullptr);
            ASSERT_TRUE(test_support::WaitUntil([pane] { return pane->isVisible() && pane->windowHandle()->isExposed(); },
                                                QStringLiteral("the history window")));

            WhenModalShownMatching(
                [](QWidget* w) { return dynamic_cast<CChristianLifeMinistryDiscussionsDlg*>(w) != nullptr; },
                [&](QWidget* w) {
                    auto* dialog = static_cast<CChristianLifeMinistryDiscussionsDlg*>(w);
                    ranDialog = true;
                    auto* mainHall = dialog->GetDlgItemAs<QComboBox>(34530);
                    ASSERT_NE(mainHall, nullptr);
                    QTreeWidget* tree = pane->GetRoleTree();
                    ASSERT_TRUE(test_support::WaitUntil(
                        [&] {
                            return dialog->windowHandle()->isExposed() && pane->windowHandle()->isExposed()
                                   && tree->isEnabled() && NameInPane(tree, QStringLiteral("Boaz")) != QPoint(-1, -1);
                        },
                        QStringLiteral("the history window serving the main hall's box")));
                    // A click on the editor behind the dialog: the window manager raises the editor
                    // with its dialog.
                    QPoint inEditor(-1, -1);
                    for (QWidget* child : editor.GetClientArea()->findChildren<QWidget*>()) {
                        const QPoint at = child->mapToGlobal(child->rect().center());
                        if (child->isVisible() && !dialog->frameGeometry().contains(at) && !pane->frameGeometry().contains(at)
                            && QGuiApplication::primaryScreen()->availableGeometry().contains(at))
                            inEditor = at;
                    }
                    ASSERT_NE(inEditor, QPoint(-1, -1));
                    ASSERT_TRUE(test_support::ClickOnScreen(inEditor));
                    ASSERT_TRUE(test_support::WaitUntil([&] { return StackedInOrder({&editor, dialog}); },
                                                        QStringLiteral("the dialog above the clicked editor")));
                    // The name where the window stands, clicked as a user clicks it.
                    ASSERT_TRUE(test_support::ClickOnScreen(NameInPane(tree, QStringLiteral("Boaz"))));
                    EXPECT_TRUE(test_support::WaitUntil([&] { return mainHall->currentText() == QStringLiteral("Boaz"); },
                                                        QStringLiteral("the clicked name in the main hall's box")));
                    picked = mainHall->currentText();
                    dialog->EndDialog(IDCANCEL);
                },
                5000, QStringLiteral("Discussion with Video"));
            QTest::mouseClick(editor.GetDlgItem(IDC_MWE_EDIT_DISCUSSIONS), Qt::LeftButton);
            if (maximised)
                editor.showNormal();
        });
        EXPECT_TRUE(ranDialog);
        EXPECT_EQ(picked, QStringLiteral("Boaz"));
    }
}

// From a fresh profile: brothers who may be chairman, a schedule made from the main window with
// its chairmen given and saved into the assignment history, then a schedule of later weeks. The
// history window lists the saved weeks for the chairman's box clicked, and its tabs, clicked where
// they stand, switch between the role's page and the full history.
TEST_F(WindowManagerEditorPlacementTest, TheHistoryWindowListsTheSavedWeeksAndItsTabsSwitch)
{
    UsePublishers({u"Abel", u"Boaz", u"Cid"}, 0x8);
    AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
        m_boxes << text;
        return text.startsWith(QStringLiteral("Update assignment history")) ? IDYES : IDOK;
    });

    // What the window should say of each chairman: his newest week and how many weeks.
    std::map<QString, std::pair<QString, int>> expected;
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [&](CChristianLifeMinistryEditorDlg& editor) {
        CMidweekSchedule& schedule = editor.GetSchedule();
        for (int n = 0; n < schedule.GetWeekCount(); ++n) {
            const QString name = n % 2 == 0 ? QStringLiteral("Abel") : QStringLiteral("Boaz");
            schedule.GetWeek(n)->SetChairman(CString(name));
            auto& [date, count] = expected[name];
            date = schedule.GetWeek(n)->WeekDate.Format(VAR_DATEVALUEONLY).ToQString();
            ++count;
        }
        editor.LoadWeekToControls();
        editor.m_strSchedulePath = CString(m_env.Root() + QStringLiteral("/first.MWB"));
        ASSERT_TRUE(editor.SaveSchedule(false, true));
    });
    ASSERT_TRUE(m_boxes.contains(QStringLiteral("Update assignment history?"))) << m_boxes.join(u'|').toStdString();
    ASSERT_EQ(expected.size(), 2u);

    // A month later, a new schedule.
    const COleDateTime later = COleDateTime::GetCurrentTime() + COleDateTimeSpan(42, 0, 0, 0);
    ASSERT_TRUE(MainWindow().GetCalendar()->SetSelRange(later, later + COleDateTimeSpan(13, 0, 0, 0)));
    bool checked = false;
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [&](CChristianLifeMinistryEditorDlg& editor) {
        ASSERT_TRUE(Settled(editor, false));
        CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(test_support::WaitUntil([pane] { return pane->isVisible() && pane->windowHandle()->isExposed(); },
                                            QStringLiteral("the history window")));
        QTabBar* tabs = pane->GetTabControl()->tabBar();
        const auto lines = [](QTreeWidget* tree) {
            QStringList texts;
            for (int n = 0; n < tree->topLevelItemCount(); ++n)
                texts << tree->topLevelItem(n)->text(0);
            texts.sort();
            return texts;
        };
        QStringList saved;
        for (const auto& [name, last] : expected)
            saved << QStringLiteral("%1 : (%2) [%3]").arg(name, last.first).arg(last.second);

        auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
        ASSERT_NE(chairman, nullptr);
        const QPoint box = chairman->lineEdit()->mapToGlobal(chairman->lineEdit()->rect().center());
        ASSERT_FALSE(pane->frameGeometry().contains(box));
        ASSERT_TRUE(test_support::ClickOnScreen(box));
        EXPECT_TRUE(test_support::WaitUntil(
            [&] { return pane->GetRole() == 0 && tabs->isEnabled() && lines(pane->GetRoleTree()) == saved; },
            QStringLiteral("the saved chairmen in the history window")))
            << lines(pane->GetRoleTree()).join(u'|').toStdString();
        EXPECT_TRUE(pane->GetRoleTree()->isEnabled());

        for (const int page : {1, 0}) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(test_support::ClickOnScreen(tabs->mapToGlobal(tabs->tabRect(page).center())));
            QTreeWidget* tree = page == 1 ? pane->GetFullTree() : pane->GetRoleTree();
            EXPECT_TRUE(test_support::WaitUntil(
                [&] { return tabs->currentIndex() == page && tree->isEnabled() && lines(tree) == saved; },
                QStringLiteral("the clicked page with the saved chairmen")))
                << tabs->currentIndex() << ' ' << lines(tree).join(u'|').toStdString();
        }
        checked = true;
    });
    EXPECT_TRUE(checked);
}

}  // namespace
