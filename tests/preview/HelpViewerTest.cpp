// The help window as the user meets it: Help on the main window shows the installed contents page
// in the program's own browser window, named after the page it shows, and a window's topic follows.
// Under a window manager (the wm tests): help asked from a modal dialog comes above it on its first
// open, takes clicks there, and closing it returns to the dialog as the user left it; help asked
// from a modeless window of a modal one (the duty rota editor's Report Settings) returns there.
#include "app/AppShell.h"
#include "app/HalvornDlg.h"
#include "app/HelpViewer.h"
#include "app/SettingsSheet.h"
#include "app/core/MainWindowRules.h"
#include "databases/SpecialEventDlg.h"
#include "databases/SpecialEventManagerDlg.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/ChristianLifeMinistryDateRange.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "preview/ScriptBuilderDlg.h"
#include "midweek/reports/SelectSlipsDlg.h"
#include "platform/afx/MessageBox.h"
#include "preview/EditorsFromMainWindow.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/reports/ExportSettingsDlg.h"
#include "services/DataFolders.h"
#include "services/Help.h"
#include "services/ProcessRunner.h"
#include "ui/DarkModeDialogEx.h"

#include "WebTestSupport.h"
#include "support/Waits.h"
#include "support/WindowStacking.h"
#include "support/WindowSystemClicks.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointF>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <functional>
#include <ostream>
#include <string>

namespace {

// The help pages, copied into the folder as the installer (or the download of the help) puts them;
// that folder.
QString InstallHelpPages(const QString& folder)
{
    const QString built = QStringLiteral(HALVORN_BINARY_DIR "/share/halvorn/help/");
    QDir().mkpath(folder);
    for (const QString& name : QDir(built).entryList(QDir::Files))
        QFile::copy(built + name, folder + name);
    return folder;
}

class HelpViewerTest : public ::testing::Test
{
protected:
    HelpViewerTest()
    {
        // What start-up gives the windows: Help and F1 reach the help window.
        InstallShellUi();
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_asked << text;
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
        // The default files start-up puts into a fresh data folder.
        QDir().mkpath(GetAppDataFolder().ToQString());
        for (const char* name : {"Reminders.XML", "AssignHistory.XML", "ForeignAssignHistory.XML"})
            QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/") + QLatin1String(name),
                        GetAppDataFolder().ToQString() + QLatin1String(name));
        m_installed = InstallHelpPages(GetCommonAppDataFolder().ToQString() + QStringLiteral("help/"));
    }
    ~HelpViewerTest() override
    {
        if (CHelpViewer* viewer = CHelpViewer::Instance())
            delete viewer;
        SetHelpPageViewer(nullptr);
        DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler(nullptr);
        SetProcessRunnerUi({});
        AfxSetMessageBoxHandler(m_previous);
    }

    // The help window once it shows the page of that title, painted.
    CHelpViewer* WaitForPage(const QString& title)
    {
        const bool shown = WaitFor([&title] {
            CHelpViewer* viewer = CHelpViewer::Instance();
            return viewer && viewer->GetBrowser()->HasView() && !viewer->GetBrowser()->IsNavigating() &&
                   viewer->GetBrowser()->GetDocumentTitle().ToQString() == title;
        });
        return shown ? CHelpViewer::Instance() : nullptr;
    }

    // Where the help page's link to the contents is, in the help window; (-1, -1) when it is not found.
    static QPoint ContentsLink(CHelpViewer* viewer)
    {
        QWebEngineView* view = viewer->GetBrowser()->GetView();
        QPointF centre(-1, -1);
        view->page()->runJavaScript(
            QStringLiteral("(function () { const a = [...document.links].find(l => l.textContent.includes('all topics'));"
                           " a.scrollIntoView(); const r = a.getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()"),
            [&centre](const QVariant& result) {
                const QVariantList xy = result.toList();
                if (xy.size() == 2)
                    centre = QPointF(xy[0].toDouble(), xy[1].toDouble());
            });
        if (!WaitFor([&centre] { return centre.x() >= 0; }))
            return QPoint(-1, -1);
        Settle(200);
        return view->mapTo(viewer, (centre * view->zoomFactor()).toPoint());
    }

    // A fresh installed folder: the help pages are copied into it as the installer puts them.
    ServicesTestEnvironment m_env;
    QString m_installed;
    QStringList m_asked;
    MessageBoxHandler m_previous;
};

TEST_F(HelpViewerTest, HelpOnTheMainWindowShowsTheContentsAndThenTheWindowsPage)
{
    CHalvornDlg main;
    ASSERT_TRUE(main.Create(nullptr));
    main.show();
    main.OnCommand(MainCmd::Help);

    CHelpViewer* viewer = WaitForPage(QStringLiteral("Halvorn Help"));
    ASSERT_NE(viewer, nullptr) << m_asked.join(u'\n').toStdString();
    EXPECT_TRUE(m_asked.isEmpty()) << m_asked.join(u'\n').toStdString();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Halvorn Help")) << "named after the page, once";
    EXPECT_FALSE(viewer->windowIcon().isNull());
    EXPECT_EQ(QUrl(viewer->GetBrowser()->GetLocationURL().ToQString()).toLocalFile(),
              m_installed + QStringLiteral("hlvn.htm"));
    EXPECT_EQ(viewer->GetBrowser()->GetView()->size(), viewer->size()) << "the page fills the window";

    // The page is painted: text on its white background. The engine paints after the load ends, so
    // the view is read until a frame shows the text (or time is up).
    const QColor background(Qt::white);
    QImage shot;
    const auto ink = [&shot, &background] {
        int count = 0;
        for (int y = 0; y < shot.height() / 3; ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += std::abs(QColor(shot.pixel(x, y)).lightness() - background.lightness()) > 100 ? 1 : 0;
        return count;
    };
    WaitFor([&] {
        shot = viewer->GetBrowser()->GetView()->grab().toImage();
        return ink() > 500;
    }, 10000);
    shot.save(QStringLiteral("/tmp/s58-help-contents.png"));
    EXPECT_GT(ink(), 500) << "the heading and the first lines are written";
    EXPECT_EQ(QColor(shot.pixel(5, shot.height() - 5)), background);

    viewer->resize(760, 540);
    EXPECT_TRUE(WaitFor([viewer] { return viewer->GetBrowser()->GetView()->size() == QSize(760, 540); }, test_support::kWaitLimitMs))
        << "the page follows the window's size";

    // A window's Help brings the same window forward on that window's page, anchor kept.
    ShowHelpTopic(CString(u"hlvn-options-settings.html"));
    viewer = WaitForPage(QStringLiteral("Settings: general - Halvorn Help"));
    ASSERT_NE(viewer, nullptr) << CHelpViewer::Instance()->GetBrowser()->GetDocumentTitle().ToQString().toStdString();
    Settle(500);
    viewer->GetBrowser()->GetView()->grab().save(QStringLiteral("/tmp/s58-help-settings.png"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Settings: general - Halvorn Help"));
    EXPECT_EQ(viewer, CHelpViewer::Instance());
}

// Help from a modal window is used while that window stays open: the sheet blocks the main window,
// not its help. The click goes the way a user's does, through the window system, which drops input
// for a window that a modal one blocks.
TEST_F(HelpViewerTest, HelpFromTheSettingsSheetTakesClicksWhileTheSheetIsOpen)
{
    CHalvornDlg main;
    ASSERT_TRUE(main.Create(nullptr));
    main.show();
    QAction* settings = main.FindCommandAction(MainCmd::Settings);
    ASSERT_NE(settings, nullptr);

    std::string followed;
    bool sheetStayed = false;
    bool backAtTheSheet = false;
    WhenModalShownMatching([](QWidget* window) { return dynamic_cast<CSettingsSheet*>(window) != nullptr; },
                           [&](QWidget* sheet) {
        QTest::keyClick(sheet->windowHandle(), Qt::Key_F1);
        CHelpViewer* viewer = WaitForPage(QStringLiteral("Settings: general - Halvorn Help"));
        ASSERT_NE(viewer, nullptr) << "F1 in the sheet shows its page";
        const QPoint at = ContentsLink(viewer);
        ASSERT_GE(at.x(), 0) << "the page's contents link";
        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        WaitFor([viewer] { return viewer->GetBrowser()->GetDocumentTitle() == CString(u"Halvorn Help"); }, test_support::kWaitLimitMs);
        followed = QUrl(viewer->GetBrowser()->GetLocationURL().ToQString()).fileName().toStdString();
        sheetStayed = QApplication::activeModalWidget() == sheet && sheet->isVisible();
        viewer->close();
        WaitFor([sheet] { return QApplication::activeWindow() == sheet; }, test_support::kWaitLimitMs);
        backAtTheSheet = QApplication::activeWindow() == sheet;
        if (auto* dialog = qobject_cast<QDialog*>(sheet))
            dialog->reject();
    },
                           60000);
    settings->trigger();
    EXPECT_EQ(followed, "hlvn.htm") << "the link was followed while the sheet was open";
    EXPECT_TRUE(sheetStayed);
    EXPECT_TRUE(backAtTheSheet) << "closing the help returns to the sheet";
}

// How far below the top of the help window the element of that id is (its top edge, in page
// pixels); a large negative number when the page has none or does not answer.
double AnchorTop(CHelpViewer* viewer, const QString& id)
{
    double top = -1e9;
    bool answered = false;
    viewer->GetBrowser()->GetView()->page()->runJavaScript(
        QStringLiteral("(function () { const a = document.getElementById('%1');"
                       " return a ? a.getBoundingClientRect().top : -1e9; })()").arg(id),
        [&](const QVariant& result) {
            top = result.toDouble();
            answered = true;
        });
    WaitFor([&answered] { return answered; });
    return top;
}

// F1 in a window whose topic names a section of a page shows that section at the top of the help
// window, on the first help of the run and when the window already shows the page at another place.
TEST_F(HelpViewerTest, F1InTheSelectSlipsDialogShowsItsSection)
{
    CChristianLifeMinistryEntry week(true);
    week.WeekDate = COleDateTime(2027, 1, 4, 0, 0, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first help of the run" : "the page shown already, at its top");
        if (round == 1) {
            ShowHelpTopic(CString(u"mwb-editor-section7.html"));
            CHelpViewer* viewer = WaitForPage(QStringLiteral("Assignment slips - Halvorn Help"));
            ASSERT_NE(viewer, nullptr);
            Settle(300);
        }
        double top = -1e9;
        int height = 0;
        CChristianLifeMinistrySelectSlipsDlg dialog;
        dialog.m_pWeek = &week;
        WhenModalShown([&](QWidget* window) {
            const auto close = qScopeGuard([window] { static_cast<QDialog*>(window)->reject(); });
            QTest::keyClick(window, Qt::Key_F1);
            CHelpViewer* viewer = WaitForPage(QStringLiteral("Assignment slips - Halvorn Help"));
            if (viewer == nullptr)
                return;
            WaitFor([&] {
                top = AnchorTop(viewer, QStringLiteral("SELECTED_SLIPS"));
                return top > -1e8 && top < 40;
            }, 10000);
            height = viewer->GetBrowser()->GetView()->height();
        }, 30000);
        dialog.DoModal();
        EXPECT_GT(top, -5) << "the section is not above the window";
        EXPECT_LT(top, 40) << "the section is at the top, not further down (window " << height << " high)";
    }
}

// --- Under a window manager ----------------------------------------------------------------------

using test_support::IsAbove;

// What the user has entered in the dialog: every box's text, list's choice and check's state.
QString InputOf(QWidget* dialog)
{
    QStringList state;
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        state << edit->text();
    for (const QComboBox* combo : dialog->findChildren<QComboBox*>())
        state << QString::number(combo->currentIndex());
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        state << QString::number(button->isChecked());
    return state.join(u'|');
}

// Types into the dialog's first box that takes text or, with none, picks another entry of its first
// list, as a user would before asking for help.
void EnterSomething(QWidget* dialog)
{
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
            // A date box takes no letters: the next box then.
            const QString was = edit->text();
            edit->setFocus();
            QTest::keyClicks(KeyboardTarget(edit), QStringLiteral("kept"));
            if (edit->text() != was)
                return;
        }
    }
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (combo->isVisible() && combo->isEnabled() && combo->count() > 1) {
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
            return;
        }
    }
}

struct HelpAsked
{
    const char* name;
    // Opens the dialog modally over the main window.
    std::function<void(CHalvornDlg& main)> open;
    // The dialog's Help button; 0 for F1.
    int helpButton = 0;
    // Which modal window is the dialog (null: the first that shows).
    std::function<bool(QWidget*)> isDialog;
};

void PrintTo(const HelpAsked& asked, std::ostream* out) { *out << asked.name; }

class HelpFromModalDialogTest : public HelpViewerTest, public ::testing::WithParamInterface<HelpAsked>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }
};

// On a fresh start, with no help window yet: the help window keeps the native window it was shown
// with (a view added to a shown window made Qt make it anew, unknown to the window manager, which
// put it below the main window), stays the dialog's, and lies above the dialog in the window
// manager's stack once its page has loaded; a click on its link follows it while the dialog is open,
// and closing the help returns to the dialog with what the user had entered.
TEST_P(HelpFromModalDialogTest, HelpComesAboveTheDialogAndTakesClicks)
{
    const HelpAsked& asked = GetParam();
    CHalvornDlg main;
    ASSERT_TRUE(main.Create(nullptr));
    main.show();
    ASSERT_TRUE(test_support::WaitUntil([&main] { return main.windowHandle() && main.windowHandle()->isExposed(); },
                                        QStringLiteral("the main window on the screen")));
    ASSERT_EQ(CHelpViewer::Instance(), nullptr);

    bool done = false;
    WhenModalShownMatching(asked.isDialog, [&](QWidget* dialog) {
        const auto finish = qScopeGuard([&] {
            done = true;
            if (auto* window = qobject_cast<QDialog*>(dialog))
                window->reject();
        });
        ASSERT_TRUE(test_support::WaitUntil([dialog] { return dialog->windowHandle()->isExposed(); },
                                            QStringLiteral("the dialog on the screen")));
        const QString before = InputOf(dialog);
        EnterSomething(dialog);
        const QString entered = InputOf(dialog);
        ASSERT_NE(entered.toStdString(), before.toStdString()) << "nothing could be entered in the dialog";

        if (asked.helpButton != 0) {
            auto* button = static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->GetDlgItemAs<QAbstractButton>(asked.helpButton);
            ASSERT_NE(button, nullptr);
            button->click();
        } else {
            QTest::keyClick(dialog->windowHandle(), Qt::Key_F1);
        }
        CHelpViewer* viewer = nullptr;
        ASSERT_TRUE(test_support::WaitUntil([&viewer] {
            viewer = CHelpViewer::Instance();
            return viewer && viewer->isVisible() && viewer->windowHandle();
        }, QStringLiteral("the help window")));
        const WId shownAs = viewer->winId();
        ASSERT_TRUE(test_support::WaitUntil([viewer] {
            CWebBrowser* browser = viewer->GetBrowser();
            return browser->HasView() && !browser->IsNavigating() && !browser->GetDocumentTitle().IsEmpty();
        }, QStringLiteral("the help page")));
        EXPECT_EQ(viewer->winId(), shownAs) << "the help window was made anew after it was shown";
        EXPECT_EQ(viewer->windowHandle()->transientParent(), dialog->windowHandle()) << "the help belongs to the dialog";
        EXPECT_TRUE(test_support::WaitUntil([&] { return IsAbove(viewer->winId(), dialog->winId()); },
                                            QStringLiteral("the help window above the dialog in the window manager's stack")));
        EXPECT_TRUE(test_support::WaitUntil([viewer] { return ScreenShowsLightPage(viewer, viewer->GetBrowser()->geometry()); },
                                            QStringLiteral("the help page on the screen")));
        EXPECT_TRUE(test_support::WaitUntil([viewer] { return QApplication::activeWindow() == viewer; },
                                            QStringLiteral("the help window active, taking the keys")));
        const QUrl shown(viewer->GetBrowser()->GetLocationURL().ToQString());
        const QString page = shown.fileName();
        // A topic that names a section of its page shows it at the top: the page is still for the
        // click only then.
        if (shown.hasFragment()) {
            EXPECT_TRUE(test_support::WaitUntil([&] {
                const double top = AnchorTop(viewer, shown.fragment());
                return top > -5 && top < 40;
            }, QStringLiteral("the section ") + shown.fragment() + QStringLiteral(" at the top of the help window")));
        }

        const QPoint link = ContentsLink(viewer);
        ASSERT_GE(link.x(), 0) << "the page's contents link";
        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, link);
        EXPECT_TRUE(test_support::WaitUntil([viewer] {
            return QUrl(viewer->GetBrowser()->GetLocationURL().ToQString()).fileName() == QLatin1String("hlvn.htm");
        }, QStringLiteral("the contents page after the click on the link on ") + page));
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);

        viewer->close();
        EXPECT_TRUE(test_support::WaitUntil([dialog] { return QApplication::activeWindow() == dialog; },
                                            QStringLiteral("the dialog active again after the help closed")));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(InputOf(dialog).toStdString(), entered.toStdString()) << "what was entered in the dialog";
    }, test_support::kWaitLimitMs);
    asked.open(main);
    EXPECT_TRUE(done) << "the dialog was not shown";
}

const HelpAsked kHelpAsked[] = {
    {"CongregationManager", [](CHalvornDlg& main) { main.OnCommand(MainCmd::CongregationsManage); }, 0, nullptr},
    {"Publishers", [](CHalvornDlg& main) { main.OnCommand(MainCmd::Publishers); }, 0, nullptr},
    {"Settings", [](CHalvornDlg& main) { main.OnCommand(MainCmd::Settings); }, 0, nullptr},
    {"DateRange",
     [](CHalvornDlg& main) {
         CChristianLifeMinistryDateRange range(&main);
         range.m_captions = {CString(u"3 March 2025"), CString(u"10 March 2025"), CString(u"17 March 2025")};
         range.m_nSelected = 1;
         range.DoModal();
     },
     0, nullptr},
    // The Special Event dialog of a new event, from the manager's Add.
    {"SpecialEventHelpButton",
     [](CHalvornDlg& main) {
         WhenModalShownMatching([](QWidget* window) { return dynamic_cast<CSpecialEventManagerDlg*>(window) != nullptr; },
                                [](QWidget* manager) {
                                    QTimer::singleShot(0, manager, [manager] {
                                        if (auto* add = static_cast<CSpecialEventManagerDlg*>(manager)->GetDlgItemAs<QAbstractButton>(IDC_SEM_ADD))
                                            add->click();
                                        static_cast<QDialog*>(manager)->reject();
                                    });
                                },
                                test_support::kWaitLimitMs);
         main.OnCommand(MainCmd::SpecialEvents);
     },
     IDC_SE_HELP, [](QWidget* window) { return dynamic_cast<CSpecialEventDlg*>(window) != nullptr; }},
};

INSTANTIATE_TEST_SUITE_P(WindowManager, HelpFromModalDialogTest, ::testing::ValuesIn(kHelpAsked),
                         [](const ::testing::TestParamInfo<HelpAsked>& info) { return std::string(info.param.name); });

// The duty rota editor as the main window opens it, with Help and F1 as start-up gives them.
class WindowManagerHelpFromModelessWindowTest : public EditorsFromMainWindowTest
{
protected:
    WindowManagerHelpFromModelessWindowTest()
    {
        InstallShellUi();
        // Every question answered with OK as the editors' tests answer it, not by a task dialog.
        AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_boxes << text;
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
        // The installed folder is the source's here: the help as the user downloads it instead.
        InstallHelpPages(GetAppDataFolder().ToQString() + QStringLiteral("Help/"));
    }
    ~WindowManagerHelpFromModelessWindowTest() override
    {
        if (CHelpViewer* viewer = CHelpViewer::Instance())
            delete viewer;
        SetHelpPageViewer(nullptr);
        DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler(nullptr);
        SetProcessRunnerUi({});
    }
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }
};

QString ActiveWindowName()
{
    QWidget* active = QApplication::activeWindow();
    return active ? active->windowTitle() : QStringLiteral("none");
}

// F1 in Report Settings, a window beside the modal editor, shows its help; the window manager's
// close of the help (Alt+F4) returns the keyboard to Report Settings, not to the editor, so the
// Escape that follows closes Report Settings only.
TEST_F(WindowManagerHelpFromModelessWindowTest, ClosingTheHelpOfReportSettingsReturnsToReportSettings)
{
    OpenFromTheMainWindow<CCreateReportDlg>(IDC_MAIN_CREATE_ASSIGNMENTS, [](CCreateReportDlg& editor) {
        ASSERT_TRUE(test_support::WaitUntil([&editor] { return QApplication::activeWindow() == &editor; },
                                            QStringLiteral("the editor active")));
        QAction* item = nullptr;
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (!action->menu() && action->text().remove(u'&').section(u'\t', 0, 0) == QStringLiteral("Report Settings"))
                item = action;
        ASSERT_NE(item, nullptr) << "Edit > Report Settings";
        item->trigger();
        QWidget* settings = editor.GetExportSettingsDlg();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(test_support::WaitUntil([settings] { return settings->isVisible() && QApplication::activeWindow() == settings; },
                                            QStringLiteral("Report Settings active")));

        ASSERT_TRUE(test_support::TypeOnScreen(QStringLiteral("F1")));
        ASSERT_TRUE(test_support::WaitUntil([] {
            CHelpViewer* viewer = CHelpViewer::Instance();
            return viewer && viewer->isVisible() && viewer->GetBrowser()->HasView() && !viewer->GetBrowser()->IsNavigating()
                   && viewer->GetBrowser()->GetDocumentTitle() == CString(u"Duty rota report settings - Halvorn Help")
                   && QApplication::activeWindow() == viewer;
        }, QStringLiteral("the help window active on the page of Report Settings")));

        ASSERT_TRUE(test_support::TypeOnScreen(QStringLiteral("alt+F4")));
        ASSERT_TRUE(test_support::WaitUntil([] { return CHelpViewer::Instance() == nullptr || !CHelpViewer::Instance()->isVisible(); },
                                            QStringLiteral("the help window closed by the window manager")));
        EXPECT_TRUE(test_support::WaitUntil([settings] { return QApplication::activeWindow() == settings; },
                                            QStringLiteral("Report Settings active again after its help closed")))
            << "active: " << ActiveWindowName().toStdString();

        ASSERT_TRUE(test_support::TypeOnScreen(QStringLiteral("Escape")));
        EXPECT_TRUE(test_support::WaitUntil([&editor, settings] { return !settings->isVisible() || !editor.isVisible(); },
                                            QStringLiteral("Escape closing a window")));
        EXPECT_FALSE(settings->isVisible()) << "Escape left Report Settings open";
        EXPECT_TRUE(editor.isVisible()) << "Escape closed the editor too";
        EXPECT_EQ(QApplication::activeModalWidget(), &editor);
    });
}


// The help closed by the window manager opens again on the next F1, with its page: F1 in the
// midweek editor's Script Builder, Alt+F4 on the help, F1 in the Script Builder again (no click in
// between: closing the help gave it the keyboard back), and so on; then F1 in the editor.
TEST_F(WindowManagerHelpFromModelessWindowTest, HelpClosedByTheWindowManagerOpensAgainOnF1)
{
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [](CChristianLifeMinistryEditorDlg& editor) {
        QAction* open = nullptr;
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (!action->menu() && action->text().remove(u'&').section(u'\t', 0, 0) == QStringLiteral("Script Builder"))
                open = action;
        ASSERT_NE(open, nullptr) << "Options > Script Builder";
        open->trigger();
        QWidget* builder = editor.GetScriptBuilder();
        ASSERT_NE(builder, nullptr);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round == 0 ? "the first help" : "the help after the window manager closed it");
            // The user clicks the new Script Builder's title bar; closing the help gives it the keyboard back.
            if (round == 0) {
                ASSERT_TRUE(test_support::WaitUntil([builder] { return builder->isVisible() && builder->windowHandle()->isExposed(); },
                                                    QStringLiteral("the Script Builder on the screen")));
                const QRect frame = builder->frameGeometry();
                ASSERT_TRUE(test_support::ClickOnScreen(QPoint(frame.center().x(), (frame.top() + builder->geometry().top()) / 2)));
            }
            ASSERT_TRUE(test_support::WaitUntil([builder] { return builder->isVisible() && QApplication::activeWindow() == builder; },
                                                QStringLiteral("the Script Builder active")))
                << "visible " << builder->isVisible() << ", active: " << ActiveWindowName().toStdString();
            ASSERT_TRUE(test_support::TypeOnScreen(QStringLiteral("F1")));
            ASSERT_TRUE(test_support::WaitUntil([] {
                CHelpViewer* viewer = CHelpViewer::Instance();
                return viewer && viewer->isVisible() && viewer->GetBrowser()->HasView() && !viewer->GetBrowser()->IsNavigating()
                       && viewer->GetBrowser()->GetDocumentTitle() == CString(u"Script builder - Halvorn Help")
                       && QApplication::activeWindow() == viewer;
            }, QStringLiteral("the help window active on the page of the Script Builder")))
                << "help: " << (CHelpViewer::Instance() ? CHelpViewer::Instance()->windowTitle().toStdString() : std::string("none"))
                << ", active: " << ActiveWindowName().toStdString();
            CHelpViewer* viewer = CHelpViewer::Instance();
            EXPECT_TRUE(test_support::WaitUntil([viewer] { return ScreenShowsLightPage(viewer, viewer->GetBrowser()->geometry()); },
                                                QStringLiteral("the help page on the screen")));
            ASSERT_TRUE(test_support::TypeOnScreen(QStringLiteral("alt+F4")));
            ASSERT_TRUE(test_support::WaitUntil([] { return CHelpViewer::Instance() == nullptr || !CHelpViewer::Instance()->isVisible(); },
                                                QStringLiteral("the help window closed by the window manager")));
        }
        EXPECT_TRUE(builder->isVisible()) << "Alt+F4 closed the Script Builder";
        EXPECT_EQ(QApplication::activeModalWidget(), &editor);

        // And in the editor itself, after the help of its Script Builder was closed.
        // On the editor's title bar where the Script Builder, which stays above it, does not stand.
        const QRect frame = editor.frameGeometry();
        const int titleY = (frame.top() + editor.geometry().top()) / 2;
        QPoint title;
        for (int x = frame.left() + 40; x < frame.right() - 150 && title.isNull(); x += 20)
            if (!builder->frameGeometry().contains(QPoint(x, titleY)))
                title = QPoint(x, titleY);
        ASSERT_FALSE(title.isNull()) << "the Script Builder covers the editor's whole title bar";
        ASSERT_TRUE(test_support::ClickOnScreen(title));
        ASSERT_TRUE(test_support::WaitUntil([&editor] { return QApplication::activeWindow() == &editor; },
                                            QStringLiteral("the editor active")))
            << "active: " << ActiveWindowName().toStdString();
        ASSERT_TRUE(test_support::TypeOnScreen(QStringLiteral("F1")));
        EXPECT_TRUE(test_support::WaitUntil([] {
            CHelpViewer* viewer = CHelpViewer::Instance();
            return viewer && viewer->isVisible() && viewer->GetBrowser()->HasView() && !viewer->GetBrowser()->IsNavigating()
                   && viewer->GetBrowser()->GetDocumentTitle() == CString(u"Meeting editor - Halvorn Help");
        }, QStringLiteral("the help window on the page of the editor")));
    });
}

}  // namespace
