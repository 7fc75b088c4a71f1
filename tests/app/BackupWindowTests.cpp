// Backups and restores through the main window, the restore dialog, the automatic backup page and
// the update download against a local server.
#include "app/CheckForUpdateDlg.h"
#include "app/HalvornDlg.h"
#include "app/RestoreSettingsDlg.h"
#include "app/SettingsAutomaticBackupPage.h"
#include "app/SettingsUpdatePage.h"
#include "app/core/BackupRules.h"
#include "app/core/MainWindowRules.h"
#include "app/core/SettingsArchive.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "services/ProcessRunner.h"
#include "ui/GridCtrl.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace {

class BackupWindowTest : public ::testing::Test
{
protected:
    BackupWindowTest()
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        ServicesTestEnvironment::WriteBytes(GetBackupLogPath().ToQString(), "<?xml version=\"1.0\"?>\n<BackupLog/>\n");
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages << text;
            return answer;
        });
        ProcessRunnerUi ui;
        ui.showLogText = [this](QObject*, const CString& text) { logs << text.ToQString(); };
        SetProcessRunnerUi(ui);
        CHalvornDlg::SetRestartHandler([this] { ++restarts; });
    }
    ~BackupWindowTest() override
    {
        window.reset();
        CHalvornDlg::SetRestartHandler(nullptr);
        CHalvornDlg::SetZipPrompt(nullptr);
        SetProcessRunnerUi({});
        AfxSetMessageBoxHandler(m_previous);
    }
    CHalvornDlg& Open()
    {
        window = std::make_unique<CHalvornDlg>();
        window->Create(nullptr);
        window->resize(900, 600);
        window->show();
        messages.clear();
        return *window;
    }
    int LogEntries() const
    {
        QFile file(GetBackupLogPath().ToQString());
        file.open(QIODevice::ReadOnly);
        return static_cast<int>(file.readAll().count("<LogEntry"));
    }

    ServicesTestEnvironment env;
    std::unique_ptr<CHalvornDlg> window;
    QStringList messages;
    QStringList logs;
    int answer = IDOK;
    int restarts = 0;

private:
    MessageBoxHandler m_previous;
};

TEST_F(BackupWindowTest, ManualBackupIsLoggedAndItsRestoreRestarts)
{
    ServicesTestEnvironment::WriteBytes(GetAppDataFolder().ToQString() + QStringLiteral("Publishers.xml"),
                                        QByteArray(3 * 1024 * 1024, 'x'));
    CHalvornDlg& w = Open();
    EXPECT_TRUE(IsCommandScreenAvailable(MainCmd::BackupSettings));
    EXPECT_TRUE(w.IsBackupTimerActive());
    const QString zip = env.Root() + QStringLiteral("/manual.zip");
    CHalvornDlg::SetZipPrompt([&zip](QWidget*, bool, CString& path) {
        path = CString(zip);
        return IDOK;
    });
    bool sawProgress = false;
    QTimer::singleShot(0, &w, [&] {
        // Runs inside the backup, while the status bar shows its progress.
        auto* bar = w.findChild<QProgressBar*>(QStringLiteral("BackupProgress"));
        sawProgress = bar && bar->isVisible();
        w.grab().save(QStringLiteral("/tmp/halvorn-backup-progress.png"));
    });
    w.OnBackupSettings();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(QFileInfo::exists(zip));
    EXPECT_EQ(messages, QStringList{"Halvorn settings saved!"});
    EXPECT_EQ(LogEntries(), 1);
    EXPECT_FALSE(ReadLastBackupDate());  // only automatic backups set it
    EXPECT_EQ(w.findChild<QProgressBar*>(QStringLiteral("BackupProgress")), nullptr);

    // A failed backup adds nothing to the log.
    CHalvornDlg::SetZipPrompt([this](QWidget*, bool, CString& path) {
        path = CString(env.Root() + QStringLiteral("/missing/folder.zip"));
        return IDOK;
    });
    w.OnBackupSettings();
    EXPECT_EQ(LogEntries(), 1);
    EXPECT_FALSE(logs.isEmpty());

    messages.clear();
    w.RestoreSettingsArchive(CString(zip));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(messages, QStringList{"The program will now close down and restart for the changes to take effect."});

    // Not a settings archive: message 113 and no restart.
    SettingsArchiveEntry unused;
    (void)unused;
    ServicesTestEnvironment::WriteBytes(env.Root() + QStringLiteral("/junk.zip"), "not a zip");
    messages.clear();
    logs.clear();
    w.RestoreSettingsArchive(CString(env.Root() + QStringLiteral("/junk.zip")));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(logs.size(), 1);
}

TEST_F(BackupWindowTest, ClosingAsksInPromptModeAndCancelKeepsTheWindow)
{
    AutomaticBackupSettings settings;
    settings.kind = 2;
    settings.mode = 1;
    settings.folder = CString(env.Root());
    settings.Save();
    CHalvornDlg& w = Open();
    answer = IDCANCEL;
    w.OnClose();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages, QStringList{"Do you want to run an essential backup now?"});
    answer = IDNO;
    w.OnClose();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(LogEntries(), 0);
    EXPECT_FALSE(ReadLastBackupDate());

    // The reminder runs it without asking, and records the date.
    CHalvornDlg& again = Open();
    answer = IDCANCEL;
    again.OnTrayNotify(0, 0x405);
    EXPECT_EQ(LogEntries(), 1);
    EXPECT_TRUE(ReadLastBackupDate());
    EXPECT_EQ(again.OnTrayNotify(0, 0x200), 1);  // a mouse move does nothing
    EXPECT_EQ(LogEntries(), 1);
    EXPECT_EQ(QDir(env.Root()).entryList({QStringLiteral("HLVN-BACKUP-ESSENTIAL-*.ZIP")}).size(), 1);
}

TEST_F(BackupWindowTest, RestoreDialogListsEachArchiveOnceAndWaitsForARow)
{
    const QString first = env.Root() + QStringLiteral("/one.zip");
    WriteBackupLogEntry(1, 1, COleDateTime(2026, 12, 14, 15, 7, 0), CString(first));
    WriteBackupLogEntry(2, 0, COleDateTime(2026, 12, 15, 9, 30, 0), u"/gone/two.zip");
    WriteBackupLogEntry(1, 0, COleDateTime(2026, 12, 16, 21, 5, 0), CString(first));
    CRestoreSettingsDlg dialog;
    dialog.Create(nullptr);
    dialog.show();
    CGridCtrl* grid = dialog.GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_TRUE(grid->GetItemText(0, 0).ToQString().endsWith(u" 15:07"));
    EXPECT_TRUE(grid->GetItemText(1, 1) == u"/gone/two.zip");
    auto* restore = dialog.GetDlgItemAs<QAbstractButton>(IDC_RESTORE_RESTORE);
    auto* open = dialog.GetDlgItemAs<QAbstractButton>(IDC_RESTORE_OPEN_LOCATION);
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_FALSE(open->isEnabled());
    grid->SetFocusCell(1, 0);
    dialog.OnGridClick();
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_TRUE(open->isEnabled());
    dialog.grab().save(QStringLiteral("/tmp/halvorn-restore-dialog.png"));
    answer = IDNO;
    dialog.OnRestore();
    EXPECT_TRUE(dialog.isVisible());
    answer = IDYES;
    dialog.OnRestore();
    EXPECT_TRUE(dialog.GetChosenPath() == u"/gone/two.zip");
}

TEST_F(BackupWindowTest, BackupPageEnablesItsControlsAndAsksBeforeLeaving)
{
    CSettingsAutomaticBackupPage page;
    page.Create(nullptr);
    page.OnSetActive();
    EXPECT_TRUE(page.GetDlgItemAs<QRadioButton>(IDC_BACKUP_KIND_NONE)->isChecked());
    EXPECT_TRUE(page.GetDlgItemAs<QRadioButton>(IDC_BACKUP_MODE_PROMPT)->isChecked());
    EXPECT_EQ(page.GetDlgItemAs<QComboBox>(IDC_BACKUP_INTERVAL)->currentText(), QStringLiteral("Never prompt to backup"));
    EXPECT_FALSE(page.GetDlgItem(IDC_BACKUP_FOLDER)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_BACKUP_APPLY)->isEnabled());

    page.GetDlgItemAs<QAbstractButton>(IDC_BACKUP_KIND_COMPLETE)->click();
    EXPECT_TRUE(page.GetDlgItem(IDC_BACKUP_FOLDER)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_BACKUP_APPLY)->isEnabled());
    answer = IDCANCEL;
    EXPECT_FALSE(page.OnKillActive());
    answer = IDNO;
    EXPECT_TRUE(page.OnKillActive());
    AutomaticBackupSettings stored;
    stored.Load();
    EXPECT_EQ(stored.kind, 0);
    page.OnSetActive();
    page.GetDlgItemAs<QAbstractButton>(IDC_BACKUP_KIND_ESSENTIAL)->click();
    page.OnApplyChanges();
    stored.Load();
    EXPECT_EQ(stored.kind, 2);

    CSettingsUpdatePage update;
    update.Create(nullptr);
    update.OnSetActive();
    EXPECT_TRUE(update.GetDlgItemAs<QRadioButton>(IDC_UPDATE_MODE_NEVER)->isChecked());
    EXPECT_FALSE(update.GetDlgItem(IDC_UPDATE_INTERVAL)->isEnabled());
    update.GetDlgItemAs<QAbstractButton>(IDC_UPDATE_MODE_AUTOMATIC)->click();
    EXPECT_TRUE(update.GetDlgItem(IDC_UPDATE_INTERVAL)->isEnabled());
    update.OnKillActive();
    EXPECT_EQ(CSettingsUpdatePage::GetCheckForUpdateMode(), 0);
}

// A local HTTP server: "/good" the payload, "/cut" promises more than it sends.
class LocalServer
{
public:
    LocalServer()
    {
        const char* script = R"(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        body = b'x' * 200000
        self.send_response(200)
        self.send_header('Content-Length', str(len(body) * (2 if self.path.startswith('/cut') else 1)))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(script)});
        m_process.waitForReadyRead(10000);
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~LocalServer()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    QString Address(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path)); }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

int RunDownload(CCheckForUpdateDlg& dialog)
{
    dialog.Create(nullptr);
    dialog.show();
    dialog.OnYes();
    QElapsedTimer timer;
    timer.start();
    while (dialog.isVisible() && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return dialog.result();
}

TEST_F(BackupWindowTest, UpdateDownloadKeepsOnlyAVerifiedSetup)
{
    LocalServer server;
    ASSERT_GT(server.Port(), 0);
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(QByteArray(200000, 'x'), QCryptographicHash::Sha256).toHex());
    {
        CCheckForUpdateDlg dialog(nullptr, CString(), digest);
        dialog.SetDownloadAddress(CString(server.Address("/good")));
        EXPECT_EQ(RunDownload(dialog), IDOK);
        EXPECT_EQ(QFileInfo(dialog.GetTargetPath().ToQString()).size(), 200000);
        EXPECT_EQ(messages.last(), QStringLiteral("The update has been downloaded.  The program will now close and run the setup program."));
    }
    answer = IDYES;  // replace the existing setup
    {
        CCheckForUpdateDlg dialog(nullptr, CString(), QString(64, u'0'));
        dialog.SetDownloadAddress(CString(server.Address("/good")));
        EXPECT_EQ(RunDownload(dialog), IDCANCEL);
        EXPECT_FALSE(QFileInfo::exists(dialog.GetTargetPath().ToQString()));
        EXPECT_TRUE(messages.last().contains(u"does not match"));
    }
    {
        CCheckForUpdateDlg dialog(nullptr, CString(), digest);
        dialog.SetDownloadAddress(CString(server.Address("/cut")));
        EXPECT_EQ(RunDownload(dialog), IDCANCEL);
        EXPECT_FALSE(QFileInfo::exists(dialog.GetTargetPath().ToQString()));
        EXPECT_FALSE(dialog.GetErrorText().IsEmpty());
    }
}

}  // namespace
