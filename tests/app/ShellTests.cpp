// The program's start-up as the user meets it: the splash, the main window, the fatal start-up
// messages, and a second instance (a real second process) handing its file over.
#include "app/AppShell.h"
#include "app/HalvornShell.h"
#include "app/SplashDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/SingleInstance.h"
#include "services/AppMessages.h"
#include "services/DataFolders.h"
#include "services/DefaultFiles.h"
#include "services/Help.h"
#include "services/ProcessRunner.h"
#include "services/ServicesTestSupport.h"
#include "tests/app/StartupHandlersTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "tests/ui/TextFitCheck.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/LogDlg.h"
#include "ui/MyScintillaCtrl.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QUrl>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <csignal>
#include <memory>
#include <thread>

namespace {

// Answers every modal dialog that opens, keeping the texts it showed.
class DialogAnswerer
{
public:
    DialogAnswerer()
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog) {
                return;
            }
            QString text;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                text += label->text() + u'\n';
            }
            texts << text;
            dialog->done(1);
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// The installed data with every default file (the shipped ones where they exist).
void FillInstalledFolder(const QString& folder)
{
    for (const CString& name : GetDefaultFileNames()) {
        const QString target = folder + u'/' + name.ToQString();
        QDir().mkpath(QFileInfo(target).absolutePath());
        for (const char* sub : {"/resources/data/", "/resources/styles/"}) {
            const QString shipped = QStringLiteral(HALVORN_SOURCE_DIR) + QString::fromLatin1(sub) + name.ToQString();
            if (QFile::exists(shipped)) {
                QFile::copy(shipped, target);
                break;
            }
        }
        if (!QFile::exists(target)) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("/* stand-in */\n");
        }
    }
}

struct ShellRun
{
    std::unique_ptr<ServicesTestEnvironment> env = std::make_unique<ServicesTestEnvironment>();
    std::unique_ptr<CHalvornShell> shell;

    ShellRun(int splashMs = 0)
    {
        FillInstalledFolder(env->Root() + QStringLiteral("/installed"));
        ShellOptions options;
        options.splashMinimumMs = splashMs;
        shell = std::make_unique<CHalvornShell>(env->App(), options);
    }
    ~ShellRun() { shell->ExitInstance(); }
};

}  // namespace

class ShellTest : public StartupHandlersTest
{
};

namespace {

// Whether Qt WebEngine's library is mapped into this process (false where that cannot be told).
bool BrowserEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

}  // namespace

TEST_F(ShellTest, FreshProfileReachesTheMainWindowAfterTheSplash)
{
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    auto run = std::make_unique<ShellRun>(400);
    // Another test of this process may have shown a report already.
    const bool engineBefore = BrowserEngineLoaded();
    ASSERT_EQ(run->shell->Start(), CHalvornShell::Outcome::Running);
    QWidget* window = run->shell->GetMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Halvorn"));
    EXPECT_EQ(run->shell->GetSplash(), nullptr);
    EXPECT_GE(run->shell->GetSplashShownMs(), 400);
    EXPECT_TRUE(run->env->App().m_pToolsLibrary != nullptr);
    EXPECT_TRUE(QFile::exists(GetAppDataFolder().ToQString() + QStringLiteral("Images/copy_paste.png")));
    EXPECT_TRUE(run->env->App().m_pSingleInstance && run->env->App().m_pSingleInstance->IsLocked());
    // The browser engine (some 80 MB with what it sets up) waits for the first report.
    EXPECT_TRUE(engineBefore || !BrowserEngineLoaded());
    // The polite close request from outside ends the window as its close box would.
    ::raise(SIGTERM);
    QDeadlineTimer deadline(3000);
    while (window->isVisible() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(window->isVisible());

    // With the shell gone nothing answers a close request: SIGTERM is handled as before it came,
    // so a hung test binary can still be ended from outside.
    run.reset();
    struct sigaction after = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The test option for timing the start from outside: no splash minimum, and the program ends once
// its main window has been painted, saying when.
TEST_F(ShellTest, StartupTestOptionEndsOnceTheMainWindowIsShown)
{
    QProcess program;
    program.start(QStringLiteral(HALVORN_PROGRAM), {QStringLiteral("--startup-test")});
    ASSERT_TRUE(program.waitForStarted(test_support::kWaitLimitMs));
    QDeadlineTimer deadline(20000);
    while (program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray said = program.readAllStandardError();
    EXPECT_TRUE(said.contains("startup-test: main window shown after ")) << said.constData();
    EXPECT_FALSE(said.contains("midweek editor")) << said.constData();
}

// A timed start never waits for an answer: the offscreen screen (800 x 600) makes the midweek
// editor ask whether to go on on so small a screen, and the run ends there, saying so.
TEST_F(ShellTest, StartupTestEndsAtAQuestionInsteadOfWaitingForAnAnswer)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HALVORN_PROGRAM), {QStringLiteral("--startup-test=midweek")});
    ASSERT_TRUE(program.waitForStarted(test_support::kWaitLimitMs));
    QDeadlineTimer deadline(30000);
    while (program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
        FAIL() << "the program waited for an answer: " << program.readAllStandardError().constData();
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    const QByteArray said = program.readAllStandardError();
    EXPECT_TRUE(said.contains("startup-test: main window shown after ")) << said.constData();
    EXPECT_TRUE(said.contains("a window waits for an answer: ")) << said.constData();
    EXPECT_TRUE(said.contains("800")) << "the question's own text: " << said.constData();
    EXPECT_FALSE(said.contains("midweek editor shown")) << said.constData();
}

TEST_F(ShellTest, FatalStartUpsNameWhatFailed)
{
    struct Case
    {
        const char* what;
        std::function<void(ShellRun&)> damage;
        QString expected;
    };
    const Case cases[] = {
        {"missing installed file",
         [](ShellRun& run) { QFile::remove(run.env->Root() + QStringLiteral("/installed/Reminders.XML")); },
         QStringLiteral("/installed/Reminders.XML")},
        // (A file where the folder must go fails for every user, root included.)
        {"data folder that cannot be made",
         [](ShellRun& run) {
             QDir(run.env->DataHome()).removeRecursively();
             QFile blocker(run.env->DataHome());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         QStringLiteral("Creating Working Data Folder")},
    };
    for (const Case& c : cases) {
        ShellRun run;
        c.damage(run);
        DialogAnswerer answerer;
        EXPECT_EQ(run.shell->Start(), CHalvornShell::Outcome::Failed) << c.what;
        EXPECT_EQ(run.shell->GetMainWindow(), nullptr) << c.what;
        ASSERT_EQ(answerer.texts.size(), 1) << c.what;
        EXPECT_TRUE(answerer.texts[0].contains(c.expected)) << c.what << ": " << answerer.texts[0].toStdString();
        EXPECT_EQ(run.shell->ExitInstance(), 1);
        EXPECT_EQ(run.shell->GetSplash(), nullptr);
    }
}

// A damaged database does not stop the program: start-up names the file and what is wrong with it,
// the program runs (so that a backup can be restored), and the file is left byte for byte as it was.
TEST_F(ShellTest, DamagedDatabasesAreNamedAndKeptAndTheProgramRuns)
{
    struct Case
    {
        const char* file;
        QByteArray text;
        const char* why;
    };
    const Case cases[] = {
        {"HLVN_PublisherDatabase.XML", "<PublisherDatabase><Publisher", "an element breaks off"},
        {"HLVN_CongregationDatabase.XML", "<CongregationDatabase><Congregation></CongregationDatabase>",
         "an element is not closed"},
        {"HLVN_SpecialEventsDatabase.xml", "", "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ShellRun run;
        const QString path = GetAppDataFolder().ToQString() + QString::fromLatin1(c.file);
        QDir().mkpath(GetAppDataFolder().ToQString());
        ServicesTestEnvironment::WriteBytes(path, c.text);
        {
            DialogAnswerer answerer;
            ASSERT_EQ(run.shell->Start(), CHalvornShell::Outcome::Running);
            const QString said = answerer.texts.join(u'\n');
            EXPECT_TRUE(said.contains(path)) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromLatin1(c.why))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("0x8007"))) << said.toStdString();
            ASSERT_NE(run.shell->GetMainWindow(), nullptr);
            run.shell->GetMainWindow()->close();
            QCoreApplication::processEvents();
        }
        run.shell->ExitInstance();
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), c.text);
        EXPECT_EQ(QDir(GetAppDataFolder().ToQString()).entryList({QStringLiteral("HLVN_*.*-*")}, QDir::Files),
                  QStringList()) << "nothing is set aside";
    }
}

// A publisher database of an old release: start-up asks once how to split the old student
// assignment, in a question read whole, and then moves every setting the old release kept in the
// profile, so that the file ends as the current version.
TEST_F(ShellTest, AnOldPublisherDatabaseIsAskedAboutWholeAndUpgradedFully)
{
    ShellRun run;
    const QString path = GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML");
    QDir().mkpath(GetAppDataFolder().ToQString());
    ServicesTestEnvironment::WriteBytes(path, "<PublisherDatabase Version=\"2\"><Publisher Name=\"Al\" Assignments=\"1152\">"
                                              "<Entry Bit=\"1024\" Number=\"1\"/><Entry Bit=\"1024\" Number=\"2\"/>"
                                              "</Publisher></PublisherDatabase>");
    CHalvornApp& app = run.env->App();
    app.WriteProfileInt(u"", u"NumCustomAssignments", 3);
    app.WriteProfileString(u"Brothers Custom1", u"Description", u"*** DELETED ***");
    app.WriteProfileInt(u"AnnounceSheet", u"NumChairman", 1);
    app.WriteProfileString(u"AnnounceSheet", u"Chairman0", u"Al");

    int questions = 0;
    QStringList cut;
    bool insideTheScreen = false;
    WhenModalShownMatching([](QWidget* window) { return window->findChild<QRadioButton*>(QStringLiteral("TaskDialogRadio_7023")) != nullptr; },
                           [&](QWidget* window) {
                               ++questions;
                               QCoreApplication::processEvents();
                               cut = FindCutTexts(window);
                               window->grab().save(QStringLiteral("/tmp/halvorn-publisher-upgrade.png"));
                               insideTheScreen = window->width() <= window->screen()->availableGeometry().width();
                               window->findChild<QRadioButton*>(QStringLiteral("TaskDialogRadio_7023"))->click();
                               window->findChild<QPushButton*>(QStringLiteral("TaskDialogButton_%1").arg(IDOK))->click();
                           },
                           20000);
    ASSERT_EQ(run.shell->Start(), CHalvornShell::Outcome::Running);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(insideTheScreen);
    ASSERT_NE(run.shell->GetMainWindow(), nullptr);
    run.shell->GetMainWindow()->close();
    QCoreApplication::processEvents();
    run.shell->ExitInstance();

    ToolsLib::CToolsLibrary saved;
    ASSERT_EQ(saved.OpenPublisherDatabase(CString(path)), S_OK);
    int version = 0;
    saved.GetPublisherDatabaseVersion(&version);
    EXPECT_EQ(version, 5);
    ToolsLib::PublisherPtr al;
    bool found = false;
    saved.FindPublisher(CString(u"Al"), al, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(al->GetAssignmentMask() & ToolsLib::kAssignStudentParts, ToolsLib::kAssignStudentParts) << "split as chosen";
    EXPECT_FALSE(al->HasAssignment(ToolsLib::kAssignNumbered, 1)) << "the deleted custom type";
    EXPECT_TRUE(al->HasAssignment(ToolsLib::kAssignNumbered, 2));
    EXPECT_NE(al->GetAssignmentMask() & 0x800000u, 0u) << "the remembered chairman";
}

// What start-up leaves behind besides the window: the labels file of the report templates, and Help
// of every window, which opens the help or says that there is none.
TEST_F(ShellTest, StartUpWritesTheLabelsFileAndHelpAnswers)
{
    ShellRun run;
    ASSERT_EQ(run.shell->Start(), CHalvornShell::Outcome::Running);
    const QString labels = GetAppDataFolder().ToQString() + QStringLiteral("LabelsInfo.XML");
    ASSERT_TRUE(QFile::exists(labels));
    QFile labelsFile(labels);
    ASSERT_TRUE(labelsFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(labelsFile.readAll().contains("<Labels")) << "the root the templates read";

    auto* window = qobject_cast<DarkModeTools::CDarkModeDialogEx*>(run.shell->GetMainWindow());
    ASSERT_NE(window, nullptr);
    ScriptedMessageBoxes boxes;
    QStringList opened;
    ProcessRunnerUi ui;
    ui.openWithDesktop = [&opened](const CString& target) {
        opened << target.ToQString();
        return true;
    };
    SetProcessRunnerUi(ui);
    window->OnCommand(IDHELP);
    EXPECT_EQ(boxes.asked, QStringList{LoadText(46701).ToQString()});
    EXPECT_TRUE(opened.isEmpty());

    // With the help installed with the program, Help shows its contents page in the help window.
    QList<QUrl> viewed;
    SetHelpPageViewer([&viewed](const QUrl& page) { viewed << page; });
    const QString installed = GetCommonAppDataFolder().ToQString() + QStringLiteral("help/");
    QDir().mkpath(installed);
    const QString built = QStringLiteral(HALVORN_BINARY_DIR "/share/halvorn/help/");
    for (const QString& name : QDir(built).entryList(QDir::Files))
        QFile::copy(built + name, installed + name);
    window->OnCommand(IDHELP);
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed[0].toLocalFile(), installed + QStringLiteral("hlvn.htm"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(boxes.asked.size(), 1);
    SetHelpPageViewer(nullptr);
    SetProcessRunnerUi({});
}

// Start-up hands the library the talk files of the talk language: the user's own titles file.
TEST_F(ShellTest, StartUpOpensTheTalkFiles)
{
    ShellRun run;
    const QString titles = GetAppDataFolder().ToQString() + QStringLiteral("Public Talk Titles/HLVN_PublicTalks_ENG.xml");
    QDir().mkpath(QFileInfo(titles).absolutePath());
    ServicesTestEnvironment::WriteBytes(titles, "<PublicTalkTitles><eng/></PublicTalkTitles>");
    ASSERT_EQ(run.shell->Start(), CHalvornShell::Outcome::Running);
    const auto* library = dynamic_cast<const ToolsLib::CToolsLibrary*>(run.env->App().m_pToolsLibrary.get());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->GetPublicTalkTitlesPath().ToQString(), titles);
    EXPECT_EQ(library->GetPublicTalkLanguage(), CString(u"eng"));
}

// A program's log and a component's error text are shown in the log viewer, with the error icon.
TEST_F(ShellTest, LogsOpenInTheLogViewer)
{
    ServicesTestEnvironment env;
    InstallShellUi();
    const QString path = env.Root() + QStringLiteral("/tools.log");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "line one\nthe sync failed: 401\n"));
    QStringList shown;
    const auto look = [&shown](QWidget* window) {
        auto* viewer = qobject_cast<CLogDlg*>(window);
        shown << (viewer && viewer->GetEditor() && viewer->m_bErrorIcon
                      ? QString::fromUtf8(viewer->GetEditor()->GetText()) : QStringLiteral("<not the log viewer>"));
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    };
    QWidget parent;
    WhenModalShown(look);
    ShowLogFile(&parent, CString(path));
    WhenModalShown(look);
    ShowLogText(&parent, CString(u"The mail server refused the login."));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("the sync failed: 401"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("refused the login"))) << shown[1].toStdString();
}

TEST_F(ShellTest, SplashShowsPictureAndVersion)
{
    CSplashDlg splash;
    splash.ShowSplash();
    EXPECT_TRUE(splash.HasPicture());
    EXPECT_EQ(splash.GetVersionText(), QStringLiteral("Version: 25.4.3"));
    splash.grab().save(QStringLiteral("/tmp/halvorn-splash.png"));
    splash.LoadPicture(QStringLiteral(":/no/such/picture.png"));
    EXPECT_FALSE(splash.HasPicture());
    EXPECT_FALSE(splash.GetFixedText().isEmpty());
}

// The splash stands where its template puts it; a window manager centres a splash given no place.
class WindowManagerSplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }
};

TEST_F(WindowManagerSplashTest, SplashStandsAtTheScreensTopLeftCorner)
{
    CSplashDlg splash;
    splash.ShowSplash();
    const QPoint corner = QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_TRUE(test_support::WaitUntil([&] { return splash.frameGeometry().topLeft() == corner; },
                                        QStringLiteral("the splash at the screen's corner")))
        << splash.frameGeometry().x() << "," << splash.frameGeometry().y();
}

TEST_F(ShellTest, SecondInstanceHandsItsFileOverAndEnds)
{
    // This test is the first instance; the real program is the second.
    ServicesTestEnvironment env;
    CSingleInstance first(CHalvornShell::InstanceName(), GetRegisteredMessageString(1).ToQString(),
                          CHalvornShell::InstanceLockFolder());
    ASSERT_TRUE(first.TryLock());
    ASSERT_TRUE(first.Listen());
    QStringList received;
    first.SetReceiver([&](const CString& path) {
        received << path.ToQString();
        return true;
    });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Schedule 2025.mwb"));
    QFile(file).open(QIODevice::WriteOnly);

    QProcess second;
    second.start(QStringLiteral(HALVORN_PROGRAM), {file});
    ASSERT_TRUE(second.waitForStarted(test_support::kWaitLimitMs));
    QDeadlineTimer deadline(20000);
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second instance did not end";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(received, QStringList{file});
}

TEST_F(ShellTest, ASecondStartNextToAnInstanceThatDoesNotAnswerSaysWhyAndEnds)
{
    ShellRun run;
    // A running process holds the lock but its socket is out of reach (hung, or flooded).
    CSingleInstance first(CHalvornShell::InstanceName(), GetRegisteredMessageString(1).ToQString(),
                          CHalvornShell::InstanceLockFolder());
    ASSERT_TRUE(first.TryLock());
    DialogAnswerer answerer;
    EXPECT_EQ(run.shell->Start(), CHalvornShell::Outcome::HandedOver);
    EXPECT_EQ(run.shell->GetMainWindow(), nullptr) << "a second copy must not work on the same data";
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].contains(QStringLiteral("does not answer"))) << answerer.texts[0].toStdString();
    EXPECT_TRUE(answerer.texts[0].contains(QString::number(QCoreApplication::applicationPid())));
}

TEST_F(ShellTest, AHandOverThatAsksAQuestionAnswersTheSenderFirst)
{
    ShellRun run;
    ASSERT_EQ(run.shell->Start(), CHalvornShell::Outcome::Running);
    QTemporaryDir dir;
    // A duty rota cannot be opened in this build: taking it shows a message.
    const QString file = dir.filePath(QStringLiteral("Rota.tmbl"));
    QFile(file).open(QIODevice::WriteOnly);
    std::atomic<bool> done{false};
    CSingleInstance::HandOverResult result{};
    // The message is closed only once the sender has its answer (or has given up waiting).
    QStringList shown;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && done) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                shown << label->text();
            dialog->done(1);
        }
    });
    closer.start();
    std::thread sender([&] {
        result = CSingleInstance::SendRecord(CHalvornShell::InstanceName(), HANDOVER_TAG, MakeHandOverRecord(CString(file)));
        done = true;
    });
    QDeadlineTimer deadline(10000);
    while ((!done || shown.isEmpty()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_EQ(result, CSingleInstance::HandOverResult::Taken);
    EXPECT_TRUE(shown.join(u'\n').contains(QStringLiteral("Rota.tmbl"))) << shown.join(u'\n').toStdString();
}

TEST_F(ShellTest, StaleLockOfACrashedInstanceDoesNotBlock)
{
    // A real instance takes the lock, then dies without cleaning up.
    QProcess crashed;
    crashed.start(QStringLiteral(HALVORN_PROGRAM), {});
    ASSERT_TRUE(crashed.waitForStarted(test_support::kWaitLimitMs));
    const QString name = CHalvornShell::InstanceName();
    const QString probe = GetRegisteredMessageString(1).ToQString();
    QDeadlineTimer deadline(20000);
    bool answering = false;
    while (!answering && !deadline.hasExpired() && crashed.state() == QProcess::Running) {
        answering = CSingleInstance::AskIsRunning(name, probe, 200);
        QThread::msleep(50);
    }
    ASSERT_TRUE(answering);
    crashed.kill();
    crashed.waitForFinished(5000);

    CSingleInstance next(name, probe, CHalvornShell::InstanceLockFolder());
    EXPECT_TRUE(next.TryLock());
    EXPECT_FALSE(CSingleInstance::AskIsRunning(name, probe, 100));
}

TEST_F(ShellTest, RestarterCommandLine)
{
    const CString program(u"/opt/Hal vorn/bin/Halvorn");
    EXPECT_EQ(GetRestarterPath(program), CString(u"/opt/Hal vorn/bin/Relvion"));
    EXPECT_EQ(MakeRestarterArguments(0, 4242, program),
              (QStringList{QStringLiteral("0"), QStringLiteral("4242"), QStringLiteral("/opt/Hal vorn/bin/Halvorn")}));
}

namespace {

// Refuses to close, counting the requests.
class StubbornWindow : public QWidget
{
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

// A SIGTERM nobody can take: the window is gone, or the request before was never read because the
// event loop is stuck. Either way the process ends as SIGTERM ends it.
void RaiseCloseRequestWithoutAnAnswer(bool windowGone)
{
    auto* window = new QWidget;
    window->show();
    InstallCloseRequestHandler(window);
    if (windowGone) {
        delete window;
        ::raise(SIGTERM);
    } else {
        ::raise(SIGTERM);
        ::raise(SIGTERM);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    std::_Exit(0);
}

}  // namespace

TEST(CloseRequest, EndsTheProcessWhenNoWindowCanAnswerIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RaiseCloseRequestWithoutAnAnswer(true), ::testing::KilledBySignal(SIGTERM), "") << "window gone";
    EXPECT_EXIT(RaiseCloseRequestWithoutAnAnswer(false), ::testing::KilledBySignal(SIGTERM), "") << "loop stuck";
}

TEST(CloseRequest, AWindowThatStaysTakesTheNextRequestPolitely)
{
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    StubbornWindow window;
    window.show();
    InstallCloseRequestHandler(&window);
    for (int request = 1; request <= 2; ++request) {
        ::raise(SIGTERM);
        QDeadlineTimer deadline(3000);
        while (window.closeRequests < request && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(window.closeRequests, request);
        EXPECT_TRUE(window.isVisible());
    }
    RemoveCloseRequestHandler(&window);
    struct sigaction after = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
