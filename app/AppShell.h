#pragma once
// Services of the application shell that need windows: the shell's hooks for the core services,
// the offline help download, the restart through Relvion and the answer to a polite close request.
#include "platform/afx/String.h"

#include <QStringList>

class QIcon;
class QWidget;

// The program's icon, for its windows and its About box.
QIcon ProgramIcon();

// Gives the core services their windows: task-dialog message boxes, fatal file errors, the
// "Launch Application" dialog, the log viewer, the desktop's default applications, the wait cursor.
void InstallShellUi();

// Gives the editors the windows of other features that they open: the calendar settings and the
// weekend meeting editor.
void InstallFeatureWindows();

// Downloads an address into folder + name in the progress dialog. True when the file is complete.
// A missing folder is made first (one level); when that fails, throws CUserException.
bool DownloadWithProgressDialog(QWidget* parent, const CString& address, const CString& folder, const CString& fileName);
// Asks, downloads the offline help archive from the help site and installs it; every outcome is
// reported in a message box. Nothing happens without a help site.
void InstallOfflineHelp(QWidget* parent);

// Relvion beside the program and what it is given: the main window's native id (0 without one),
// the process id and the program's full path.
CString GetRestarterPath(const CString& programPath);
QStringList MakeRestarterArguments(quint64 window, qint64 processId, const CString& programPath);
// Closes the program to have Relvion start it again. On failure the error is shown and the program
// goes on running (and will back up on its next close, as usual).
void RestartApplication();

// A polite close request from outside (SIGTERM, as Relvion sends it, or the session's end) ends the
// program as its own close does: the modal windows open above the main window end as Cancel,
// innermost first, and the main window closes as its close box would. A SIGTERM that no window can
// take (the window is gone, or the request before is still unanswered) ends the process as it would
// without the handler.
void InstallCloseRequestHandler(QWidget* mainWindow);
// True once a close request has come: nobody is there to answer a question, so a close asks none.
bool IsEndingOnCloseRequest();
// Gives SIGTERM back its former handling when the window is the one the requests go to.
void RemoveCloseRequestHandler(QWidget* mainWindow);
