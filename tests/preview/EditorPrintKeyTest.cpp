// Ctrl+P in the two schedule editors as the main window opens them, with their preview page: the
// print dialog comes up once for each press, whether the keys reach a control of the editor or the
// page, and no two shortcuts of the window claim the keys. Ctrl+F in the midweek editor opens the
// page's find bar once.
#include "app/HalvornDlg.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryWeeksToPrint.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/EditorsFromMainWindow.h"
#include "preview/WebTestSupport.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/DutyRotaReports.h"
#include "ui/MessageRouting.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <functional>

namespace editor_print_key_test {

QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

void KeepMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_messages << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Counts the Ctrl+F presses that reach any widget, as a key or as the offer to the window's shortcuts
// that comes first.
class FindKeyCounter : public QObject
{
public:
    FindKeyCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~FindKeyCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier)
                ++presses;
        }
        return false;
    }
};

class EditorPrintKeyTest : public EditorsFromMainWindowTest
{
protected:
    EditorPrintKeyTest()
    {
        CWebBrowser::SetPrintDialogRunner([this](QPrinter&, QWidget* browser) {
            ++m_printDialogs;
            if (auto* page = dynamic_cast<CWebBrowser*>(browser); page && page->IsNavigating())
                ++m_printsOfLoadingPages;
            return false;
        });
        g_messages.clear();
        g_previousHandler = qInstallMessageHandler(KeepMessages);
    }
    ~EditorPrintKeyTest() override
    {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CWebBrowser::SetPrintDialogRunner(nullptr);
    }

    // Ctrl+P typed into whatever has the keyboard focus now, as a keyboard types it; true when the
    // print dialog came up exactly once more.
    ::testing::AssertionResult CtrlPPrintsOnce(const char* where)
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr)
            return ::testing::AssertionFailure() << where << ": nothing has the focus";
        const int before = m_printDialogs;
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        WaitFor([&] { return m_printDialogs > before; }, test_support::kWaitLimitMs);
        // A second print would come from the same turns of the event loop.
        Settle(300);
        if (m_printDialogs != before + 1)
            return ::testing::AssertionFailure() << where << " (" << focus->metaObject()->className() << ", keys to "
                                                 << (QGuiApplication::focusObject() ? QGuiApplication::focusObject()->metaObject()->className() : "nothing")
                                                 << "): the print dialog came up " << m_printDialogs - before << " times; "
                                                 << g_messages.join(u'\n').toStdString();
        return ::testing::AssertionSuccess();
    }

    // A click into the page gives it the keyboard, as for a user.
    static bool ClickIntoThePage(CWebBrowser& browser)
    {
        QWidget* view = browser.GetView();
        QWidget* target = view && view->focusProxy() ? view->focusProxy() : view;
        if (target == nullptr)
            return false;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(target->width() / 2, target->height() - 20));
        return WaitFor([view] {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && (focus == view || view->isAncestorOf(focus));
        }, 5000);
    }

    // Ctrl+F typed into whatever has the keyboard focus now: the page's find bar comes, and after it
    // no further Ctrl+F goes round (a key that goes round keeps a core busy and the window deaf).
    ::testing::AssertionResult CtrlFShowsTheFindBar(CWebBrowser& page, const char* where)
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr)
            return ::testing::AssertionFailure() << where << ": nothing has the focus";
        FindKeyCounter keys;
        QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
        if (!WaitFor([&page] { return page.IsFindBarVisible(); }, 10000))
            return ::testing::AssertionFailure() << where << " (" << focus->metaObject()->className() << "): no find bar after "
                                                 << keys.presses << " Ctrl+F presses";
        const int shown = keys.presses;
        Settle(500);
        if (keys.presses != shown)
            return ::testing::AssertionFailure() << where << ": Ctrl+F went round " << keys.presses - shown
                                                 << " more times after the find bar came";
        return ::testing::AssertionSuccess();
    }

    static QStringList Ambiguous()
    {
        return g_messages.filter(QStringLiteral("Ambiguous"));
    }

    int m_printDialogs = 0;
    int m_printsOfLoadingPages = 0;
};

// The editor opens with the keyboard in its form and the (empty) assignment history above it, also
// once its preview page has come (which makes the editor's window anew on a real screen).
TEST_F(EditorPrintKeyTest, MidweekEditorOpensReadyForKeysAndPrintsOnceFromItsFormAndItsPreview)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [this](CChristianLifeMinistryEditorDlg& editor) {
        CWebBrowser* page = ShownPage(editor);
        ASSERT_NE(page, nullptr) << "the preview never showed a page";
        // The window's own repairs run from the event loop.
        Settle(300);

        ASSERT_TRUE(WaitFor([&editor] { return QApplication::activeWindow() == &editor; }, test_support::kWaitLimitMs))
            << "the active window is " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus, editor.GetDlgItem(IDC_MWE_BIBLE_READING)) << focus->metaObject()->className();

        CAssignHistoryDlg* history = nullptr;
        for (CAssignHistoryDlg* candidate : editor.findChildren<CAssignHistoryDlg*>())
            history = candidate;
        ASSERT_NE(history, nullptr);
        ASSERT_TRUE(history->isVisible());
        ASSERT_NE(history->windowHandle(), nullptr);
        EXPECT_EQ(history->windowHandle()->transientParent(), editor.windowHandle()) << "the history window no longer belongs above the editor";
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // What the screen shows where the history window is: the history window.
            const QRect area(history->mapToGlobal(QPoint(0, 0)), history->size());
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                      .toImage().convertToFormat(QImage::Format_RGB32);
            const QImage own = history->grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(screen.size());
            int differ = 0;
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    differ += screen.pixel(x, y) != own.pixel(x, y);
            EXPECT_LT(differ, screen.width() * screen.height() / 20) << "the history window is hidden behind the editor";
        }

        EXPECT_TRUE(CtrlPPrintsOnce("the form"));
        ASSERT_TRUE(ClickIntoThePage(*page));
        EXPECT_TRUE(CtrlPPrintsOnce("the preview page"));
    });
    EXPECT_EQ(Ambiguous().join(u'\n').toStdString(), "");
}

// Ctrl+F in a field of the form, and in the page, opens the page's find bar once; the window then
// rests, and its other keys still work (Ctrl+P from the find bar prints).
TEST_F(EditorPrintKeyTest, MidweekCtrlFOpensThePagesFindBarOnceFromTheFormAndThePage)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [this](CChristianLifeMinistryEditorDlg& editor) {
        CWebBrowser* page = ShownPage(editor);
        ASSERT_NE(page, nullptr) << "the preview never showed a page";
        Settle(300);
        ASSERT_TRUE(WaitFor([&editor] { return QApplication::activeWindow() == &editor; }, test_support::kWaitLimitMs));
        ASSERT_EQ(QApplication::focusWidget(), editor.GetDlgItem(IDC_MWE_BIBLE_READING));

        ASSERT_TRUE(CtrlFShowsTheFindBar(*page, "the form"));
        EXPECT_TRUE(page->isAncestorOf(QApplication::focusWidget())) << "the keyboard is not in the find bar";
        EXPECT_TRUE(CtrlPPrintsOnce("the find bar"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([page] { return !page->IsFindBarVisible(); }, test_support::kWaitLimitMs));

        ASSERT_TRUE(ClickIntoThePage(*page));
        EXPECT_TRUE(CtrlFShowsTheFindBar(*page, "the preview page"));
    });
    EXPECT_EQ(Ambiguous().join(u'\n').toStdString(), "");
}

// Edit > Select All and Edit > Copy chosen while the keyboard is in the form copy the whole preview.
TEST_F(EditorPrintKeyTest, MidweekSelectAllAndCopyFromTheMenuCopyThePageWhereverTheFocusIs)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [](CChristianLifeMinistryEditorDlg& editor) {
        CWebBrowser* page = ShownPage(editor);
        ASSERT_NE(page, nullptr) << "the preview never showed a page";
        Settle(300);
        ASSERT_TRUE(WaitFor([&editor] { return QApplication::activeWindow() == &editor; }, test_support::kWaitLimitMs));
        QWidget* field = editor.GetDlgItem(IDC_MWE_CHAIRMAN);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), field);
        QString shown;
        page->GetView()->page()->toPlainText([&shown](const QString& text) { shown = text.trimmed(); });
        ASSERT_TRUE(WaitFor([&shown] { return !shown.isEmpty(); }, test_support::kWaitLimitMs)) << "the page shows no text";

        auto* bar = editor.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        const auto item = [bar](UINT id) -> QAction* {
            for (QAction* menu : bar->actions())
                for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
                    if (GetCommandId(action) == id)
                        return action;
            return nullptr;
        };
        QAction* selectAll = item(57642);
        QAction* copy = item(57634);
        ASSERT_TRUE(selectAll && copy);
        QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
        selectAll->trigger();
        copy->trigger();
        EXPECT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text() != QStringLiteral("marker"); }, 10000))
            << "the clipboard kept what it had";
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied.contains(shown.left(40))) << copied.left(200).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard stays where it was";
    });
}

// No box of the midweek form keeps Ctrl+P for itself: from each one the print dialog comes up once.
TEST_F(EditorPrintKeyTest, EveryBoxOfTheMidweekEditorLetsCtrlPPrint)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [this](CChristianLifeMinistryEditorDlg& editor) {
        CWebBrowser* page = ShownPage(editor);
        ASSERT_NE(page, nullptr) << "the preview never showed a page";
        Settle(300);
        QStringList swallowed;
        int tried = 0;
        const int before = m_printDialogs;
        for (QWidget* box : editor.findChildren<QWidget*>()) {
            if ((box->focusPolicy() & Qt::TabFocus) == 0 || !box->isVisibleTo(&editor) || !box->isEnabled()
                || page->isAncestorOf(box) || box->focusProxy() != nullptr)
                continue;
            box->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != box)
                continue;
            ++tried;
            const int count = m_printDialogs;
            QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
            if (!WaitFor([&] { return m_printDialogs > count; }, 3000))
                swallowed << QStringLiteral("%1 %2").arg(QLatin1String(box->metaObject()->className())).arg(GetControlId(box));
        }
        Settle(300);
        EXPECT_GT(tried, 20);
        EXPECT_EQ(swallowed.join(u'\n').toStdString(), "");
        EXPECT_EQ(m_printDialogs - before, tried) << "a box printed twice";

        // A click opens a drop-down list; the method of Treasures part 2 has a single choice, so its
        // open list looks like the closed box, and the keys go to the list.
        auto* method = editor.GetDlgItemAs<QComboBox>(IDC_MWE_ITEM2_METHOD);
        ASSERT_NE(method, nullptr);
        method->setFocus(Qt::MouseFocusReason);
        method->showPopup();
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, test_support::kWaitLimitMs)) << "the list did not open";
        const int count = m_printDialogs;
        QTest::keyClick(QApplication::activePopupWidget()->focusWidget() ? QApplication::activePopupWidget()->focusWidget()
                                                                          : QApplication::activePopupWidget(),
                        Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(WaitFor([&] { return m_printDialogs == count + 1; }, test_support::kWaitLimitMs)) << "Ctrl+P in the open list of the method box";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stays open under the print dialog";
    });
    EXPECT_EQ(Ambiguous().join(u'\n').toStdString(), "");
}

// The Workbook tab chosen (its Weeks to Include question answered), Ctrl+P at once: the print dialog
// comes once, for the Workbook page when it is there, not for the page half loaded.
TEST_F(EditorPrintKeyTest, MidweekWorkbookTabPrintsItsPageOnceItIsThere)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [this](CChristianLifeMinistryEditorDlg& editor) {
        CWebBrowser* page = ShownPage(editor);
        ASSERT_NE(page, nullptr) << "the preview never showed a page";
        Settle(300);
        const auto [bar, index] = TabByText(editor, QStringLiteral("Workbook"));
        QTabBar* tabs = bar;
        const int workbook = index;
        ASSERT_NE(tabs, nullptr) << "no Workbook tab";
        bool asked = false;
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CChristianLifeMinistryWeeksToPrint*>(w) != nullptr; },
                               [&asked](QWidget* w) {
                                   asked = true;
                                   dynamic_cast<CChristianLifeMinistryWeeksToPrint*>(w)->OnCommand(IDOK);
                               });
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(workbook).center());
        EXPECT_TRUE(asked) << "no Weeks to Include question";
        // The window manager gives the editor the keyboard back once the question is gone (the
        // offscreen platform has none).
        if (QApplication::activeWindow() == nullptr)
            editor.activateWindow();
        ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; }, test_support::kWaitLimitMs)) << "nothing has the keyboard";
        const int before = m_printDialogs;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(WaitFor([&] { return m_printDialogs > before; }, test_support::kWaitLimitMs)) << "Ctrl+P on the Workbook tab printed nothing";
        Settle(300);
        EXPECT_EQ(m_printDialogs, before + 1);
        EXPECT_EQ(m_printsOfLoadingPages, 0) << "the print dialog came for a page still loading";
        EXPECT_TRUE(m_boxes.filter(QStringLiteral("Editor tab")).isEmpty());
    });
}

TEST_F(EditorPrintKeyTest, DutyRotaEditorPrintsOnceFromItsControlsAndFromThePreview)
{
    OpenFromTheMainWindow<CCreateReportDlg>(IDC_MAIN_CREATE_ASSIGNMENTS, [this](CCreateReportDlg& editor) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // Print belongs to the Preview tab: the user clicks it.
        auto* tabs = editor.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(CDutyRotaReports::TabPreview).center());
        ASSERT_EQ(tabs->currentIndex(), CDutyRotaReports::TabPreview);
        CWebBrowser* page = ShownPage(editor);
        ASSERT_NE(page, nullptr) << "the preview never showed a page";

        // The tab bar keeps the focus the click gave it.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        ASSERT_FALSE(page->isAncestorOf(QApplication::focusWidget()));
        EXPECT_TRUE(CtrlPPrintsOnce("a control of the editor"));

        // Print shows the report data in the page; it is the page the user clicks into next.
        page = ShownPage(editor);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ClickIntoThePage(*page));
        EXPECT_TRUE(CtrlPPrintsOnce("the preview page"));
    });
    EXPECT_EQ(Ambiguous().join(u'\n').toStdString(), "");
}

// Refresh after a print (printed or cancelled) reloads the page and prints nothing: the print
// belonged to the navigation that showed the report data.
TEST_F(EditorPrintKeyTest, DutyRotaRefreshAfterPrintDoesNotPrintAgain)
{
    OpenFromTheMainWindow<CCreateReportDlg>(IDC_MAIN_CREATE_ASSIGNMENTS, [this](CCreateReportDlg& editor) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto* tabs = editor.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(CDutyRotaReports::TabPreview).center());
        CWebBrowser* page = ShownPage(editor);
        ASSERT_NE(page, nullptr) << "the preview never showed a page";
        ASSERT_TRUE(CtrlPPrintsOnce("the editor"));
        page = ShownPage(editor);
        ASSERT_NE(page, nullptr);
        for (int refresh = 1; refresh <= 2; ++refresh) {
            SCOPED_TRACE(refresh);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            int loads = 0;
            const QMetaObject::Connection counted =
                QObject::connect(page->GetView(), &QWebEngineView::loadFinished, [&loads] { ++loads; });
            const int before = m_printDialogs;
            QTest::keyClick(focus, Qt::Key_F5);
            EXPECT_TRUE(WaitFor([&] { return loads > 0 && !page->IsNavigating(); }, test_support::kWaitLimitMs))
                << "F5 reloaded nothing";
            QObject::disconnect(counted);
            Settle(300);
            EXPECT_EQ(m_printDialogs, before) << "Refresh printed again";
        }
    });
}

}  // namespace editor_print_key_test
