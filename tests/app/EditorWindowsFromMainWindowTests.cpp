// The editors' own windows as a user meets them from the main window: where the file dialogs start,
// the assignment history window beside the midweek editor and its close box, the question before a
// special event empties a week, and the weekend editor's theme list without a titles file.
#include "app/AppShell.h"
#include "app/HalvornDlg.h"
#include "databases/SpecialEventDlg.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/reports/core/PreviewTabs.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "ui/FeatureWindows.h"
#include "ui/MessageRouting.h"
#include "ui/MyComboBox.h"
#include "ui/MyMonthCalCtrl.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendMeetingDlg.h"

#include <gtest/gtest.h>
#include "support/Waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QProcess>

#include <functional>
#include <memory>

namespace editor_windows_from_main_test {

constexpr UINT kWeekendMeetingCommand = 35014;
constexpr UINT kRotaSave = 57603;

class EditorWindowsFromMainWindow : public ::testing::Test
{
protected:
    EditorWindowsFromMainWindow()
    {
        const QString data = GetAppDataFolder().ToQString();
        QDir().mkpath(data);
        for (const char* name : {"Reminders.XML", "AssignHistory.XML", "ForeignAssignHistory.XML"})
            QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/") + QLatin1String(name), data + QLatin1String(name));
        // The user's documents folder, as the desktop names it; never the folder the tests run in.
        m_documents = m_env.Root() + QStringLiteral("/My Documents");
        QDir().mkpath(m_documents);
        QFile dirs(m_env.Root() + QStringLiteral("/config/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(m_documents) + "\"\n");
        dirs.close();
        InstallFeatureWindows();
        m_previewBrowser = std::exchange(CChristianLifeMinistryEditorDlg::s_bPreviewBrowser, false);
    }
    ~EditorWindowsFromMainWindow() override
    {
        m_main.reset();
        CHalvornDlg::SetEditorRunner(nullptr);
        CHalvornDlg::SetRotaEditorRunner(nullptr);
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
        SetCalendarOptionsWindow(nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = m_previewBrowser;
    }

    // The main window over two weeks of this month.
    CHalvornDlg& OpenMainWindow()
    {
        m_main = std::make_unique<CHalvornDlg>();
        m_main->Create(nullptr);
        const COleDateTime now = COleDateTime::GetCurrentTime();
        const COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
        EXPECT_TRUE(m_main->GetCalendar()->SetSelRange(first, first + COleDateTimeSpan(13, 0, 0, 0)));
        m_main->OnRangeChanged();
        return *m_main;
    }

    // Runs drive in the editor that the main window's Create opens, shown on the screen.
    template <typename Editor>
    static std::function<INT_PTR(Editor&)> Driving(bool& ran, const std::function<void(Editor&)>& drive)
    {
        return [&ran, drive](Editor& editor) -> INT_PTR {
            editor.Create();
            editor.show();
            Pump();
            ran = true;
            drive(editor);
            editor.DestroyWindow();
            return IDCANCEL;
        };
    }
    void InMidweekEditor(const std::function<void(CChristianLifeMinistryEditorDlg&)>& drive)
    {
        bool ran = false;
        CHalvornDlg::SetEditorRunner(Driving(ran, drive));
        OpenMainWindow().OnCreateMeetingSchedule();
        EXPECT_TRUE(ran) << "no midweek editor came up";
    }
    void InRotaEditor(const std::function<void(CCreateReportDlg&)>& drive)
    {
        bool ran = false;
        CHalvornDlg::SetRotaEditorRunner(Driving(ran, drive));
        OpenMainWindow().OnCreateAssignmentsSchedule();
        EXPECT_TRUE(ran) << "no duty rota editor came up";
    }

    static void Pump()
    {
        for (int n = 0; n < 3; ++n) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The file dialog the command opens: the folder it offers; it is then answered with the file
    // (a full path), or cancelled when file is empty.
    static QString FolderOfferedBy(const std::function<void()>& command, const QString& file = QString())
    {
        QString offered = QStringLiteral("(no file dialog)");
        WhenModalShownMatching([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                               [&offered, file](QWidget* w) {
                                   auto* dialog = static_cast<QFileDialog*>(w);
                                   offered = QDir::cleanPath(dialog->directory().absolutePath());
                                   if (file.isEmpty()) {
                                       dialog->reject();
                                       return;
                                   }
                                   // selectFile leaves the name box alone while that box has the focus (as it
                                   // would a user's typing), which it has once the dialog is up: the name is
                                   // typed into the box then.
                                   const QFileInfo target(file);
                                   dialog->setDirectory(target.absolutePath());
                                   dialog->selectFile(target.fileName());
                                   auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                   if (name && name->text() != target.fileName())
                                       name->setText(target.fileName());
                                   EXPECT_EQ(dialog->selectedFiles().value(0), file) << "the file dialog takes the file";
                                   QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                               });
        command();
        Pump();
        return offered;
    }

    static QAction* FindCommand(QWidget& window, UINT id)
    {
        for (QAction* action : window.findChildren<QAction*>())
            if (GetCommandId(action) == id)
                return action;
        return nullptr;
    }

    ServicesTestEnvironment m_env{QStringLiteral(HALVORN_SOURCE_DIR "/resources")};
    ScriptedMessageBoxes m_boxes;
    QString m_documents;
    bool m_previewBrowser = true;
    std::unique_ptr<CHalvornDlg> m_main;
};

// Each kind of file starts in the documents folder until the user has chosen a folder for it; that
// folder is offered next time, also in a new window; another kind, or a cancelled dialog, keeps its own.
TEST_F(EditorWindowsFromMainWindow, FileDialogsOfferTheFolderLastUsedForTheirKindElseTheDocuments)
{
    const QString rotas = m_env.Root() + QStringLiteral("/Rotas");
    const QString schedules = m_env.Root() + QStringLiteral("/Schedules");
    QDir().mkpath(rotas);
    QDir().mkpath(schedules);
    ASSERT_NE(QDir::currentPath(), m_documents);

    InRotaEditor([&](CCreateReportDlg& editor) {
        EXPECT_EQ(FolderOfferedBy([&] { editor.OnCommand(kRotaSave); }, rotas + QStringLiteral("/June.TMBL")), m_documents);
        EXPECT_TRUE(QFile::exists(rotas + QStringLiteral("/June.TMBL")));
    });
    InRotaEditor([&](CCreateReportDlg& editor) {
        EXPECT_EQ(FolderOfferedBy([&] { editor.OnCommand(kRotaSave); }), rotas) << "a new rota's Save";
    });
    InMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
        EXPECT_EQ(FolderOfferedBy([&] { editor.OnCommand(ID_MWB_EXPORT_PDF); }), m_documents) << "Export > PDF";
        EXPECT_EQ(FolderOfferedBy([&] { editor.OnCommand(ID_MWE_SAVE_AS); }), m_documents) << "Save As, cancelled";
        EXPECT_EQ(FolderOfferedBy([&] { editor.OnCommand(ID_MWE_SAVE); }, schedules + QStringLiteral("/June.MWB")), m_documents);
        EXPECT_TRUE(QFile::exists(schedules + QStringLiteral("/June.MWB")));
    });
    InMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
        EXPECT_EQ(FolderOfferedBy([&] { editor.OnCommand(ID_MWE_SAVE); }), schedules) << "a new schedule's Save";
        EXPECT_EQ(FolderOfferedBy([&] { editor.OnCommand(ID_MWB_EXPORT_PDF); }), m_documents) << "PDF is a kind of its own";
    });
}

// The first time the window stands beside the editor where the screen has room; the close box
// does what View > Assignment History does, and the window comes back where the user left it.
TEST_F(EditorWindowsFromMainWindow, AssignmentHistoryOpensBesideTheEditorAndItsCloseBoxClosesItForNextTime)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint leftAt;
    InMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
        CAssignHistoryDlg* history = editor.GetAssignmentHistoryPane();
        ASSERT_NE(history, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([history] { return history->isVisible(); }, test_support::kWaitLimitMs)) << "the history window never showed";
        const QRect editorFrame = editor.frameGeometry();
        const QRect frame = history->frameGeometry();
        EXPECT_TRUE(work.contains(frame)) << "off the screen";
        // It covers no more of the editor than the screen's free side makes it.
        const int freeSide = std::max(work.right() - editorFrame.right(), editorFrame.left() - work.left());
        EXPECT_LE(editorFrame.intersected(frame).width(), std::max(0, frame.width() - freeSide));
        EXPECT_FALSE(frame.contains(editorFrame.center())) << "over the middle of the editor";
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir::temp().filePath(QStringLiteral("history-beside-editor.png")));

        QAction* toggle = FindCommand(editor, ID_ASSIGNMENT_HISTORY_TOGGLE);
        ASSERT_NE(toggle, nullptr);
        leftAt = work.topLeft() + QPoint(30, 40);
        history->move(leftAt);
        QPointer<CAssignHistoryDlg> guard(history);
        EXPECT_TRUE(history->close() || !history->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, test_support::kWaitLimitMs)) << "the close box left the window";
        EXPECT_EQ(editor.GetAssignmentHistoryPane(), nullptr);
        EXPECT_EQ(TheApp().GetProfileInt(u"Options", u"SM_ShowAssignHist", 1), 0);
        editor.UpdateMenuCheckStates(false);
        EXPECT_FALSE(toggle->isChecked());
    });
    InMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
        EXPECT_EQ(editor.GetAssignmentHistoryPane(), nullptr) << "closed stays closed";
        editor.OnCommand(ID_ASSIGNMENT_HISTORY_TOGGLE);
        Pump();
        CAssignHistoryDlg* history = editor.GetAssignmentHistoryPane();
        ASSERT_NE(history, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([history] { return history->isVisible(); }, test_support::kWaitLimitMs));
        EXPECT_EQ(history->frameGeometry().topLeft(), leftAt);
    });
}

// "Include as special event" empties the week: with names in it the user is asked first, and
// Cancel leaves the week and the events as they were.
TEST_F(EditorWindowsFromMainWindow, SpecialEventAsksBeforeItEmptiesAWeekWithNames)
{
    InMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
        const auto setEvent = [&editor] {
            WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CSpecialEventDlg*>(w) != nullptr; },
                                   [](QWidget* w) {
                                       auto* dlg = dynamic_cast<CSpecialEventDlg*>(w);
                                       dlg->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Assembly"));
                                       dlg->GetDlgItemAs<QRadioButton>(IDC_SE_MWB_SPECIAL)->click();
                                       dlg->OnCommand(IDOK);
                                   });
            editor.OnCommand(ID_MWE_SET_SPECIAL_EVENT);
            Pump();
        };
        const CString question = LoadText(4066);

        // An empty week: nothing to lose, nothing asked.
        editor.SelectWeek(1);
        m_boxes.asked.clear();
        setEvent();
        EXPECT_TRUE(m_boxes.asked.isEmpty()) << m_boxes.asked.join(u'\n').toStdString();
        EXPECT_TRUE(editor.GetSchedule().GetWeek(1)->SpecialEvent);
        const size_t events = TheApp().m_mapSpecialEvents.size();

        editor.SelectWeek(0);
        editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN)->setEditText(QStringLiteral("Adam Brown"));
        m_boxes.asked.clear();
        m_boxes.answers = {IDCANCEL};
        setEvent();
        ASSERT_EQ(m_boxes.asked, QStringList{question.ToQString()});
        const CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(0);
        EXPECT_FALSE(week->SpecialEvent);
        EXPECT_EQ(week->GetChairman(), CString(u"Adam Brown"));
        EXPECT_EQ(editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN)->currentText(), QStringLiteral("Adam Brown"));
        EXPECT_EQ(TheApp().m_mapSpecialEvents.size(), events);

        m_boxes.asked.clear();
        m_boxes.answers = {IDOK};
        setEvent();
        EXPECT_EQ(m_boxes.asked, QStringList{question.ToQString()});
        EXPECT_TRUE(week->SpecialEvent);
        EXPECT_TRUE(week->GetChairman().IsEmpty());
        EXPECT_EQ(TheApp().m_mapSpecialEvents.size(), events + 1);
    });
}

// Without a titles file the weekend editor's theme list says so, naming the file and the folder.
TEST_F(EditorWindowsFromMainWindow, WeekendThemeListSaysWhichTitlesFileToInstallWhere)
{
    InMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
        bool shown = false;
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr; },
                               [&shown](QWidget* w) {
                                   auto* dlg = dynamic_cast<CWeekendMeetingDlg*>(w);
                                   shown = true;
                                   auto* themes = dlg->GetDlgItemAs<QComboBox>(IDC_WME_THEME);
                                   ASSERT_NE(themes, nullptr);
                                   EXPECT_EQ(themes->count(), 0);
                                   const QString tip = HoverToolTip(themes);
                                   EXPECT_TRUE(tip.contains(QStringLiteral("\"HLVN_PublicTalks_ENG.xml\""))) << tip.toStdString();
                                   const QString folder = QDir::toNativeSeparators(GetAppDataFolder().ToQString() + QStringLiteral("Public Talk Titles/"));
                                   EXPECT_TRUE(tip.contains(folder)) << tip.toStdString();
                                   ASSERT_NE(themes->lineEdit(), nullptr);
                                   EXPECT_EQ(themes->lineEdit()->placeholderText(), QStringLiteral("No talk titles installed"));
                                   GrabImage(dlg).save(QDir::temp().filePath(QStringLiteral("weekend-editor-no-titles.png")));
                                   dlg->OnCommand(IDCANCEL);
                               });
        editor.OnCommand(kWeekendMeetingCommand);
        Pump();
        EXPECT_TRUE(shown) << "no weekend editor came up";
    });
}

// True when the screen has this size. Otherwise, offscreen, the test runs again in a process of its
// own whose screen has it, and its outcome is checked here (false: the test is done); on another
// platform it is skipped (false).
::testing::AssertionResult RanOnScreenOfSize(const QSize& size, bool& here)
{
    here = false;
    if (QGuiApplication::primaryScreen() != nullptr && QGuiApplication::primaryScreen()->size() == size) {
        here = true;
        return ::testing::AssertionSuccess();
    }
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return ::testing::AssertionSuccess();
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "cannot write the screen's settings";
    config.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                     .arg(size.width())
                     .arg(size.height())
                     .toUtf8());
    config.close();
    const ::testing::TestInfo* test = test_support::CurrentTest();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                            QString::fromLatin1(test->name()))});
    const bool ended = test_support::WaitUntil([&child] { return child.state() == QProcess::NotRunning; },
                                               QStringLiteral("the test on the smaller screen"));
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!ended) {
        child.kill();
        child.waitForFinished();
        return ::testing::AssertionFailure() << output.toStdString();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || !output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return ::testing::AssertionFailure() << "on a screen of " << size.width() << " x " << size.height() << ":\n"
                                             << output.toStdString();
    return ::testing::AssertionSuccess();
}

// On a screen below 1024 x 768 the editor asks whether to close; Yes closes it before anything of
// it is built or shown: the main window goes on, and no editor or history window ever appears.
TEST_F(EditorWindowsFromMainWindow, SmallScreenYesClosesTheEditorUnbuilt)
{
    bool here = false;
    ASSERT_TRUE(RanOnScreenOfSize(QSize(1000, 700), here));
    if (!here)
        return;
    QStringList asked;
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&asked](const QString& text, UINT type, UINT) {
        asked << text;
        return text.startsWith(QStringLiteral("Your screen resolution")) ? IDYES : AfxDefaultMessageBoxAnswer(type);
    });
    // An editor that shows would wait for the user: the watch notes it and closes it.
    QStringList shown;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && (dynamic_cast<CChristianLifeMinistryEditorDlg*>(top) != nullptr
                                     || dynamic_cast<CAssignHistoryDlg*>(top) != nullptr)) {
                shown << QString::fromLatin1(top->metaObject()->className());
                top->hide();
                if (auto* editor = dynamic_cast<CChristianLifeMinistryEditorDlg*>(top))
                    editor->EndDialog(IDABORT);
            }
        }
    });
    watch.start();
    OpenMainWindow().OnCreateMeetingSchedule();
    Pump();
    watch.stop();
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Your screen resolution is set to 1000 x 700 pixels.\nThe minimum "
                                                "requirement is 1024 x 768.\n\n\tClose the editor?")});
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
    EXPECT_TRUE(m_main->isEnabled());
}

}  // namespace editor_windows_from_main_test
