#include "app/ProgramMain.h"

#include "app/HalvornShell.h"
#include "preview/EdgeWebBrowser.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"

#include <QApplication>

int RunHalvornProgram(CStartupTest::Target startupTest)
{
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
        // The browser engine opens when a report is near, never for the main window alone.
        CWebBrowser::AllowEnginePreparation();
        shell.Run();
        const int exitCode = shell.ExitInstance();
        // Its windows gone, the engine's pages and profile go ahead of the application.
        CWebBrowser::ReleaseEngine();
        return exitCode;
    }
    const int exitCode = shell.ExitInstance();
    return CStartupTest::NotStarted(startupTest, outcome == CHalvornShell::Outcome::HandedOver, exitCode);
}
