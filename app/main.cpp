// Halvorn: start-up of the program.
#include "app/HalvornShell.h"
#include "app/StartupTest.h"
#include "services/HalvornApp.h"
#include "services/DataFolders.h"
#include "platform/os/MemoryReuse.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const CStartupTest::Target startupTest = CStartupTest::FromArguments(argc, argv);
    MemoryReuse::KeepFreedMemoryForReuse();
    MemoryReuse::WarmHeapInBackground();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvorn"));
    QApplication::setOrganizationName(QStringLiteral("Halvorn"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    CStartupTest::Begin(startupTest);
    SecureUserFolders();

    ShellOptions options;
    if (startupTest != CStartupTest::Target::None)
        options.splashMinimumMs = 0;
    CHalvornApp app;
    CHalvornShell shell(app, options);
    const CHalvornShell::Outcome outcome = shell.Start();
    if (outcome == CHalvornShell::Outcome::Running) {
        CStartupTest::Watch(startupTest, shell.GetMainWindow());
        shell.Run();
        return shell.ExitInstance();
    }
    const int exitCode = shell.ExitInstance();
    return CStartupTest::NotStarted(startupTest, outcome == CHalvornShell::Outcome::HandedOver, exitCode);
}
