#pragma once
// Outside programs: start one with an argument list (never through a shell) and wait for it while
// the program's windows stay responsive, open documents and addresses with the desktop's default
// application, and show an outside program's log.
//
// While a wait runs, IsExternalProgramRunning() is true; windows that must not close meanwhile ask
// it. Waits can nest (a window may start another program while the first one runs): the state is a
// count, so an inner wait never clears it while an outer one still runs.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QStringList>

#include <functional>

class QObject;

// What the window layer supplies; without it, messages go to AfxMessageBox and nothing is opened.
struct ProcessRunnerUi
{
    // The "Launch Application" task dialog: the system's error text, the command line as the detail.
    std::function<void(const CString& errorText, const CString& commandLine)> showLaunchFailure;
    // The log viewer in its error presentation, modal over the parent (may be null).
    std::function<void(QObject* parent, const CString& path)> showLogFile;
    std::function<void(QObject* parent, const CString& text)> showLogText;
    // Opens a local path or a web address with the desktop's default application.
    std::function<bool(const CString& pathOrAddress)> openWithDesktop;
    // The wait cursor on or off.
    std::function<void(bool on)> waitCursor;
};
void SetProcessRunnerUi(ProcessRunnerUi ui);

bool IsExternalProgramRunning();

// The wait cursor (through the window layer's hook) for the object's lifetime.
class CServiceWaitCursor
{
public:
    CServiceWaitCursor();
    ~CServiceWaitCursor();
    CServiceWaitCursor(const CServiceWaitCursor&) = delete;
    CServiceWaitCursor& operator=(const CServiceWaitCursor&) = delete;
};

// Marks a wait for an outside program for its lifetime.
class CExternalProgramWait
{
public:
    CExternalProgramWait();
    ~CExternalProgramWait();
    CExternalProgramWait(const CExternalProgramWait&) = delete;
    CExternalProgramWait& operator=(const CExternalProgramWait&) = delete;
};

// Runs the program and waits. True when it ran and ended with 0, or when it ended otherwise and no
// log is to be shown (then the caller judges exitCode). False when it could not be started (after
// the "Launch Application" dialog), when it did not end normally (exitCode stays 0xFFFFFFFF), or
// when it ended with another code and its log was offered (parent given and showLog set); when it
// wrote no log, the log viewer says which program ended with which code instead.
bool RunProcessAndWait(const CString& program, const QStringList& arguments, DWORD& exitCode,
                       QObject* parent = nullptr, bool showLog = false, const CString& logFile = CString());
// Starts the program with its arguments (never through a shell) and does not wait for it: for
// programs that stay open, such as a web browser. False, after the "Launch Application" dialog,
// when it could not be started.
bool StartProcessDetached(const CString& program, const QStringList& arguments);
// Starts a program (with its parameters split as a command line, without a shell) and waits for it,
// or opens a document with its default application without waiting. Throws CUserException when
// neither could be started.
bool RunAndWait(const CString& file, const CString& parameters);
// Opens a path or address with the desktop's default application; throws CUserException on failure.
void OpenWithShell(const CString& pathOrAddress);
// Ends every program that is being waited for (when the program quits, so no wait outlives it).
void CancelProcessWaits();

// The log viewer for an existing file; nothing when the file does not exist.
void ShowLogFile(QObject* parent, const CString& path);
void ShowLogText(QObject* parent, const CString& text);

// A command line for people to read: the program and its arguments, quoted where needed.
CString DescribeCommandLine(const CString& program, const QStringList& arguments);
