// Relvion: waits for Halvorn to close and starts it again.
#include "restarter/AppNotTerminatedDlg.h"
#include "restarter/Restarter.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Relvion"));

    const auto showError = [](const QString& text) {
        QMessageBox::critical(nullptr, QStringLiteral("Relvion"), text, QMessageBox::Ok);
    };
    QStringList arguments = QApplication::arguments();
    // The first entry is the program's own name; the parser expects the window number first.
    arguments.removeFirst();
    const relvion::RestarterCommandLine line = relvion::ParseRestarterCommandLine(relvion::JoinArguments(arguments));
    if (!line.valid) {
        showError(relvion::InvalidCommandLineMessage());
        return 1;
    }
    relvion::RestarterHooks hooks;
    hooks.showError = showError;
    hooks.askUser = [] {
        // A new dialog for each question, so an earlier answer is never preselected.
        CAppNotTerminatedDlg dialog;
        dialog.SetApplicationName(QStringLiteral("The application "));
        dialog.exec();
        // The cast relies on the dialog's option ids 0 to 3 having the same order as
        // NotTerminatedChoice.
        return static_cast<relvion::NotTerminatedChoice>(dialog.GetOption());
    };
    // hooks.waitSeconds was not set here, so it stays ComputeWaitSeconds.
    const bool restarted = relvion::CloseWaitAndRestart(line.window, line.processId, line.path,
                                                        QApplication::applicationDirPath(), hooks);
    // A cancelled restart also ends with 1.
    return restarted ? 0 : 1;
}
