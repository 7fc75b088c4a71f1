// Backups and restores through the main window, the restore dialog, the automatic backup page and
// the update download against a local server.
#include "app/CheckForUpdateDlg.h"
#include "app/core/BackupRules.h"
#include "app/core/MainWindowRules.h"
#include "app/core/SettingsArchive.h"
#include "app/HalvornDlg.h"
#include "app/RestoreSettingsDlg.h"
#include "app/SettingsAutomaticBackupPage.h"
#include "app/SettingsUpdatePage.h"
#include "databases/CongregationExportDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "resources/dialogs/CongregationTemplates.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "services/ProgramVersion.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/GridCtrl.h"
#include "ui/HttpDownloadDlg.h"
#include "ui/TextFitCheck.h"

#include "services/ServicesTestSupport.h"
#include "ui/UiTestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Fixture that turns what the program would show or do into data. Message boxes, log texts, log
// files and restarts are caught by handlers and collected in the members below, and a test
// compares those with what it expects. A message box is answered with the value that answer holds
// at that moment, so a test sets it just before the step that asks.
class BackupWindowTest : public ::testing::Test
{
protected:
    BackupWindowTest()
    {
        // The folder has to exist before the log can be written into it.
        QDir().mkpath(GetAppDataFolder().ToQString());
        // A log without entries, so that LogEntries() starts from 0 in every test.
        ServicesTestEnvironment::WriteBytes(GetBackupLogPath().ToQString(), "<?xml version=\"1.0\"?>\n<BackupLog/>\n");
        // The text is recorded before the event loop runs, so whatever runs while the box is up
        // already finds it in messages.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages << text;
            RunEventLoopWhileBoxIsUp();
            return answer;
        });
        // Failures the program would show in its log viewer end up in logs and logFiles; tests
        // check there that an error was reported, or that none was.
        ProcessRunnerUi ui;
        ui.showLogText = [this](QObject*, const CString& text) { logs << text.ToQString(); };
        ui.showLogFile = [this](QObject*, const CString& path) { logFiles << path.ToQString(); };
        SetProcessRunnerUi(ui);
        // Counts the restart instead of performing it, which would end the test process.
        CHalvornDlg::SetRestartHandler([this] { ++restarts; });
    }
    ~BackupWindowTest() override
    {
        // The window goes first, while the handlers it may still call on its way out are in place.
        // The hooks are static and their lambdas hold this test's data, so they are taken back
        // before the fixture is gone. The notification bus and the update dialog runner are not
        // among them: a test that sets one of those puts it back itself.
        window.reset();
        CHalvornDlg::SetRestartHandler(nullptr);
        CHalvornDlg::SetZipPrompt(nullptr);
        CHalvornDlg::SetRestoreChooser(nullptr);
        CHalvornDlg::SetXmlPrompt(nullptr);
        CHalvornDlg::SetCongregationExportChooser(nullptr);
        SetProcessRunnerUi({});
        AfxSetMessageBoxHandler(m_previous);
    }
    // Opens a fresh main window. On a second call the new window is constructed before the
    // assignment destroys the old one, so references from the first call are dead afterwards.
    CHalvornDlg& Open()
    {
        window = std::make_unique<CHalvornDlg>();
        window->Create(nullptr);
        window->resize(900, 600);
        window->show();
        // Drops what was shown while the window opened, so that a test can compare messages with
        // an exact list. The logs are kept.
        messages.clear();
        return *window;
    }
    // Counts the entries in the file on disk by their opening tag, so it sees what was really
    // written and not what the window remembers. A log that cannot be opened counts as 0.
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
    QStringList logFiles;
    int answer = IDOK;
    int restarts = 0;

private:
    // The handler that was in force before this fixture; the destructor puts it back.
    MessageBoxHandler m_previous;
};

TEST_F(BackupWindowTest, ManualBackupIsLoggedAndItsRestoreRestarts)
{
    // 3 MiB of data, so that the backup has some work to do while its progress bar is looked for.
    ServicesTestEnvironment::WriteBytes(GetAppDataFolder().ToQString() + QStringLiteral("Publishers.xml"),
                                        QByteArray(3 * 1024 * 1024, 'x'));
    CHalvornDlg& w = Open();
    EXPECT_TRUE(IsCommandScreenAvailable(MainCmd::BackupSettings));
    EXPECT_TRUE(w.IsBackupTimerActive());
    const QString zip = env.Root() + QStringLiteral("/manual.zip");
    // Stands in for the file dialog: the path goes back through the reference, and IDOK means the
    // user accepted it.
    CHalvornDlg::SetZipPrompt([&zip](QWidget*, bool, CString& path) {
        path = CString(zip);
        return IDOK;
    });
    bool sawProgress = false;
    // Queued before the backup starts, so it can run only when the backup itself lets events
    // through. If the backup blocked the event loop, sawProgress would still be false at the check
    // below.
    QTimer::singleShot(0, &w, [&] {
        // Runs inside the backup, while the status bar shows its progress.
        auto* bar = w.findChild<QProgressBar*>(QStringLiteral("BackupProgress"));
        sawProgress = bar && bar->isVisible();
        w.grab().save(QStringLiteral("/tmp/halvorn-backup-progress.png"));
    });
    // Returns when the backup has ended, which is why the results can be checked without waiting.
    w.OnBackupSettings();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(QFileInfo::exists(zip));
    // Comparing the whole list also proves that no second box appeared.
    EXPECT_EQ(messages, QStringList{"Halvorn settings saved!"});
    EXPECT_EQ(LogEntries(), 1);
    EXPECT_FALSE(ReadLastBackupDate());  // only automatic backups set it
    // The bar belongs to the running backup and is gone once it ends.
    EXPECT_EQ(w.findChild<QProgressBar*>(QStringLiteral("BackupProgress")), nullptr);

    // A failed backup adds nothing to the log.
    CHalvornDlg::SetZipPrompt([this](QWidget*, bool, CString& path) {
        // The folder does not exist, so the archive cannot be created there.
        path = CString(env.Root() + QStringLiteral("/missing/folder.zip"));
        return IDOK;
    });
    w.OnBackupSettings();
    EXPECT_EQ(LogEntries(), 1);
    // The failure was reported through the log viewer hook.
    EXPECT_FALSE(logs.isEmpty());

    messages.clear();
    // Restores the archive made above, so this also shows that the program accepts its own backup.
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
    // The count is cumulative: still 1 from the good restore, so the junk file caused no restart.
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(logs.size(), 1);
}

// While an archive is written or restored, the status bar's progress stays in pane 0 (the backup's
// Cancel with it) and pane 1 beside it names the file at work; the backup's bar shows no text, the
// restore's its percentage.
TEST_F(BackupWindowTest, ProgressStaysInPaneZeroAndPaneOneNamesTheFile)
{
    // Bytes that do not pack, so that the archive takes its time.
    QByteArray noise(8 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes, and so the same archive load, on every run.
    QRandomGenerator generator(45);
    // fillRange counts 32-bit words, not bytes: 8388608 bytes are 2097152 words.
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ServicesTestEnvironment::WriteBytes(GetAppDataFolder().ToQString() + QStringLiteral("Publishers.xml"), noise);
    CHalvornDlg& w = Open();
    DarkModeTools::CDarkModeStatusBar* status = nullptr;
    // Looks at every widget below the window by its C++ type; should there be several status bars,
    // the last one found is used.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (auto* bar = dynamic_cast<DarkModeTools::CDarkModeStatusBar*>(child))
            status = bar;
    }
    ASSERT_NE(status, nullptr);
    const QString zip = env.Root() + QStringLiteral("/manual.zip");
    // Backup and restore get the same path from their two hooks, so the restore below reads the
    // archive that the backup has just written.
    CHalvornDlg::SetZipPrompt([&zip](QWidget*, bool, CString& path) {
        path = CString(zip);
        return IDOK;
    });
    CHalvornDlg::SetRestoreChooser([&zip](QWidget*, CString& path) -> INT_PTR {
        path = CString(zip);
        return IDOK;
    });
    // What one timer tick saw, all taken at the same moment. The checks run on this copy after the
    // work has ended, when the progress bar no longer exists.
    struct Sample
    {
        bool taken = false;
        QRect bar;
        QRect cancel;
        QString barText;
        QString paneOne;
        QRect paneZeroRect;
        QRect paneOneRect;
    };
    Sample sample;
    QTimer sampler;
    sampler.setInterval(5);
    // Runs while the backup or the restore lets events through. The first tick with a visible bar
    // and a text in pane 1 is kept, and later ticks leave it alone until sample is reset.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        auto* bar = w.findChild<QProgressBar*>(QStringLiteral("BackupProgress"));
        const QString paneOne = status->GetPaneText(1).ToQString();
        if (sample.taken || !bar || !bar->isVisible() || paneOne.isEmpty())
            return;
        sample.taken = true;
        // geometry() is relative to the parent widget; comparing it with the pane rectangles needs
        // both in the same coordinates.
        sample.bar = bar->geometry();
        // A missing or hidden Cancel leaves an invalid rectangle. The backup check needs a valid
        // one, the restore check an invalid one.
        if (auto* cancel = w.findChild<QWidget*>(QStringLiteral("BackupCancel")))
            sample.cancel = cancel->isVisible() ? cancel->geometry() : QRect();
        sample.barText = bar->text();
        sample.paneOne = paneOne;
        sample.paneZeroRect = status->GetItemRect(0);
        sample.paneOneRect = status->GetItemRect(1);
    });
    sampler.start();

    // Goes through the menu entry, so the connection from menu to command is tested as well.
    QAction* backup = MenuItemByText(w.GetMenu(), QStringLiteral("Backup Settings"));
    ASSERT_NE(backup, nullptr);
    backup->trigger();
    ASSERT_TRUE(QFileInfo::exists(zip));
    // Without a sample the checks below would compare empty rectangles, so the test stops here.
    ASSERT_TRUE(sample.taken);
    EXPECT_TRUE(sample.paneZeroRect.contains(sample.bar)) << sample.bar.x() << "+" << sample.bar.width();
    ASSERT_TRUE(sample.cancel.isValid());
    EXPECT_TRUE(sample.paneZeroRect.contains(sample.cancel)) << sample.cancel.x() << "+" << sample.cancel.width();
    // Bar and button share pane 0 side by side, and the bar does not reach into pane 1.
    EXPECT_FALSE(sample.bar.intersects(sample.cancel));
    EXPECT_FALSE(sample.bar.intersects(sample.paneOneRect));
    EXPECT_TRUE(sample.barText.isEmpty()) << sample.barText.toStdString();
    EXPECT_FALSE(sample.paneOne.isEmpty());
    // The file name is cleared when the backup is done.
    EXPECT_TRUE(status->GetPaneText(1).IsEmpty());

    // Arms the sampler, which is still running, for the restore.
    sample = Sample();
    QAction* restore = MenuItemByText(w.GetMenu(), QStringLiteral("Restore Settings"));
    ASSERT_NE(restore, nullptr);
    restore->trigger();
    ASSERT_TRUE(sample.taken);
    EXPECT_TRUE(sample.paneZeroRect.contains(sample.bar)) << sample.bar.x() << "+" << sample.bar.width();
    // A restore offers no Cancel, unlike the backup.
    EXPECT_FALSE(sample.cancel.isValid());
    EXPECT_TRUE(sample.barText.endsWith(u'%')) << sample.barText.toStdString();
    EXPECT_FALSE(sample.paneOne.isEmpty());
}

TEST_F(BackupWindowTest, ClosingAsksInPromptModeAndCancelKeepsTheWindow)
{
    // Kind 2 is the essential backup, as the question and the file name below show, and mode 1
    // asks on closing. Stored before the window opens.
    AutomaticBackupSettings settings;
    settings.kind = 2;
    settings.mode = 1;
    settings.folder = CString(env.Root());
    settings.Save();
    CHalvornDlg& w = Open();
    // Cancel refers to the closing, not just to the backup: the window stays.
    answer = IDCANCEL;
    w.OnClose();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages, QStringList{"Do you want to run an essential backup now?"});
    // No closes the window without a backup, so neither the log nor the date changes.
    answer = IDNO;
    w.OnClose();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(LogEntries(), 0);
    EXPECT_FALSE(ReadLastBackupDate());

    // The reminder runs it without asking, and records the date.
    CHalvornDlg& again = Open();
    // Were the question asked here too, this answer would prevent the backup; the log entry below
    // proves that it was not.
    answer = IDCANCEL;
    again.OnTrayNotify(0, 0x405);
    EXPECT_EQ(LogEntries(), 1);
    EXPECT_TRUE(ReadLastBackupDate());
    EXPECT_EQ(again.OnTrayNotify(0, 0x200), 1);  // a mouse move does nothing
    EXPECT_EQ(LogEntries(), 1);
    // One essential archive in the chosen folder, matching the single log entry.
    EXPECT_EQ(QDir(env.Root()).entryList({QStringLiteral("HLVN-BACKUP-ESSENTIAL-*.ZIP")}).size(), 1);
}

// A notification service of our own on a private bus: it answers Notify with an id and records
// what it was asked.
class FakeNotificationService : public QDBusVirtualObject
{
public:
    // The fake describes no interface; callers have to know the methods they call.
    QString introspect(const QString&) const override { return QString(); }
    // Serves every call to the registered path. Runs in the service's own thread, so the recorded
    // values are written under the mutex.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex);
        calls << message.member();
        if (message.member() == QLatin1String("Notify")) {
            // Notify takes its text as the fifth argument and its actions as the sixth. value()
            // gives an empty result for a missing argument instead of failing.
            const QList<QVariant> args = message.arguments();
            actions = args.value(5).toStringList();
            body = args.value(4).toString();
            // The id must go out as an unsigned 32-bit value, as the interface defines it. 41 is
            // the id that the click further down has to name.
            connection.send(message.createReply(QVariant::fromValue(41u)));
        } else {
            // Other calls get an empty reply, so that a caller waiting for one is not held until
            // its timeout.
            connection.send(message.createReply());
        }
        // True tells Qt that the message was dealt with; after false it would answer the caller
        // with an error of its own.
        return true;
    }
    // Guards the three records below, which the service's thread fills and the test reads.
    QMutex mutex;
    QStringList calls;
    QStringList actions;
    QString body;
};

TEST_F(BackupWindowTest, BackupReminderWithoutATrayIsADesktopNotificationWhoseClickRunsTheBackup)
{
    // A bus daemon for this test alone, so the desktop's real notification service is neither used
    // nor disturbed.
    QProcess daemon;
    const QString socket = env.Root() + QStringLiteral("/bus");
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                  QStringLiteral("--address=unix:path=") + socket});
    ASSERT_TRUE(daemon.waitForStarted(test_support::kWaitLimitMs));
    // The daemon prints its address once it has set up the bus, so the first line doubles as the
    // signal that it is ready.
    ASSERT_TRUE(daemon.waitForReadyRead(test_support::kWaitLimitMs));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    // The service lives in a thread of its own and can therefore answer while the test's thread is
    // waiting inside a D-Bus call.
    QThread serviceThread;
    serviceThread.start();
    FakeNotificationService service;
    service.moveToThread(&serviceThread);
    {
        // The variable is just a handle: the named connection outlives this block and stays open
        // until disconnectFromBus.
        QDBusConnection fake = QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications"));
        ASSERT_TRUE(fake.isConnected());
        ASSERT_TRUE(fake.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(fake.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service));
    }
    // Points the program at the private bus before the window exists.
    CHalvornDlg::SetNotificationBus(address);

    AutomaticBackupSettings settings;
    settings.kind = 1;
    settings.mode = 1;      // would ask on closing; a click on the reminder does not
    settings.interval = 1;  // daily: due with no backup made yet
    settings.folder = CString(env.Root());
    settings.Save();
    CHalvornDlg& w = Open();
    // Again an answer that would stop the backup if the question were asked after all.
    answer = IDCANCEL;
    // Calls the timer's handler directly instead of waiting for the timer.
    w.OnBackupTimer();
    // A nonzero id means that the service's reply has arrived; without it the click below could
    // not be matched.
    ASSERT_NE(w.GetBackupNotificationId(), 0u);
    {
        QMutexLocker lock(&service.mutex);
        EXPECT_EQ(service.calls, QStringList{"Notify"});
        // The action key "default" stands for a click on the notification itself.
        EXPECT_EQ(service.actions.value(0), QStringLiteral("default"));
        EXPECT_EQ(service.body, QStringLiteral("Click here to run a complete backup now."));
    }
    w.OnBackupTimer();  // one reminder until it is answered
    EXPECT_EQ(service.calls.size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << "no task dialog while a notification service answers";

    // Another notification's click is not ours; then the user clicks ours.
    QDBusConnection fake = QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications"));
    // Sends the signal a notification service emits when the user clicks: the id of the
    // notification, then the key of the action.
    const auto invoke = [&](uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        fake.send(signal);
    };
    // The program got id 41, so the click on 5 must start nothing; a backup for both clicks would
    // show as a second log entry.
    invoke(5u);
    invoke(41u);
    // The signal travels through the daemon and arrives later, so the log is polled until the
    // backup has written its entry.
    EXPECT_TRUE(test_support::WaitUntil([&] { return LogEntries() != 0; }, QStringLiteral("the scheduled backup's log entry")));
    EXPECT_EQ(LogEntries(), 1);
    EXPECT_EQ(QDir(env.Root()).entryList({QStringLiteral("HLVN-BACKUP-FULL-*.ZIP")}).size(), 1);
    // The answered reminder is forgotten, which leaves room for a later one.
    EXPECT_EQ(w.GetBackupNotificationId(), 0u);
    EXPECT_FALSE(messages.contains(QStringLiteral("Do you want to run a complete backup now?")));

    // The order matters: first the window that uses the bus, then the registered object, then the
    // connections, both the fake's and the program's own. The thread must have finished before its
    // QThread is destroyed, because Qt aborts the program otherwise. The daemon goes last, when
    // nobody is connected any more.
    window.reset();
    CHalvornDlg::SetNotificationBus(QString());
    fake.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("halvorn-notifications"));
    serviceThread.quit();
    serviceThread.wait();
    daemon.kill();
    daemon.waitForFinished(3000);
}

// Exports two of three congregations and imports the same file again, then tries a broken file,
// and finally looks at the commands that cannot work here.
TEST_F(BackupWindowTest, CongregationsGoOutAndComeBackThroughTheMainWindow)
{
    CHalvornApp& app = *AfxGetHalvornApp();
    auto library = std::make_shared<ToolsLib::CToolsLibrary>();
    const QString log = env.Root() + QStringLiteral("/ToolsLibrary.log");
    library->SetLogFile(CString(log));
    ASSERT_EQ(library->OpenCongregationDatabase(CString(env.Root() + QStringLiteral("/Congregations.xml"))), S_OK);
    ToolsLib::CongregationPtr c;
    bool ok = false;
    // The same pointer is reused for each name, so after the loop it refers to East, the last one
    // added. That one is marked as not local, and Home becomes the local congregation.
    for (const char16_t* name : {u"West", u"Home", u"East"})
        library->AddCongregation(CString(name), c, &ok);
    c->SetLocal(false);
    library->GetCongregation(CString(u"Home"), c);
    c->SetLocal(true);
    // The window's commands reach the library through the application object, so it is put there
    // before the window opens.
    app.m_pToolsLibrary = library;
    app.m_strToolsLibraryLogFile = CString(log);
    CHalvornDlg& w = Open();
    EXPECT_TRUE(IsCommandScreenAvailable(MainCmd::CongregationsExport));
    EXPECT_TRUE(IsCommandScreenAvailable(MainCmd::CongregationsImportXml));

    // The export dialog: everything ticked, sorted; "Local Congregation" leaves only ours.
    std::vector<CString> chosen;
    {
        CCongregationExportDlg dialog(&w);
        // DoModal does not return until the dialog closes, so the steps to take inside it are
        // registered beforehand.
        WhenModalShown([&](QWidget* shown) {
            GrabImage(shown).save(QStringLiteral("/tmp/halvorn-congregation-export.png"));
            auto* list = dialog.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CONGEXPORT_LIST);
            EXPECT_EQ(list->GetCount(), 3);
            // Added as West, Home, East and listed as East, Home, West: row 1 is Home, the local
            // one.
            EXPECT_EQ(list->GetText(0), CString(u"East"));
            // Leaves just row 1 ticked.
            dialog.GetDlgItemAs<QAbstractButton>(IDC_CONGEXPORT_LOCAL)->click();
            EXPECT_EQ(list->GetCheck(0), 0);
            EXPECT_EQ(list->GetCheck(1), 1);
            // Ticks all three again; taking the tick from row 1 then leaves East and West.
            dialog.GetDlgItemAs<QAbstractButton>(IDC_CONGEXPORT_CHECK_ALL)->click();
            list->SetCheck(1, 0);
            dialog.GetDlgItemAs<QAbstractButton>(IDOK)->click();
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // Copied out while the dialog still exists.
        chosen = dialog.m_vecChosen;
    }
    EXPECT_EQ(chosen, (std::vector<CString>{CString(u"East"), CString(u"West")}));

    const QString xml = env.Root() + QStringLiteral("/exchange.xml");
    // Hands the export command the selection made in the dialog above, without opening a second
    // one.
    CHalvornDlg::SetCongregationExportChooser([&](QWidget*, std::vector<CString>& names) {
        names = chosen;
        return IDOK;
    });
    // One prompt serves both commands with the same path, so the import reads what the export
    // wrote.
    CHalvornDlg::SetXmlPrompt([&](QWidget*, bool, CString& path) {
        path = CString(xml);
        return IDOK;
    });
    w.OnCommand(MainCmd::CongregationsExport);
    EXPECT_EQ(messages, QStringList{"Selected congregations exported!"});
    ASSERT_TRUE(QFileInfo::exists(xml));

    // Importing them again renames both duplicates.
    messages.clear();
    w.OnCommand(MainCmd::CongregationsImportXml);
    // Both names are still in the database, so both imports are duplicates.
    EXPECT_EQ(messages, QStringList{"2 congregations imported. Duplicates renamed with a unique number."});
    // West was taken, so the imported one got the number 2.
    library->CongregationExists(CString(u"West (2)"), &ok);
    EXPECT_TRUE(ok);

    // A file that is not an exchange file: the library's log of the day, no count.
    messages.clear();
    // Overwrites the exchange file with a tag that is never closed, which no XML parser accepts.
    ServicesTestEnvironment::WriteBytes(xml, "<nonsense");
    w.OnCommand(MainCmd::CongregationsImportXml);
    EXPECT_TRUE(messages.isEmpty());
    // The window shows the library's log file instead of a message box with a count.
    EXPECT_EQ(logFiles, QStringList{log});

    // The commands that need Windows, or Orvastel and its database, stay greyed and say why.
    w.UpdateMenuState();
    for (UINT command : {MainCmd::CongregationsImportKvdx, MainCmd::TalksUpdate}) {
        QAction* action = w.FindCommandAction(command);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(action->toolTip().contains(QStringLiteral("Windows")) || action->toolTip().contains(QStringLiteral("Orvastel")));
        // Qt menus hide the tooltips of their entries by default; without this setting the user
        // would never see the reason.
        EXPECT_TRUE(qobject_cast<QMenu*>(action->parent())->toolTipsVisible());
    }
    // Nor does the status bar offer what the greyed update cannot do here, on it or its menu.
    QAction* talksUpdate = w.FindCommandAction(MainCmd::TalksUpdate);
    EXPECT_EQ(talksUpdate->statusTip(), talksUpdate->toolTip());
    const QString orvastel = qobject_cast<QMenu*>(talksUpdate->parent())->menuAction()->statusTip();
    EXPECT_FALSE(orvastel.isEmpty());
    EXPECT_FALSE(orvastel.contains(QStringLiteral("download"), Qt::CaseInsensitive)) << orvastel.toStdString();
    // Drops the application's hold on the library, so that it does not outlast the test's folder.
    app.m_pToolsLibrary.reset();
}

// Three log entries for two archives become two rows, and the buttons stay disabled until a row is
// chosen.
TEST_F(BackupWindowTest, RestoreDialogListsEachArchiveOnceAndWaitsForARow)
{
    const QString first = env.Root() + QStringLiteral("/one.zip");
    WriteBackupLogEntry(1, 1, COleDateTime(2026, 12, 14, 15, 7, 0), CString(first));
    WriteBackupLogEntry(2, 0, COleDateTime(2026, 12, 15, 9, 30, 0), u"/gone/two.zip");
    // The same archive as the first entry at a later time; it must not add a row.
    WriteBackupLogEntry(1, 0, COleDateTime(2026, 12, 16, 21, 5, 0), CString(first));
    CRestoreSettingsDlg dialog;
    dialog.Create(nullptr);
    dialog.show();
    CGridCtrl* grid = dialog.GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetRowCount(), 2);
    // Row 0 still shows the time of the first entry, 15:07, not the 21:05 of the repeated one.
    EXPECT_TRUE(grid->GetItemText(0, 0).ToQString().endsWith(u" 15:07"));
    EXPECT_TRUE(grid->GetItemText(1, 1) == u"/gone/two.zip");
    auto* restore = dialog.GetDlgItemAs<QAbstractButton>(IDC_RESTORE_RESTORE);
    auto* open = dialog.GetDlgItemAs<QAbstractButton>(IDC_RESTORE_OPEN_LOCATION);
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_FALSE(open->isEnabled());
    // Chooses row 1 and calls the click handler directly, as a click into the grid would.
    grid->SetFocusCell(1, 0);
    dialog.OnGridClick();
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_TRUE(open->isEnabled());
    dialog.grab().save(QStringLiteral("/tmp/halvorn-restore-dialog.png"));
    // Restoring asks first, and No leaves the dialog open.
    answer = IDNO;
    dialog.OnRestore();
    EXPECT_TRUE(dialog.isVisible());
    answer = IDYES;
    dialog.OnRestore();
    // After Yes the dialog offers the chosen row's path to its caller; it does not restore
    // anything by itself here.
    EXPECT_TRUE(dialog.GetChosenPath() == u"/gone/two.zip");
}

// The backup history opened from the menu draws the lines between its rows, none between its columns.
TEST_F(BackupWindowTest, RestoreDialogFromTheMenuDrawsOnlyTheLinesBetweenRows)
{
    WriteBackupLogEntry(1, 1, COleDateTime(2026, 12, 14, 15, 7, 0), CString(env.Root() + QStringLiteral("/one.zip")));
    WriteBackupLogEntry(2, 0, COleDateTime(2026, 12, 15, 9, 30, 0), u"/gone/two.zip");
    CHalvornDlg& w = Open();
    QAction* restore = MenuItemByText(w.GetMenu(), QStringLiteral("Restore Settings"));
    ASSERT_NE(restore, nullptr);
    // An assertion that fails inside the callback leaves just the callback, and a callback that
    // never ran fails nothing. The check of this flag at the end covers the second case.
    bool seen = false;
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CRestoreSettingsDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        CGridCtrl* grid = dialog->GetGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetRowCount(), 2);
        EXPECT_TRUE(grid->HasHorizontalLinesOnly());
        // Qt's own grid would draw lines in both directions, so it has to be off; the control
        // draws the horizontal ones itself.
        EXPECT_FALSE(grid->showGrid());
        const QImage image = GrabImage(grid->viewport());
        // The last pixel column of the first column and the last pixel row of the first row, where
        // their lines would be. A row at 0 with a height of 20 has its line at y = 19.
        const int between = grid->columnViewportPosition(0) + grid->columnWidth(0) - 1;
        const int under = grid->rowViewportPosition(0) + grid->rowHeight(0) - 1;
        // Read two pixels left of the column's edge, so that a vertical line could not be mistaken
        // for the horizontal one.
        const QString line = PixelAt(image, between - 2, under).name();
        // Two pixels higher lies the cell's background, which must have another colour.
        EXPECT_NE(line, PixelAt(image, between - 2, under - 2).name()) << "the line under the first row";
        // Three heights on the column's edge: near the top of the first row, just above its line
        // and inside the second row. The line's own height is left out, since the horizontal line
        // rightly crosses the edge there.
        for (int y : {grid->rowViewportPosition(0) + 2, under - 2, under + 3})
            EXPECT_NE(PixelAt(image, between, y).name(), line) << "a line between the columns at y " << y;
        // Ends the modal loop, so that the trigger below can return.
        dialog->EndDialog(IDCANCEL);
    });
    restore->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(BackupWindowTest, BackupPageEnablesItsControlsAndAsksBeforeLeaving)
{
    CSettingsAutomaticBackupPage page;
    page.Create(nullptr);
    // Fills the controls from the stored settings; here nothing is stored yet, so the defaults
    // show.
    page.OnSetActive();
    EXPECT_TRUE(page.GetDlgItemAs<QRadioButton>(IDC_BACKUP_KIND_NONE)->isChecked());
    EXPECT_TRUE(page.GetDlgItemAs<QRadioButton>(IDC_BACKUP_MODE_PROMPT)->isChecked());
    EXPECT_EQ(page.GetDlgItemAs<QComboBox>(IDC_BACKUP_INTERVAL)->currentText(), QStringLiteral("Never prompt to backup"));
    EXPECT_FALSE(page.GetDlgItem(IDC_BACKUP_FOLDER)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_BACKUP_APPLY)->isEnabled());

    // Choosing a kind of backup enables the folder and, because something has changed, the Apply
    // button.
    page.GetDlgItemAs<QAbstractButton>(IDC_BACKUP_KIND_COMPLETE)->click();
    EXPECT_TRUE(page.GetDlgItem(IDC_BACKUP_FOLDER)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_BACKUP_APPLY)->isEnabled());
    // Leaving with unsaved changes asks. Cancel refuses to leave the page; No leaves it and drops
    // the changes.
    answer = IDCANCEL;
    EXPECT_FALSE(page.OnKillActive());
    answer = IDNO;
    EXPECT_TRUE(page.OnKillActive());
    AutomaticBackupSettings stored;
    stored.Load();
    // The choice of the complete backup was never stored.
    EXPECT_EQ(stored.kind, 0);
    page.OnSetActive();
    page.GetDlgItemAs<QAbstractButton>(IDC_BACKUP_KIND_ESSENTIAL)->click();
    // Applying is what stores the choice.
    page.OnApplyChanges();
    stored.Load();
    EXPECT_EQ(stored.kind, 2);

    CSettingsUpdatePage update;
    update.Create(nullptr);
    update.OnSetActive();
    EXPECT_TRUE(update.GetDlgItemAs<QRadioButton>(IDC_UPDATE_MODE_NEVER)->isChecked());
    EXPECT_FALSE(update.GetDlgItem(IDC_UPDATE_INTERVAL)->isEnabled());
    // Leaving without a change must not write the default. The -1 passed below comes back just
    // when the key does not exist.
    update.OnKillActive();
    EXPECT_EQ(TheApp().GetProfileInt(u"Options", u"CheckForUpdateMode", -1), -1) << "left as it was: nothing stored";
    update.OnSetActive();
    update.GetDlgItemAs<QAbstractButton>(IDC_UPDATE_MODE_AUTOMATIC)->click();
    EXPECT_TRUE(update.GetDlgItem(IDC_UPDATE_INTERVAL)->isEnabled());
    // This page stores on leaving, with no separate Apply step in between.
    update.OnKillActive();
    EXPECT_EQ(CSettingsUpdatePage::GetCheckForUpdateMode(), 0);
}

// A local HTTP server: "/good" the payload, "/cut" promises more than it sends, "/missing" is not
// there.
class LocalServer
{
public:
    // Starts the server and waits for its port. Port 0 lets the system pick a free one, so
    // parallel test runs do not collide. The line is printed after the socket is bound, so a
    // client may connect as soon as it has been read.
    LocalServer()
    {
        const char* script = R"(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        if self.path.startswith('/missing'):
            self.send_error(404); return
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
        // The script is passed on the command line, so no file is needed; -u keeps Python from
        // holding back the output that the test waits for.
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(script)});
        m_process.waitForReadyRead(10000);
        // Stays 0 when Python did not start or printed nothing in time; the caller has to check
        // Port().
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~LocalServer()
    {
        // The server loops for ever, so it has to be killed.
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    QString Address(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path)); }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// Presses the dialog's OK button and keeps events running until the window closes. It uses EXPECT
// because gtest's ASSERT cannot be used in a function that returns a value.
int RunDownload(CCheckForUpdateDlg& dialog)
{
    dialog.Create(nullptr);
    dialog.show();
    QTest::mouseClick(dialog.GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
    EXPECT_TRUE(test_support::WaitUntil([&dialog] { return !dialog.isVisible(); },
                                        QStringLiteral("the update download to end and close its window")));
    // IDOK for a completed download, IDCANCEL for one that failed, as the cases below show.
    return dialog.result();
}

TEST_F(BackupWindowTest, UpdateDownloadKeepsOnlyAVerifiedSetup)
{
    LocalServer server;
    ASSERT_GT(server.Port(), 0);
    // Computed from the same 200000 bytes that the server sends for "/good".
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(QByteArray(200000, 'x'), QCryptographicHash::Sha256).toHex());
    {
        CCheckForUpdateDlg dialog(nullptr, CString(), digest);
        dialog.SetDownloadAddress(CString(server.Address("/good")));
        EXPECT_EQ(RunDownload(dialog), IDOK);
        EXPECT_EQ(QFileInfo(dialog.GetTargetPath().ToQString()).size(), 200000);
        // Boxes pile up over the four downloads, so the checks look at the last one.
        EXPECT_EQ(messages.last(), QStringLiteral("The update has been downloaded.  The program will now close and run the setup program."));
    }
    answer = IDYES;  // replace the existing setup
    {
        // The same payload under another expected digest: the transfer succeeds, the comparison
        // fails, and no file may be left at the target path.
        CCheckForUpdateDlg dialog(nullptr, CString(), QString(64, u'0'));
        dialog.SetDownloadAddress(CString(server.Address("/good")));
        EXPECT_EQ(RunDownload(dialog), IDCANCEL);
        EXPECT_FALSE(QFileInfo::exists(dialog.GetTargetPath().ToQString()));
        EXPECT_TRUE(messages.last().contains(u"does not match"));
    }
    {
        CCheckForUpdateDlg dialog(nullptr, CString(), digest);
        // The server announces 400000 bytes and sends 200000. Those are exactly the bytes the
        // digest was made from, so the digest alone could not catch this: the download has to
        // notice the missing half.
        dialog.SetDownloadAddress(CString(server.Address("/cut")));
        EXPECT_EQ(RunDownload(dialog), IDCANCEL);
        EXPECT_FALSE(QFileInfo::exists(dialog.GetTargetPath().ToQString()));
        EXPECT_FALSE(dialog.GetErrorText().IsEmpty());
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("An error occurred while downloading the file, Error:")))
            << messages.last().toStdString();
    }
    {
        CCheckForUpdateDlg dialog(nullptr, CString(), digest);
        // An HTTP error is reported with its code; the error page is not taken for a setup.
        dialog.SetDownloadAddress(CString(server.Address("/missing")));
        EXPECT_EQ(RunDownload(dialog), IDCANCEL);
        EXPECT_EQ(messages.last(), QStringLiteral("Failed to receive a valid HTTP response from the server, Response Code:404"));
    }
}

// The caller sets the question before the dialog opens, as the update check does.
TEST_F(BackupWindowTest, UpdateDialogShowsTheQuestionItWasGiven)
{
    CCheckForUpdateDlg dialog(nullptr, CString(), QString(64, u'0'));
    const QString question = QStringLiteral("A newer version of Halvorn is available. Download it now?");
    dialog.SetPrompt(CString(question));
    QString shown;
    // Reads the label while the dialog is open, then cancels, so nothing is downloaded. Without
    // the label the text stays empty and the comparison at the end fails.
    WhenModalShown([&shown](QWidget* modal) {
        auto* dlg = dynamic_cast<CCheckForUpdateDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        if (auto* prompt = dlg->GetDlgItemAs<QLabel>(IDC_UPDATE_PROMPT))
            shown = prompt->text();
        dlg->GetDlgItemAs<QPushButton>(IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, question);
}

TEST_F(BackupWindowTest, UpdateCheckThroughTheMainWindowAgainstALocalServer)
{
    // The server reads this file afresh for each request, so rewriting it changes the server's
    // answer without a restart.
    const QString versionFile = env.Root() + QStringLiteral("/version.ini");
    // Answers just the version file's address with its timestamp parameter; a request in another
    // form gets a 404, and the check would fail.
    const char* script = R"(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        if not self.path.startswith('/version_halvorn2.ini?timestamp='):
            self.send_error(404); return
        body = open(sys.argv[1], 'rb').read()
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(script), versionFile});
    ASSERT_TRUE(server.waitForReadyRead(test_support::kWaitLimitMs));
    // Text that is not a number becomes 0, which the assertion below catches.
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    const CString base(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    CHalvornDlg& w = Open();
    QStringList prompts;
    // Takes the place of the download dialog. An empty list of prompts therefore proves that no
    // download was offered.
    CHalvornDlg::SetUpdateDialogRunner([&](QWidget*, const CString& prompt, CString&) {
        prompts << prompt.ToQString();
        return IDCANCEL;
    });

    // Newer and offered in the program's language: the server's setup is a Windows installer, so
    // the check says where the new version is instead of downloading one it cannot run.
    ServicesTestEnvironment::WriteBytes(versionFile, "[Halvorn Update]\nLatestVersionStringEx=99.1.0.0\n"
                                                     "LatestVersionString=99.1\nLanguages=2\nLanguage1=DEU\nLanguage2=ENG\n");
    // Prepares the answer to the next task dialog: collects the texts of its labels, then closes
    // it with OK. Has to be called before the check, which waits inside the dialog. Matching by
    // object name passes over the download's progress window.
    const auto readTaskDialog = [](QString& shown) {
        WhenModalShownMatching([](QWidget* window) { return window->objectName() == QStringLiteral("TaskDialog"); },
                               [&shown](QWidget* dialog) {
                                   for (QLabel* label : dialog->findChildren<QLabel*>())
                                       shown += label->text() + u'\n';
                                   static_cast<QDialog*>(dialog)->done(IDOK);
                               },
                               30000);
    };
    QString where;
    readTaskDialog(where);
    CString setup;
    // Kept apart from the result: the check returns false for several reasons, and this flag tells
    // whether the server answered at all.
    BOOL reached = FALSE;
    EXPECT_FALSE(w.CheckForUpdate(base, setup, &reached)) << "no setup to run";
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompts.isEmpty()) << "no download";
    EXPECT_TRUE(where.contains(QStringLiteral("Halvorn 99.1 for this computer is published at"))) << where.toStdString();
    EXPECT_TRUE(where.contains(base.ToQString())) << "the update server, where no web page is set";

    // Newer, but not yet in this language.
    ServicesTestEnvironment::WriteBytes(versionFile, "[Halvorn Update]\nLatestVersionStringEx=99.1.0.0\n"
                                                     "LatestVersionString=99.1\nLanguages=1\nLanguage1=eng\n");
    messages.clear();
    // Reset before the call, so that a value from the check before cannot pass for this one's.
    reached = FALSE;
    // The language list held DEU and ENG before and holds a lone eng now; the same version then
    // ends in a message box instead of the task dialog.
    EXPECT_FALSE(w.CheckForUpdate(base, setup, &reached));
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompts.isEmpty());
    // Stops here if there is no message, because the next line reads the first one.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The most recent version (99.1) is not yet available")));

    // The program's own version on the server: nothing to download, and the task dialog says so.
    const QByteArray same = "[Halvorn Update]\nLatestVersionStringEx=" + GetProgramVersionFull().ToUtf8() +
                            "\nLatestVersionString=" + GetProgramVersion().ToUtf8() + "\nLanguages=1\nLanguage1=ENG\n";
    ServicesTestEnvironment::WriteBytes(versionFile, same);
    QString shown;
    // The download's own progress window may come first on a busy machine: the answer is the next one.
    WhenModalShownMatching([](QWidget* window) { return qobject_cast<CHTTPDownloadDlg*>(window) == nullptr; },
                           [&shown](QWidget* dialog) {
                               for (QLabel* label : dialog->findChildren<QLabel*>())
                                   shown += label->text() + u'\n';
                               // Its only button is OK (Escape does not close it, with its command link beside).
                               if (auto* box = qobject_cast<QDialog*>(dialog))
                                   box->done(IDOK);
                           },
                           30000);
    messages.clear();
    EXPECT_FALSE(w.CheckForUpdate(base, setup, &reached));
    EXPECT_TRUE(shown.contains(QStringLiteral("You already have the most recent version (%1)").arg(GetProgramVersion().ToQString())))
        << shown.toStdString();
    EXPECT_TRUE(prompts.isEmpty());
    // The answer came in a task dialog, which does not pass through the message box handler.
    EXPECT_TRUE(messages.isEmpty());

    // An older version on the server than the one running.
    ServicesTestEnvironment::WriteBytes(versionFile, "[Halvorn Update]\nLatestVersionStringEx=1.0.0.0\n"
                                                     "LatestVersionString=1.0\nLanguages=1\nLanguage1=ENG\n");
    EXPECT_FALSE(w.CheckForUpdate(base, setup, &reached));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("You are using a newer beta version.")});

    // The server gone: its error in the log viewer, not reached, nothing asked.
    server.kill();
    server.waitForFinished(3000);
    messages.clear();
    logs.clear();
    reached = FALSE;
    EXPECT_FALSE(w.CheckForUpdate(base, setup, &reached));
    // The one case in this test where the flag stays false; the checks before all got an answer.
    EXPECT_FALSE(reached);
    EXPECT_EQ(logs.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    // The runner refers to the local list of prompts, and the fixture does not take this hook
    // back.
    CHalvornDlg::SetUpdateDialogRunner(nullptr);
}

// At start-up a due update check runs once the window shows, unless a document given to the program
// is to open: then the check waits for another start.
TEST_F(BackupWindowTest, StartupUpdateCheckWaitsWhileADocumentOpens)
{
    // A server that is not there: a check that runs shows its error.
    ServicesTestEnvironment::WriteBytes(GetCommonAppDataFolder().ToQString() + QStringLiteral("Product.ini"),
                                        "[Product]\nUpdateServer=http://127.0.0.1:9/\n");
    CHalvornApp& app = env.App();
    // Mode 0 lets the check run by itself, so a log entry without further input shows that it ran.
    app.WriteProfileInt(u"Options", u"CheckForUpdateMode", 0);  // daily, without asking
    // The document case has to come first: it expects that no check has been recorded yet, and the
    // second pass records one.
    for (const bool document : {true, false}) {
        SCOPED_TRACE(document ? "with a document" : "without");
        app.m_bStartupFilePending = document;
        app.m_strStartupFile = document ? CString(env.Root() + QStringLiteral("/notes.txt")) : CString();
        // Emptied before the window opens, because Open() clears the messages but not the logs.
        logs.clear();
        Open();
        // The two limits mean different things. With a document, one second must pass without an
        // error. Without one, the wait ends as soon as the error arrives, and 20 seconds is just
        // the upper bound.
        const bool checked = QTest::qWaitFor([this] { return !logs.isEmpty(); }, document ? 1000 : 20000);
        EXPECT_EQ(checked, !document) << logs.join(u'\n').toStdString();
        EXPECT_EQ(app.GetProfileInt(u"Options", u"CheckForUpdateLastInterval", -1) != -1, !document)
            << "the check is not even counted as done";
        // Closes the window before the next pass changes the application's start-up file.
        window.reset();
    }
    app.m_bStartupFilePending = false;
}

// A server that sends two bytes a second must not hold the program: the check runs under a window
// with Cancel, and Cancel ends it without an error.
TEST_F(BackupWindowTest, UpdateCheckAgainstASlowServerCanBeCancelled)
{
    QProcess server;
    // A helper script of the test fixtures that prints its port first, as the other servers do.
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HALVORN_FIXTURES_DIR "/net/slow_server.py"),
                                                      QStringLiteral("trickle-http")});
    ASSERT_TRUE(server.waitForReadyRead(test_support::kWaitLimitMs));
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    CHalvornDlg& w = Open();
    bool cancelPressed = false;
    // Finds the button by its text in whatever modal window appears. The flag matters because a
    // check that failed for another reason would return false as well.
    WhenModalShown([&cancelPressed](QWidget* window) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text().contains(QStringLiteral("Cancel"))) {
                button->click();
                cancelPressed = true;
            }
        }
    });
    logs.clear();
    messages.clear();
    CString setup;
    BOOL reached = FALSE;
    // Returns only after Cancel has ended the transfer; at two bytes a second the answer would
    // otherwise keep it busy.
    EXPECT_FALSE(w.CheckForUpdate(CString(QStringLiteral("http://127.0.0.1:%1/").arg(port)), setup, &reached));
    EXPECT_TRUE(cancelPressed);
    EXPECT_FALSE(reached);
    // This sets a cancel apart from the unreachable server, which puts an entry in the log viewer.
    EXPECT_TRUE(logs.isEmpty()) << "a cancel is no error: " << logs.join(u'\n').toStdString();
    EXPECT_TRUE(messages.isEmpty());
    server.kill();
    server.waitForFinished(3000);
}

TEST_F(BackupWindowTest, SettingsCommandShowsTheBackupPageAfterTheSheetsOwnPages)
{
    CHalvornDlg& w = Open();
    QStringList pages;
    int icons = 0;
    WhenModalShown([&](QWidget* sheet) {
        auto* navigation = sheet->findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        // If the list is not found, the loop does nothing, pages stays empty and the size check
        // after the dialog fails.
        for (int i = 0; navigation && i < navigation->count(); ++i) {
            pages << navigation->item(i)->text();
            icons += navigation->item(i)->icon().isNull() ? 0 : 1;
        }
        if (navigation && navigation->count() >= 4) {
            // Row 3 is the fourth page, Automatic Backup. Handling the pending events lets it
            // appear before the picture is taken and its texts are measured.
            navigation->setCurrentRow(3);
            QCoreApplication::processEvents();
        }
        GrabImage(sheet).save(QStringLiteral("/tmp/halvorn-settings-from-main-window.png"));
        // Collects the texts that do not fit their controls; the list is printed if the check
        // fails.
        const QStringList cut = FindCutTexts(sheet);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
        // The sheet names its buttons after their command ids. Cancel closes it without storing
        // anything, and the command below can return.
        sheet->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDCANCEL))->click();
    });
    w.OnCommand(MainCmd::Settings);
    ASSERT_GE(pages.size(), 4);
    // Only the first four names and their order are fixed; more pages may follow.
    EXPECT_EQ(pages.mid(0, 4), (QStringList{"General", "Email", "Monthly Workbook Data", "Automatic Backup"}));
    // Each page has added one to the count if its entry has an icon, so equal numbers mean that
    // none lacks one.
    EXPECT_EQ(icons, pages.size());
}

}  // namespace
