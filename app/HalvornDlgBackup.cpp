// The main window's backups and restore of settings archives, its close and the backup reminder.
#include "app/HalvornDlg.h"

#include "app/AppShell.h"
#include "app/core/BackupRules.h"
#include "app/core/MainWindowRules.h"
#include "app/core/SettingsArchive.h"
#include "app/core/SettingsBackup.h"
#include "app/RestoreSettingsDlg.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/ProcessRunner.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeTools.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/TaskDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProgressBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

namespace {

// Makes and restores settings archives from the main window and decides when to remind the user
// that a backup is due. Manual backups, the backup at close and an answered reminder all meet in
// BackupSettingsArchive, which works on the calling thread while CStatusProgress reports in the
// status bar and pumps events. A close passes through OnClose, where RunAutomaticBackup can keep
// the window open. A timer tick raises the reminder by tray icon, desktop notification or dialog,
// and a click or a Yes ends in OnTrayNotify. m_bBackupReminderShown and m_nBackupNotification
// carry the reminder's state between these steps.
std::function<int(QWidget*, bool, CString&)> g_zipPrompt;
std::function<INT_PTR(QWidget*, CString&)> g_restoreChooser;
QString g_notificationBus;
const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");
// 30 x 60 x 1000 ms. This sets only how often the due check runs; the interval between backups
// comes from the settings.
constexpr int kBackupTimerMs = 1800000;
// Set while an archive is being written. CStatusProgress::Set pumps events during that time, so a
// menu command or a tray click can reach BackupSettingsArchive again; the flag makes that second
// call return false.
bool g_backupRunning = false;

// The status bar's progress bar for a backup or a restore, in pane 0, with a Cancel button for
// backups. Pane 1 beside it names the file at work. A backup's bar shows no text, a restore's its
// percentage.
class CStatusProgress
{
public:
    // Without a status bar nothing is created and both child pointers stay null, which Set and the
    // destructor allow for. The Cancel button's handler holds this object's address, so the object
    // must outlive the button.
    CStatusProgress(DarkModeTools::CDarkModeStatusBar* bar, bool backup) : m_pBar(bar), m_bShowPercent(!backup)
    {
        if (!m_pBar)
            return;
        const QRect pane = m_pBar->GetItemRect(0);
        m_pProgress = new QProgressBar(m_pBar);
        m_pProgress->setRange(0, 100);
        m_pProgress->setTextVisible(m_bShowPercent);
        // Replaces Qt's default percentage format, so a restore's bar stays blank until Set
        // supplies the text.
        m_pProgress->setFormat(QString());
        if (DarkModeTools::IsDarkMode())
            m_pProgress->setStyleSheet(QStringLiteral("QProgressBar{background:#333333;color:white;border:1px solid #555555}"
                                                      "QProgressBar::chunk{background:#007ACC}"));
        // For a backup pane 200 wide and 20 high starting at x 0, the button's side is 18 and the
        // bar's width 200 - 4 - 20 = 176: the bar covers x 2 to 177 and the button 180 to 197.
        int width = pane.width() - 4;
        if (backup) {
            // Pane 0 is narrow: the button is a square of the pane's height, told by its tip.
            m_pCancel = new QToolButton(m_pBar);
            m_pCancel->setObjectName(QStringLiteral("BackupCancel"));
            m_pCancel->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
            m_pCancel->setToolTip(QStringLiteral("Cancel"));
            m_pCancel->setAccessibleName(QStringLiteral("Cancel"));
            m_pCancel->setAutoRaise(true);
            const int side = std::max(0, pane.height() - 2);
            width -= side + 2;
            m_pCancel->setGeometry(pane.right() - 1 - side, pane.top() + 1, side, side);
            QObject::connect(m_pCancel, &QToolButton::clicked, [this] { m_cancel = true; });
            m_pCancel->show();
        }
        // The clamps matter when the pane is too small for the margins and button: 15 wide and 20
        // high gives 15 - 4 - 20 = -9, which becomes 0.
        m_pProgress->setGeometry(pane.left() + 2, pane.top() + 2, std::max(width, 0), std::max(0, pane.height() - 4));
        m_pProgress->setObjectName(QStringLiteral("BackupProgress"));
        m_pProgress->show();
    }
    // Deletes the children at once instead of leaving them to the status bar that owns them, so
    // both panes are free again when the backup or restore block ends.
    ~CStatusProgress()
    {
        delete m_pProgress;
        delete m_pCancel;
        if (m_pBar) {
            m_pBar->SetPaneText(0, CString());
            m_pBar->SetPaneText(1, CString());
        }
    }
    // An empty text leaves pane 1 as it was. Because events are pumped before this returns, other
    // handlers of the window can run inside the call.
    void Set(int percent, const QString& text)
    {
        if (m_pProgress) {
            m_pProgress->setValue(percent);
            if (m_bShowPercent)
                m_pProgress->setFormat(QStringLiteral("%1%").arg(percent));
        }
        if (m_pBar && !text.isEmpty())
            m_pBar->SetPaneText(1, CString(text));
        // The archive is written on this thread: let the window paint and the Cancel button work.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The pointer is valid only while this object lives, so whoever polls it must finish first.
    const std::atomic<bool>* Cancel() const { return &m_cancel; }

private:
    DarkModeTools::CDarkModeStatusBar* m_pBar;
    bool m_bShowPercent;
    QProgressBar* m_pProgress = nullptr;
    QToolButton* m_pCancel = nullptr;
    std::atomic<bool> m_cancel{false};
};

// With an address set, the connection is opened under a fixed name, and later calls under that
// name get the same connection back. Signals subscribed in ShowBackupNotification and calls made
// from OnClose therefore share one connection.
QDBusConnection NotificationBus()
{
    if (g_notificationBus.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(g_notificationBus, QStringLiteral("halvorn-notifications"));
}

}  // namespace

void CHalvornDlg::SetZipPrompt(std::function<int(QWidget*, bool, CString&)> prompt) { g_zipPrompt = std::move(prompt); }
void CHalvornDlg::SetRestoreChooser(std::function<INT_PTR(QWidget*, CString&)> chooser) { g_restoreChooser = std::move(chooser); }
void CHalvornDlg::SetNotificationBus(const QString& address) { g_notificationBus = address; }

// Also creates and starts the reminder timer, so calling it twice would leave the first timer
// running with no pointer to stop it by.
void CHalvornDlg::MapBackupCommands()
{
    CMessageMap& map = m_messageMap;
    map.OnCommand(MainCmd::BackupSettings, [this] { OnBackupSettings(); });
    map.OnCommand(MainCmd::RestoreSettings, [this] { OnRestoreSettings(); });
    map.OnMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
        OnClose();
        return 0;
    });

    m_pBackupTimer = new QTimer(this);
    m_pBackupTimer->setInterval(kBackupTimerMs);
    connect(m_pBackupTimer, &QTimer::timeout, this, [this] { OnBackupTimer(); });
    m_pBackupTimer->start();
    connect(this, &QObject::destroyed, m_pBackupTimer, &QTimer::stop);
}

// Returns IDOK with the path filled in, or another value when the user gives up; callers must test
// the result before they use the path.
int CHalvornDlg::PromptForZipArchive(bool open, CString& path)
{
    if (g_zipPrompt)
        return g_zipPrompt(this, open, path);
    return open ? PromptForOpenFileName(this, 29, 28, u"ZIP", path) : PromptForSaveFileName(this, 27, 28, u"ZIP", path);
}

bool CHalvornDlg::IsBackupTimerActive() const
{
    return m_pBackupTimer && m_pBackupTimer->isActive();
}

// Returns true only when WriteSettingsArchive reports success; a CException is shown here and
// turned into false. Callers record the backup themselves after a true result.
bool CHalvornDlg::BackupSettingsArchive(const CString& zipPath, int kind)
{
    if (g_backupRunning)
        return false;
    g_backupRunning = true;
    CPersistentWaitCursor wait;
    bool written = false;
    {
        // The inner block removes the progress bar before the success message appears. It also
        // keeps the progress object alive for as long as the callbacks refer to it.
        CStatusProgress progress(m_pStatusBar, true);
        progress.Set(1, QString());
        SettingsBackupCallbacks callbacks;
        callbacks.progress = [&progress](int percent, const QString& name) { progress.Set(percent, name); };
        callbacks.error = [this](const QString& text) { ShowLogText(this, CString(text)); };
        callbacks.cancel = progress.Cancel();
        try {
            written = WriteSettingsArchive(zipPath, kind, callbacks);
        } catch (const CException& error) {
            error.ReportError();
            written = false;
        }
    }
    g_backupRunning = false;
    if (written)
        AfxMessageBox(LoadText(44).ToQString(), MB_ICONINFORMATION);
    return written;
}

// Logs the archive but does not call WriteLastBackupDate; in these commands that date moves only
// in RunAutomaticBackup.
void CHalvornDlg::OnBackupSettings()
{
    CString path;
    if (PromptForZipArchive(false, path) != IDOK)
        return;
    // The log records archives that exist, so the restore list never offers a failed one.
    if (!BackupSettingsArchive(path, kBackupComplete))
        return;
    try {
        WriteBackupLogEntry(kBackupComplete, kBackupModeManual, COleDateTime::GetCurrentTime(), path);
    } catch (const CException& error) {
        error.ReportError();
    }
}

// False comes only from Cancel on the question. With backups switched off, a No, or an archive
// that was not written, the result is true and a close goes on. Exceptions from building the path
// or storing the date are left to OnClose and OnTrayNotify, which both catch them.
bool CHalvornDlg::RunAutomaticBackup(bool fromReminder)
{
    // Taken before the question, which may stand open for a while. Started at 17:58 and answered
    // at 18:05, the backup is dated and logged as 17:58, while its path is built from 18:05.
    const COleDateTime started = COleDateTime::GetCurrentTime();
    AutomaticBackupSettings settings;
    settings.Load();
    if (settings.kind == 0)
        return true;
    // A close on request (a logout, the restarter) has nobody to ask: the backup the close would
    // make is made.
    if (settings.mode == 1 && !fromReminder && !IsEndingOnCloseRequest()) {
        const int answer = AfxMessageBox(LoadText(settings.kind == 1 ? 1814 : 1815).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
            return true;
    }
    const CString path = MakeAutomaticBackupPath(settings.folder, settings.kind, COleDateTime::GetCurrentTime());
    if (BackupSettingsArchive(path, settings.kind)) {
        // Stored only for a written archive, and before the log entry, so a log failure does not
        // make the same backup count as due again.
        WriteLastBackupDate(started);
        // The archive is made: a log that cannot take its entry is reported, and the program still
        // closes (keeping it open would only make another archive at the next close).
        try {
            WriteBackupLogEntry(settings.kind, settings.mode, started, path);
        } catch (const CException& error) {
            error.ReportError();
        }
    }
    return true;
}

// The event is refused in every case because OnClose destroys the window itself; accepting it
// would let Qt close the window even after a Cancel. m_bClosingDone stops a close event that
// arrives during destruction from starting a second backup.
void CHalvornDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (!m_bClosingDone)
        OnClose();
}

// Withdraws the reminder first, then makes the automatic backup, and only then commits to closing.
// An early return leaves m_bClosingDone false and the timer running, so the close can be tried
// again.
void CHalvornDlg::OnClose()
{
    if (m_pTrayIcon)
        m_pTrayIcon->hide();
    if (m_nBackupNotification) {
        QDBusMessage close = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("CloseNotification"));
        close << m_nBackupNotification;
        NotificationBus().call(close, QDBus::NoBlock);
        // With the id at 0, the service's later closed signal for this notification no longer
        // matches and is ignored.
        m_nBackupNotification = 0;
    }
    // Cleared before the backup question, so that after a cancelled close a later due tick can
    // remind again.
    m_bBackupReminderShown = false;
    CHalvornApp* app = AfxGetHalvornApp();
    // A close for a restart makes no backup and asks nothing.
    if (!(app && app->m_bClosingForRestart)) {
        try {
            if (!RunAutomaticBackup(false))
                return;
        } catch (const CException& error) {
            error.ReportError();
            // When the close was requested from outside, a failed backup must not hold the program
            // open; otherwise the user gets the window back.
            if (!IsEndingOnCloseRequest())
                return;  // the window stays open
        }
    }
    m_bClosingDone = true;
    if (m_pBackupTimer)
        m_pBackupTimer->stop();
    // The main window is modeless: destroying it, not just ending it, keeps its place for the next start.
    DestroyWindow();
}

// Loads the settings at each tick, so a changed interval or kind counts without a restart. The
// ways to remind are tried in order: tray, notification service, dialog.
void CHalvornDlg::OnBackupTimer()
{
    AutomaticBackupSettings settings;
    settings.Load();
    if (!IsBackupReminderDue(settings.interval, settings.kind, ReadLastBackupDate(), COleDateTime::GetCurrentTime()))
        return;
    // One reminder until it is answered, not a new one every half hour.
    if (m_bBackupReminderShown)
        return;
    // Set before anything is shown: the dialog below runs its own event loop, in which another
    // tick could otherwise open a second one.
    m_bBackupReminderShown = true;
    const CString title = LoadText(57344);
    const CString text = LoadText(settings.kind == 1 ? 1817 : 1818);
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    if (tray) {
        if (!m_pTrayIcon)
            m_pTrayIcon = new QSystemTrayIcon(windowIcon(), this);
        // The icon is kept for later reminders. Without dropping the old connections, one click at
        // the second reminder would call OnTrayNotify twice.
        m_pTrayIcon->disconnect(this);
        connect(m_pTrayIcon, &QSystemTrayIcon::messageClicked, this, [this] { OnTrayNotify(0, 0x405); });
        connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Each of the three codes is one OnTrayNotify acts on, so any activation of the icon
            // starts the backup.
            OnTrayNotify(0, reason == QSystemTrayIcon::DoubleClick ? 0x203 : reason == QSystemTrayIcon::Context ? 0x204 : 0x201);
        });
        m_pTrayIcon->setToolTip((title + u"\r\n" + text).ToQString().left(127));
        m_pTrayIcon->show();
        m_pTrayIcon->showMessage(title.ToQString().left(63), text.ToQString().left(255), QSystemTrayIcon::Information, 20000);
        return;
    }
    // No tray: a desktop notification whose click does what a click on the balloon does.
    if (ShowBackupNotification(title, text))
        return;
    // No notification service either: a question over the window.
    CTaskDialog dialog(text, title, title, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, 0);
    dialog.SetMainIcon(TD_INFORMATION_ICON);
    dialog.SetDialogWidth(GetTaskDialogWidth());
    const INT_PTR answer = dialog.DoModal(this);
    if (answer == IDYES)
        OnTrayNotify(0, 0x405);
    else
        m_bBackupReminderShown = false;
}

// False means nothing could be shown, whether from a missing bus or service, an error reply or no
// answer within 3 seconds; OnBackupTimer then falls back to the dialog.
bool CHalvornDlg::ShowBackupNotification(const CString& title, const CString& text)
{
    QDBusConnection bus = NotificationBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kNotifyService))
        return false;
    // The signals are subscribed once per window and before the first Notify call, so an early
    // answer is not missed.
    if (!m_bNotificationSignals) {
        bus.connect(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("ActionInvoked"), this,
                    SLOT(OnNotificationAction(uint,QString)));
        bus.connect(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("NotificationClosed"), this,
                    SLOT(OnNotificationClosed(uint,uint)));
        m_bNotificationSignals = true;
    }
    // The argument types must match the service's signature: the id goes as unsigned, the timeout
    // in milliseconds as signed. An id of 0 asks for a new notification, another one replaces that
    // notification. Actions are pairs of key and label.
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("Notify"));
    // The "default" action is what a click on the notification itself invokes.
    call << QStringLiteral("Halvorn") << m_nBackupNotification << QStringLiteral("halvorn") << title.ToQString().left(63)
         << text.ToQString().left(255) << QStringList{QStringLiteral("default"), text.ToQString()} << QVariantMap()
         << 20000;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    m_nBackupNotification = reply.arguments().first().toUInt();
    return true;
}

// The service's signals can concern other programs' notifications, so only the stored id counts.
// It is zeroed before the backup starts: after a click on notification 7, a closed signal for 7
// finds 0 and changes nothing.
void CHalvornDlg::OnNotificationAction(uint id, const QString&)
{
    if (id == 0 || id != m_nBackupNotification)
        return;
    m_nBackupNotification = 0;
    OnTrayNotify(0, 0x405);
}

void CHalvornDlg::OnNotificationClosed(uint id, uint)
{
    if (id == 0 || id != m_nBackupNotification)
        return;
    // Dismissed or expired unanswered: the next due tick may remind again.
    m_nBackupNotification = 0;
    m_bBackupReminderShown = false;
}

// The common end of tray clicks, notification clicks and the dialog's Yes. The reminder flag is
// cleared first, so if no archive results, the last backup date stays old and a later tick can
// remind again. Passing true skips the question, since the click already answered it.
LRESULT CHalvornDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    switch (static_cast<UINT>(lParam)) {
    case 0x400:  // NIN_SELECT
    case 0x405:  // NIN_BALLOONUSERCLICK
    case 0x201:  // WM_LBUTTONDOWN
    case 0x203:  // WM_LBUTTONDBLCLK
    case 0x204:  // WM_RBUTTONDOWN
        if (m_pTrayIcon)
            m_pTrayIcon->hide();
        m_bBackupReminderShown = false;
        raise();
        activateWindow();
        try {
            RunAutomaticBackup(true);
        } catch (const CException& error) {
            error.ReportError();
        }
        break;
    default:
        break;
    }
    return 1;
}

void CHalvornDlg::OnRestoreSettings()
{
    CString path;
    INT_PTR result = IDCANCEL;
    if (g_restoreChooser) {
        result = g_restoreChooser(this, path);
    } else {
        CRestoreSettingsDlg dialog(this);
        result = dialog.DoModal();
        path = dialog.GetChosenPath();
    }
    if (result == IDOK)
        RestoreSettingsArchive(path);
}

// An exception counts as Failed, so it shares that result's message. The progress block ends
// before any of the final messages.
void CHalvornDlg::RestoreSettingsArchive(const CString& zipPath)
{
    CPersistentWaitCursor wait;
    SettingsRestoreOutcome outcome;
    {
        CStatusProgress progress(m_pStatusBar, false);
        SettingsRestoreCallbacks callbacks;
        callbacks.progress = [&progress](int percent, const QString& text) { progress.Set(percent, text); };
        callbacks.error = [this](const QString& text) { ShowLogText(this, CString(text)); };
        callbacks.oldFormat = [] { AfxMessageBox(LoadText(112).ToQString(), MB_ICONINFORMATION); };
        try {
            outcome = RestoreSettingsArchiveFiles(zipPath, GetAppDataFolder(), callbacks);
        } catch (const CException&) {
            outcome.result = SettingsRestoreResult::Failed;
        }
    }
    if (outcome.result == SettingsRestoreResult::NotAnArchive)
        AfxMessageBox(LoadText(113).ToQString(), MB_ICONERROR);
    else if (outcome.result == SettingsRestoreResult::Failed)
        AfxMessageBox(LoadText(47).ToQString(), MB_ICONERROR);
    // Tested apart from the result: imported settings call for a restart even if the restore as a
    // whole failed.
    if (outcome.registryImported) {
        AfxMessageBox(LoadText(21).ToQString(), MB_ICONINFORMATION);
        Restart();
    }
}
