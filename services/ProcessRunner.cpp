/*
 * Starts other programs through QProcess, either waiting for their end or leaving them to run, and
 * reports failures through the hooks kept in g_ui. A waiting call counts itself in g_nWaits,
 * starts the process and runs a local event loop until it ends, so other calls can come in
 * meanwhile. CancelProcessWaits kills the processes listed in g_waited, which ends those loops.
 * SetProcessRunnerUi must have supplied openWithDesktop before documents or addresses can be
 * opened; start failures and log texts fall back to a message box.
 */
#include "services/ProcessRunner.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QProcess>

namespace {

ProcessRunnerUi g_ui;
// A count and not a flag, because the event loop of one wait can let a second one start inside it.
int g_nWaits = 0;
QList<QPointer<QProcess>> g_waited;


// The system's text for why a program could not be started. Qt words a failed start as
// "<call>: <the system's text>" ("execvp: No such file or directory"); the user is given the
// system's part only.
CString LaunchErrorText(const QProcess& process)
{
    const QString text = process.errorString();
    const qsizetype colon = text.lastIndexOf(QLatin1String(": "));
    return CString(colon >= 0 ? text.mid(colon + 2) : text);
}

constexpr UINT kRunnerProgramFailedWithoutLog = 47140;

// The name people know a program by: its file name without the extension.
CString RunnerProgramName(const CString& program)
{
    const QFileInfo info(program.ToQString());
    // "tool.v2.exe" gives "tool.v2"; a name such as ".tool" has an empty base name and is shown
    // whole.
    return CString(info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName());
}

// Runs the started process's wait in a local event loop. True when it ended normally.
bool WaitForProcess(QProcess& process)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process](QProcess::ProcessError) {
        // Some errors leave the process running, so only one that finds it stopped ends the wait.
        if (process.state() == QProcess::NotRunning)
            loop.quit();
    });
    g_waited.append(QPointer<QProcess>(&process));
    // The process may have ended before the connections were made; its signal would not come again
    // and the loop would never quit.
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    g_waited.removeAll(QPointer<QProcess>(&process));
    // A killed process counts as crashed, so a cancelled wait gives false.
    return process.exitStatus() == QProcess::NormalExit && process.error() != QProcess::Crashed;
}

}  // namespace

void SetProcessRunnerUi(ProcessRunnerUi ui) { g_ui = std::move(ui); }

CServiceWaitCursor::CServiceWaitCursor()
{
    if (g_ui.waitCursor)
        g_ui.waitCursor(true);
}

CServiceWaitCursor::~CServiceWaitCursor()
{
    if (g_ui.waitCursor)
        g_ui.waitCursor(false);
}

bool IsExternalProgramRunning() { return g_nWaits > 0; }

CExternalProgramWait::CExternalProgramWait() { ++g_nWaits; }

CExternalProgramWait::~CExternalProgramWait() { --g_nWaits; }

CString DescribeCommandLine(const CString& program, const QStringList& arguments)
{
    QStringList parts;
    for (const QString& part : QStringList(program.ToQString()) + arguments) {
        // The argument a"b c becomes "a\"b c" and an empty one becomes "". The result is for
        // messages; QProcess gets its arguments as a list, without this quoting.
        parts << (part.isEmpty() || part.contains(u' ') || part.contains(u'"')
                      ? u'"' + QString(part).replace(u'"', QStringLiteral("\\\"")) + u'"'
                      : part);
    }
    return CString(parts.join(u' '));
}

bool RunProcessAndWait(const CString& program, const QStringList& arguments, DWORD& exitCode, QObject* parent,
                       bool showLog, const CString& logFile)
{
    CServiceWaitCursor cursor;
    CExternalProgramWait wait;
    // The caller finds this value when the program could not be started or did not end normally.
    exitCode = 0xFFFFFFFFu;

    QProcess process;
    process.setProgram(program.ToQString());
    process.setArguments(arguments);
    // Its output is not read: a pipe left unread would stop a talkative program.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        const CString text = LaunchErrorText(process);
        const CString commandLine = DescribeCommandLine(program, arguments);
        if (g_ui.showLaunchFailure) {
            g_ui.showLaunchFailure(text, commandLine);
        } else {
            AfxMessageBox((text + u"\n\n" + commandLine).ToQString(), MB_ICONINFORMATION);
        }
        return false;
    }
    if (!WaitForProcess(process)) {
        return false;
    }
    exitCode = static_cast<DWORD>(process.exitCode());
    // True says only that the program ended normally: without a parent or showLog, exit code 3
    // still returns true and the caller has to look at exitCode. With both, 3 leads to a log or
    // message and false.
    if (parent == nullptr || !showLog || exitCode == 0) {
        return true;
    }
    if (!logFile.IsEmpty() && QFileInfo(logFile.ToQString()).isFile()) {
        ShowLogFile(parent, logFile);
    } else {
        // A program that fails before it writes its log would otherwise fail without a word.
        CString message;
        message.Format(LoadText(kRunnerProgramFailedWithoutLog), static_cast<LPCTSTR>(RunnerProgramName(program)), exitCode);
        ShowLogText(parent, message);
    }
    return false;
}

bool StartProcessDetached(const CString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program.ToQString());
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    // A detached program is neither counted nor listed, so IsExternalProgramRunning and
    // CancelProcessWaits do not see it.
    if (process.startDetached())
        return true;
    const CString text = LaunchErrorText(process);
    const CString commandLine = DescribeCommandLine(program, arguments);
    if (g_ui.showLaunchFailure) {
        g_ui.showLaunchFailure(text, commandLine);
    } else {
        AfxMessageBox((text + u"\n\n" + commandLine).ToQString(), MB_ICONINFORMATION);
    }
    return false;
}

bool RunAndWait(const CString& file, const CString& parameters)
{
    CExternalProgramWait wait;
    const QFileInfo info(file.ToQString());
    if (info.isFile() && info.isExecutable()) {
        QProcess process;
        process.setProgram(file.ToQString());
        process.setArguments(QProcess::splitCommand(parameters.ToQString()));
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(-1)) {
            AfxThrowUserException();
        }
        // The outcome is not passed on: true means that the program was started and is over,
        // whatever its exit code.
        WaitForProcess(process);
        return true;
    }
    // A document: its application is started by the desktop, which gives nothing to wait for.
    if (!info.exists() || !g_ui.openWithDesktop || !g_ui.openWithDesktop(file)) {
        AfxThrowUserException();
    }
    return true;
}

void OpenWithShell(const CString& pathOrAddress)
{
    // The existence of a file is not checked, since an address is accepted too.
    if (pathOrAddress.IsEmpty() || !g_ui.openWithDesktop || !g_ui.openWithDesktop(pathOrAddress)) {
        AfxThrowUserException();
    }
}

void CancelProcessWaits()
{
    for (const QPointer<QProcess>& process : g_waited) {
        // The pointer turns null if the process object is gone. Entries are not removed here:
        // WaitForProcess does that once its loop has returned.
        if (process) {
            process->kill();
        }
    }
}

void ShowLogFile(QObject* parent, const CString& path)
{
    // Returns in silence, which is why RunProcessAndWait tests for the file itself and shows a
    // text when there is none.
    if (path.IsEmpty() || !QFileInfo(path.ToQString()).isFile()) {
        return;
    }
    if (g_ui.showLogFile) {
        g_ui.showLogFile(parent, path);
    }
}

void ShowLogText(QObject* parent, const CString& text)
{
    if (g_ui.showLogText) {
        g_ui.showLogText(parent, text);
    } else {
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
    }
}
