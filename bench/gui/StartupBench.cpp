// Start-up of the program to its main window on a fresh profile, the splash's minimum time set
// aside. Run once as a whole process to include the toolkit's own start:
//   bench/StartupBench --benchmark_min_time=0
#include "app/HalvornShell.h"
#include "services/DataFolders.h"
#include "services/DefaultFiles.h"
#include "services/HalvornApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "StartupBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Kept to the end of the process: destroying it among the static objects crashes at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void FillInstalled(const QString& folder)
{
    for (const CString& name : GetDefaultFileNames()) {
        const QString target = folder + u'/' + name.ToQString();
        // Some default files live in sub-folders (the slips' sheets).
        QDir().mkpath(QFileInfo(target).path());
        for (const char* sub : {"/share/halvorn/"}) {
            QFile::copy(QStringLiteral(HALVORN_BINARY_DIR) + QString::fromLatin1(sub) + name.ToQString(), target);
        }
        if (!QFile::exists(target)) {
            QFile file(target);
            file.open(QIODevice::WriteOnly);
        }
    }
    QFile::copy(QStringLiteral(HALVORN_BINARY_DIR "/share/halvorn/Product.ini"), folder + QStringLiteral("/Product.ini"));
}

void StartUpToMainWindow(benchmark::State& state)
{
    Application();
    QTemporaryDir installed;
    FillInstalled(installed.path());
    ScopedCommonAppDataFolder common(CString(installed.path() + u'/'));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        state.ResumeTiming();
        {
            CHalvornApp app;
            ShellOptions options;
            options.splashMinimumMs = 0;
            CHalvornShell shell(app, options);
            if (shell.Start() != CHalvornShell::Outcome::Running) {
                state.SkipWithError("start-up failed");
            }
            QApplication::processEvents();
            shell.ExitInstance();
        }
    }
}

}  // namespace

BENCHMARK(StartUpToMainWindow)->Unit(benchmark::kMillisecond);
