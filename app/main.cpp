// Halvorn: start-up of the program.
#include "app/HalvornShell.h"
#include "services/HalvornApp.h"
#include "services/DataFolders.h"
#include "platform/os/MemoryReuse.h"

#include <QApplication>

int main(int argc, char** argv)
{
    MemoryReuse::KeepFreedMemoryForReuse();
    MemoryReuse::WarmHeapInBackground();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvorn"));
    QApplication::setOrganizationName(QStringLiteral("Halvorn"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    SecureUserFolders();

    CHalvornApp app;
    CHalvornShell shell(app);
    shell.InitInstance();
    return shell.ExitInstance();
}
