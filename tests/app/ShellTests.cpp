// The program's start-up as the user meets it: the splash, the main window, the fatal start-up
// messages, and a second instance (a real second process) handing its file over.
#include "app/AppShell.h"
#include "app/HalvornShell.h"
#include "app/SplashDlg.h"
#include "platform/os/SingleInstance.h"
#include "services/AppMessages.h"
#include "services/DefaultFiles.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>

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

namespace {

// Whether Qt WebEngine's library is mapped into this process (false where that cannot be told).
bool BrowserEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

}  // namespace

TEST(ShellTest, FreshProfileReachesTheMainWindowAfterTheSplash)
{
    ShellRun run(400);
    // Another test of this process may have shown a report already.
    const bool engineBefore = BrowserEngineLoaded();
    ASSERT_EQ(run.shell->Start(), CHalvornShell::Outcome::Running);
    QWidget* window = run.shell->GetMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Halvorn"));
    EXPECT_EQ(run.shell->GetSplash(), nullptr);
    EXPECT_GE(run.shell->GetSplashShownMs(), 400);
    EXPECT_TRUE(run.env->App().m_pToolsLibrary != nullptr);
    EXPECT_TRUE(QFile::exists(GetAppDataFolder().ToQString() + QStringLiteral("Images/copy_paste.png")));
    EXPECT_TRUE(run.env->App().m_pSingleInstance && run.env->App().m_pSingleInstance->IsLocked());
    // The browser engine (some 80 MB with what it sets up) waits for the first report.
    EXPECT_TRUE(engineBefore || !BrowserEngineLoaded());
    // The polite close request from outside ends the window as its close box would.
    ::raise(SIGTERM);
    QDeadlineTimer deadline(3000);
    while (window->isVisible() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(window->isVisible());
}

// The test option for timing the start from outside: no splash minimum, and the program ends once
// its main window has been painted, saying when.
TEST(ShellTest, StartupTestOptionEndsOnceTheMainWindowIsShown)
{
    QProcess program;
    program.start(QStringLiteral(HALVORN_PROGRAM), {QStringLiteral("--startup-test")});
    ASSERT_TRUE(program.waitForStarted(5000));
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

TEST(ShellTest, FatalStartUpsNameWhatFailed)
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
        {"damaged publisher database",
         [](ShellRun& run) {
             QDir().mkpath(GetAppDataFolder().ToQString());
             QFile file(GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("<PublisherDatabase><Publisher");
         },
         QStringLiteral("HLVN_PublisherDatabase.XML")},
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

TEST(ShellTest, SplashShowsPictureAndVersion)
{
    CSplashDlg splash;
    splash.ShowSplash();
    EXPECT_TRUE(splash.HasPicture());
    EXPECT_EQ(splash.GetVersionText(), QStringLiteral("Version: 25.1.0"));
    splash.grab().save(QStringLiteral("/tmp/halvorn-splash.png"));
    splash.LoadPicture(QStringLiteral(":/no/such/picture.png"));
    EXPECT_FALSE(splash.HasPicture());
    EXPECT_FALSE(splash.GetFixedText().isEmpty());
}

TEST(ShellTest, SecondInstanceHandsItsFileOverAndEnds)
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
    ASSERT_TRUE(second.waitForStarted(5000));
    QDeadlineTimer deadline(20000);
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second instance did not end";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(received, QStringList{file});
}

TEST(ShellTest, StaleLockOfACrashedInstanceDoesNotBlock)
{
    // A real instance takes the lock, then dies without cleaning up.
    QProcess crashed;
    crashed.start(QStringLiteral(HALVORN_PROGRAM), {});
    ASSERT_TRUE(crashed.waitForStarted(5000));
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

TEST(ShellTest, RestarterCommandLine)
{
    const CString program(u"/opt/Hal vorn/bin/Halvorn");
    EXPECT_EQ(GetRestarterPath(program), CString(u"/opt/Hal vorn/bin/Relvion"));
    EXPECT_EQ(MakeRestarterArguments(0, 4242, program),
              (QStringList{QStringLiteral("0"), QStringLiteral("4242"), QStringLiteral("/opt/Hal vorn/bin/Halvorn")}));
}
