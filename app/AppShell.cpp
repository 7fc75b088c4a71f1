#include "app/AppShell.h"

#include "app/CalendarSettingsSheet.h"
#include "app/HelpViewer.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/DetachedStart.h"
#include "rota/reports/InsertDateDlg.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/ProcessRunner.h"
#include "ui/CloseRequestAware.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/DarkModePropertySheet.h"
#include "ui/FeatureWindows.h"
#include "ui/HttpDownloadDlg.h"
#include "ui/LogDlg.h"
#include "ui/MessageBoxes.h"
#include "ui/TaskDialog.h"
#include "weekend/WeekendMeetingDlg.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr UINT kLaunchApplication = 1826;
constexpr UINT kShowCommandLine = 1827;
constexpr UINT kHideCommandLine = 1828;

QWidget* WidgetOf(QObject* object)
{
    QWidget* widget = qobject_cast<QWidget*>(object);
    return widget ? widget : QApplication::activeWindow();
}

// The log viewer in its error presentation: a log file, or a component's error text.
void ShowInLogViewer(QObject* parent, const CString& text, const CString& path)
{
    CLogDlg viewer(WidgetOf(parent));
    viewer.m_bErrorIcon = true;
    viewer.m_strText = text;
    viewer.m_strFilePath = path;
    viewer.DoModal();
}

#ifdef Q_OS_UNIX
int g_closeRequestPipe[2] = {-1, -1};
// What the signal handler may read: whether a window takes close requests, and whether one is on
// its way to it (from the signal until the window has answered it).
volatile sig_atomic_t g_closeRequestTarget = 0;
volatile sig_atomic_t g_closeRequestPending = 0;
bool g_closeRequestHandlerSet = false;
struct sigaction g_closeRequestPrevious = {};

void OnCloseSignal(int signal)
{
    // Nothing takes the request, or the one before was never answered (the event loop is stuck):
    // the signal does what it would without us.
    if (!g_closeRequestTarget || g_closeRequestPending) {
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);
        return;
    }
    g_closeRequestPending = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_closeRequestPipe[1], &byte, 1);
}

QPointer<QWidget>& CloseRequestTarget()
{
    static QPointer<QWidget> target;
    return target;
}
#endif

bool g_endingOnCloseRequest = false;
// The main window's close runs inside a step of the end on a close request.
bool g_closeRunning = false;

// A modal window ends as its Cancel ends it: the dialogs of the program with IDCANCEL (their
// openers then act as on a Cancel; the questions a Cancel button asks are not asked), Qt's own
// dialogs rejected. A window holding work first keeps what its own close would keep, and may end
// itself as that close does.
void EndAsCancel(QWidget* modal)
{
    if (auto* keeper = dynamic_cast<CCloseRequestAware*>(modal)) {
        // A message the keeping shows (a failed store) has nobody to read it either: it ends too.
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, &reader, [keeping = QPointer<QWidget>(modal)] {
            // Only what opens above the window while it is still there (not the window below it).
            QWidget* above = QApplication::activeModalWidget();
            if (keeping && keeping->isVisible() && above != nullptr && above != keeping.data())
                EndAsCancel(above);
        });
        reader.start(0);
        if (keeper->KeepUnsavedWorkAside())
            return;
    }
    if (auto* dialog = dynamic_cast<DarkModeTools::CDarkModeDialogEx*>(modal)) {
        dialog->EndDialog(IDCANCEL);
    } else if (auto* own = qobject_cast<QDialog*>(modal)) {
        if (dynamic_cast<DarkModeTools::CDarkModeMFCPropertySheet*>(modal) || modal->objectName() == u"TaskDialog")
            own->done(IDCANCEL);
        else
            own->reject();
    } else {
        modal->close();
    }
}

// One step of the end on a close request. Each modal window's loop must unwind before the one
// below it can end (its opener still acts on the answer, and may open a window of its own), so the
// steps run from the event loop; the main window's close runs inside them and its windows end the
// same way. A window that keeps coming back stops the steps after a while: the next request then
// ends the process.
void EndOnCloseRequestStep(QPointer<QWidget> window, bool closeAsked, int step)
{
    constexpr int kMostSteps = 200;
    if (step > kMostSteps)
        return;
    const auto next = [window, step](bool asked) {
        QTimer::singleShot(0, qApp, [window, asked, step] { EndOnCloseRequestStep(window, asked, step + 1); });
    };
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != window.data()) {
        EndAsCancel(modal);
        next(closeAsked);
        return;
    }
    // The close still runs (a backup being written): what it shows next, its message at the end
    // too, has nobody to read it either. Waiting for that counts no step.
    if (g_closeRunning) {
        QTimer::singleShot(50, qApp, [window, step] { EndOnCloseRequestStep(window, true, step); });
        return;
    }
    if (!window || !window->isVisible() || closeAsked)
        return;
    // The windows the close opens (a question, a progress window) end as the steps go on.
    next(true);
    g_closeRunning = true;
    window->close();
    g_closeRunning = false;
#ifdef Q_OS_UNIX
    // A window that stays (its close was refused) takes the next request politely again; once it is
    // closed, nothing is left to ask.
    if (window && window->isVisible())
        g_closeRequestPending = 0;
#endif
}

}  // namespace

void InstallFeatureWindows()
{
    CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(RunWeekendMeetingEditor);
    SetCalendarOptionsWindow(RunCalendarOptionsSheet);
    SetInsertDateWindow(RunInsertDateDialog);
}

void InstallShellUi()
{
    InstallTaskDialogMessageBoxes();
    SetFatalFileErrorHandler(&ShowFatalFileError);
    ProcessRunnerUi ui;
    ui.showLaunchFailure = [](const CString& errorText, const CString& commandLine) {
        ShowTaskDialogMessage(kLaunchApplication, errorText, TD_INFORMATION_ICON, LoadText(kShowCommandLine),
                              LoadText(kHideCommandLine), commandLine);
    };
    ui.showLogFile = [](QObject* parent, const CString& path) { ShowInLogViewer(parent, CString(), path); };
    ui.showLogText = [](QObject* parent, const CString& text) { ShowInLogViewer(parent, text, CString()); };
    ui.openWithDesktop = [](const CString& target) {
        const QString text = target.ToQString();
        const QUrl url = QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath())
                                                 : QUrl(text, QUrl::StrictMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    };
    ui.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    SetProcessRunnerUi(std::move(ui));
    // Help and F1 of every dialog.
    DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler([](const CString& topic) { ShowHelpTopic(topic); });
    SetHelpPageViewer([](const QUrl& page) { CHelpViewer::ShowPage(page); });
    // The question of the old publisher database's upgrade at start-up.
    CHalvornApp::SetPublisherUpgradeQuestion([] {
        CTaskDialog dialog(LoadText(4109), LoadText(4108), LoadText(4107), TDCBF_OK_BUTTON,
                           TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS, LoadText(4110));
        dialog.SetMainIcon(TD_INFORMATION_ICON);
        dialog.SetFooterIcon(TD_INFORMATION_ICON);
        dialog.SetDialogWidth(GetTaskDialogWidth());
        dialog.AddRadioButton(7022, LoadText(4111));
        dialog.AddRadioButton(7023, LoadText(4112));
        dialog.SetDefaultRadioButton(7022);
        dialog.DoModal(QApplication::activeWindow());
        return dialog.GetSelectedRadioButtonID();
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { CancelProcessWaits(); });
}

bool DownloadWithProgressDialog(QWidget* parent, const CString& address, const CString& folder, const CString& fileName)
{
    const QString dir = folder.ToQString();
    if (!QFileInfo(dir).isDir() && !QDir().mkdir(dir)) {
        AfxThrowUserException();
    }
    CHTTPDownloadDlg dialog(address.ToQString(), QDir(dir).filePath(fileName.ToQString()), parent);
    dialog.SetLimits(kHelpArchiveDownload);
    return dialog.exec() == QDialog::Accepted;
}

void InstallOfflineHelp(QWidget* parent)
{
    // The help installed with the program needs no download.
    const CString address = GetOfflineHelpArchiveAddress();
    if (IsOfflineHelpInstalled() || address.IsEmpty()) {
        return;
    }
    if (AfxMessageBox(LoadText(588).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    const CString folder = GetAppDataFolder();
    const CString name(u"HLVNHelpDocumentation.zip");
    try {
        if (!DownloadWithProgressDialog(parent, address, folder, name)) {
            AfxMessageBox(LoadText(590).ToQString(), MB_ICONERROR);
            return;
        }
        // The archive holds only pages; it is unpacked, never run.
        CString error;
        const bool installed = InstallOfflineHelpArchive(folder + name, error);
        QFile archive((folder + name).ToQString());
        const bool deleted = archive.remove();
        const int code = deleted ? 0 : errno;
        if (!installed) {
            CString message;
            message.Format(LoadText(593), error);
            AfxMessageBox(message.ToQString(), MB_ICONERROR);
            return;
        }
        if (!deleted) {
            CString message;
            message.Format(LoadText(592), CString(archive.errorString()), code);
            AfxMessageBox(message.ToQString(), MB_ICONERROR);
            return;
        }
        AfxMessageBox(LoadText(589).ToQString(), MB_ICONINFORMATION);
    } catch (CException& exception) {
        CString message;
        message.Format(LoadText(593), CString(exception.ErrorText().left(260)));
        AfxMessageBox(message.ToQString(), MB_ICONERROR);
    }
}

CString GetRestarterPath(const CString& programPath)
{
    const QFileInfo program(programPath.ToQString());
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Relvion.exe");
#else
    const QString name = QStringLiteral("Relvion");
#endif
    return CString(QDir(program.absolutePath()).filePath(name));
}

QStringList MakeRestarterArguments(quint64 window, qint64 processId, const CString& programPath)
{
    return {QString::number(window), QString::number(processId), programPath.ToQString()};
}

void RestartApplication()
{
    CHalvornApp& app = TheApp();
    app.m_bClosingForRestart = true;
    QWidget* mainWindow = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->property("halvornMainWindow").toBool()) {
            mainWindow = widget;
        }
    }
    // Only X11 gives windows an id another process can name; elsewhere the id is 0.
    const quint64 window = mainWindow && QGuiApplication::platformName() == u"xcb" ? mainWindow->winId() : 0;
    const CString program = GetAppPath();
    if (program.IsEmpty() || !QFileInfo(program.ToQString()).isFile()) {
        app.m_bClosingForRestart = false;
        AfxMessageBox(QStringLiteral("ERROR: Could not obtain full filespec of this application to restart it."),
                      MB_ICONERROR);
        return;
    }
    const CString restarter = GetRestarterPath(program);
    if (!QFileInfo(restarter.ToQString()).isExecutable()
        || !StartDetachedAlone(restarter.ToQString(),
                               MakeRestarterArguments(window, QCoreApplication::applicationPid(), program),
                               QDir::currentPath())) {
        // The program goes on running, so its next close is an ordinary one with its backup.
        app.m_bClosingForRestart = false;
        AfxMessageBox(QStringLiteral("ERROR: Could not run application restarter."), MB_ICONERROR);
    }
}

void InstallCloseRequestHandler(QWidget* mainWindow)
{
#ifdef Q_OS_UNIX
    QPointer<QWidget>& target = CloseRequestTarget();
    target = mainWindow;
    g_closeRequestTarget = mainWindow != nullptr ? 1 : 0;
    g_closeRequestPending = 0;
    if (mainWindow != nullptr) {
        QObject::connect(mainWindow, &QObject::destroyed, qApp, [](QObject* gone) {
            const QPointer<QWidget>& current = CloseRequestTarget();
            if (!current || current.data() == gone)
                g_closeRequestTarget = 0;
        });
    }
    if (g_closeRequestPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_closeRequestPipe) != 0) {
            g_closeRequestPipe[0] = g_closeRequestPipe[1] = -1;
            return;
        }
        auto* notifier = new QSocketNotifier(g_closeRequestPipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
            char byte;
            [[maybe_unused]] const ssize_t read = ::read(g_closeRequestPipe[0], &byte, 1);
            QPointer<QWidget> window = CloseRequestTarget();
            if (!window) {
                QCoreApplication::quit();
                return;
            }
            g_endingOnCloseRequest = true;
            EndOnCloseRequestStep(window, false, 0);
        });
    }
    if (!g_closeRequestHandlerSet) {
        struct sigaction action = {};
        action.sa_handler = &OnCloseSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        g_closeRequestHandlerSet = ::sigaction(SIGTERM, &action, &g_closeRequestPrevious) == 0;
    }
#else
    Q_UNUSED(mainWindow);
#endif
}

bool IsEndingOnCloseRequest() { return g_endingOnCloseRequest; }

void RemoveCloseRequestHandler(QWidget* mainWindow)
{
#ifdef Q_OS_UNIX
    QPointer<QWidget>& target = CloseRequestTarget();
    // Another window has taken the requests over since: it keeps them.
    if (target && target != mainWindow)
        return;
    target = nullptr;
    g_closeRequestTarget = 0;
    g_closeRequestPending = 0;
    if (g_closeRequestHandlerSet) {
        ::sigaction(SIGTERM, &g_closeRequestPrevious, nullptr);
        g_closeRequestHandlerSet = false;
    }
#else
    Q_UNUSED(mainWindow);
#endif
}
