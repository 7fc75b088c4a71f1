// bin/Halvorn itself with its browser engine started ahead of a report (the pointer rested on the
// midweek editor's button), asked to close as the restarter and the session ask it: its end says
// nothing of pages that outlived their profile. (A suite of its own: it starts the program.)
#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

#include <signal.h>

namespace {

// Both tests start the built program as a separate process with its home and XDG folders moved
// into a temporary directory, so the user's own files stay out of it. The first waits for a line
// on standard error, sends SIGTERM and checks the exit and the remaining output. The second lets
// the program end by itself and then looks at which folders it left behind.
TEST(ProgramExit, EndsWithoutAWordOfPagesLeftBehindTheirProfile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The system environment is the base, so that whatever else the program needs to start is
    // kept; only the folders and the Qt platform are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(environment);
    QByteArray errors;
    // Each read empties the process's buffer, so the pieces are added up here. The slot runs while
    // WaitFor lets events through.
    QObject::connect(&program, &QProcess::readyReadStandardError, [&] { errors += program.readAllStandardError(); });
    program.start(QStringLiteral(HALVORN_PROGRAM), {QStringLiteral("--startup-test=engine-prepared")});
    ASSERT_TRUE(program.waitForStarted(10000));
    // An early end of the program also finishes the wait, which saves the full minute; the check
    // of the state below then tells the two outcomes apart.
    ASSERT_TRUE(WaitFor([&] { return errors.contains("browser engine prepared") || program.state() == QProcess::NotRunning; },
                        60000))
        << "the program did not say that its engine was prepared: " << errors.constData();
    ASSERT_EQ(program.state(), QProcess::Running) << errors.constData();

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000)) << errors.constData();
    // Picks up what was not yet read when the process ended, since warnings at shutdown come last.
    errors += program.readAllStandardError();
    // A process ended by the signal's default action would count as CrashExit, so this holds only
    // if the program handles SIGTERM and leaves in its own way.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.constData();
    EXPECT_EQ(program.exitCode(), 0) << errors.constData();
    // This text and the next are parts of the warning Qt WebEngine prints when a profile is
    // released before its pages.
    EXPECT_FALSE(errors.contains("WebEnginePage still not deleted")) << errors.constData();
    EXPECT_FALSE(errors.contains("Expect troubles")) << errors.constData();
}

// A report shown by bin/Halvorn on a fresh home: the browser engine's profile and cache are in
// the cache folder, and the data folder holds nothing of the engine's.
TEST(ProgramFolders, TheEnginesFilesGoToTheCacheFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = home.filePath(QStringLiteral(".local/share"));
    const QString cache = home.filePath(QStringLiteral(".cache"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(environment);
    // With both channels merged, "page shown" is found whichever stream it was written to.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(HALVORN_PROGRAM), {QStringLiteral("--startup-test=rota-page")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return program.state() == QProcess::NotRunning; }, 120000)) << "the program did not end";
    const QByteArray output = program.readAll();
    ASSERT_TRUE(output.contains("page shown")) << output.constData();

    QStringList engineFolders;
    QDirIterator walk(data, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString folder = walk.next();
        // A folder counts as the engine's by its name or by a "Local Storage" inside it, so a
        // profile stored under another name is found too.
        if (walk.fileName() == QLatin1String("QtWebEngine") || QFileInfo::exists(folder + QStringLiteral("/Local Storage")))
            engineFolders << folder;
    }
    EXPECT_TRUE(engineFolders.isEmpty()) << engineFolders.join(u' ').toStdString();
    // The joined names must equal one word, so a missing folder fails as well as an additional
    // one.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString(), "Halvorn")
        << "the data folder holds the program's data only";
    // Without this check the test would also pass if the engine had stored nothing anywhere.
    EXPECT_TRUE(QFileInfo::exists(cache + QStringLiteral("/Halvorn/QtWebEngine/Local Storage")));
}

}  // namespace
