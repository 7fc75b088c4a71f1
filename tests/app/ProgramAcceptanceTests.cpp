// The program as a user meets it: started by the very function main() runs, on a home folder of its
// own (only the XDG folders point elsewhere), worked through its windows and menus, closed as a
// user closes it, and started again. Nothing here sets the profile key or opens a store: what the
// program keeps, it keeps because start-up opened it.
#include "app/CalendarSettingsSheet.h"
#include "app/HalvornDlg.h"
#include "app/ProgramMain.h"
#include "app/RestoreSettingsDlg.h"
#include "app/SettingsAutomaticBackupPage.h"
#include "app/SettingsSheet.h"
#include "app/SettingsUpdatePage.h"
#include "app/StartupTest.h"
#include "app/core/BackupRules.h"
#include "app/core/MainWindowRules.h"
#include "app/core/RecentFileList.h"
#include "app/core/RegistryArchive.h"
#include "app/core/SettingsArchive.h"
#include "databases/DatabaseOptionsDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "databases/SpecialEventDlg.h"
#include "databases/SpecialEventManagerDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/core/MwbFile.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "midweek/reports/core/CalendarExportDocument.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "midweek/reports/core/SlipDataExport.h"
#include "midweek/reports/core/SlipSettings.h"
#include "events/SpecialEventInfo.h"
#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/TmblFile.h"
#include "rota/editor/CreateReportDlg.h"
#include "preview/ScintillaEditorDlg.h"
#include "ui/NotesDialog.h"
#include "weekend/WeekendMeetingDlg.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "resources/dialogs/CalendarTemplates.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "resources/dialogs/SettingsTemplates.h"
#include "resources/dialogs/UiDialogTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "ui/DarkModeDialogEx.h"
#include "tests/app/StartupHandlersTestSupport.h"
#include "toolslib/IToolsLibrary.h"
#include "tests/app/core/CalendarFakes.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"
#include "ui/LogDlg.h"
#include "ui/MyMonthCalCtrl.h"
#include "ui/PropertyGrid.h"
#include "support/Unwritable.h"
#include "support/Waits.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QHeaderView>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A home folder of its own for the program: the XDG folders point into it while the object lives.
class ProgramHome
{
public:
    ProgramHome()
    {
        for (const char* name : kVariables)
            m_saved.emplace_back(qgetenv(name));
        const QString root = m_dir.path();
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/.local/share")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/.config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/.cache")));
    }
    ~ProgramHome()
    {
        for (std::size_t i = 0; i < std::size(kVariables); ++i)
            qputenv(kVariables[i], m_saved[i]);
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    QString Path(const QString& relative) const { return m_dir.filePath(relative); }
    QString RegistryFile() const { return Path(QStringLiteral(".config/Halvorn/registry.json")); }
    QString DataFolder() const { return Path(QStringLiteral(".local/share/Halvorn")); }
    // The environment of a program started from this home.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : kVariables)
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

private:
    static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
    QTemporaryDir m_dir;
    std::vector<QByteArray> m_saved;
};

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // A loop that waits, as the program's own does: only then does it have idle turns, in
        // which menus and buttons are brought up to date.
        QEventLoop turn;
        QTimer::singleShot(20, &turn, &QEventLoop::quit);
        turn.exec();
    }
    return true;
}

QWidget* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->property("halvornMainWindow").toBool() && widget->isVisible())
            return widget;
    }
    return nullptr;
}

void Click(QWidget* widget, QPoint at = QPoint())
{
    if (!widget) {
        ADD_FAILURE() << "no control to click";
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

// Answers the program's message boxes as a user would, and keeps what they said.
class MessageAnswerer
{
public:
    MessageAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != m_pSeen) {
                m_pSeen = modal;
                m_seenFor.start();
            }
            if (!modal || !modal->isVisible())
                return;
            if (modal->objectName() != u"TaskDialog") {
                // A window the test does not drive (a log of errors, say) is noted and closed,
                // so that a failing run ends.
                if (m_seenFor.elapsed() > 20000) {
                    unexpected << modal->metaObject()->className() + QStringLiteral(": ") + modal->windowTitle();
                    if (auto* dialog = qobject_cast<QDialog*>(modal))
                        dialog->done(0);
                }
                return;
            }
            QString text;
            for (QLabel* label : modal->findChildren<QLabel*>())
                text += label->text() + u'\n';
            if (std::any_of(leaveOpen.begin(), leaveOpen.end(), [&text](const QString& part) { return text.contains(part); })) {
                if (modal != m_pLeft)
                    said << text;
                m_pLeft = modal;
                return;
            }
            said << text;
            // Yes only where this suite means it (the restore's question); No to the others
            // (the small screen, saving an editor's document), OK to what only informs.
            const bool meant = text.contains(QStringLiteral("Are you sure"))
                               || std::any_of(yesTo.begin(), yesTo.end(), [&text](const QString& part) { return text.contains(part); });
            for (int id : {meant ? IDYES : IDNO, IDOK, IDYES}) {
                if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("TaskDialogButton_%1").arg(id))) {
                    Click(button);
                    return;
                }
            }
        });
        m_timer.start();
    }
    bool Said(const QString& part) const
    {
        for (const QString& text : said) {
            if (text.contains(part))
                return true;
        }
        return false;
    }
    QStringList said;
    QStringList unexpected;
    // Further questions a test answers Yes (by a part of their text).
    QStringList yesTo;
    // Messages a test leaves for the program to end (by a part of their text): noted once, not answered.
    QStringList leaveOpen;

private:
    QTimer m_timer;
    QPointer<QWidget> m_pSeen;
    QPointer<QWidget> m_pLeft;
    QElapsedTimer m_seenFor;
};

// Opens the menus of a window (the main window unless told) down to the command, as a user does,
// and clicks it.
void ChooseMenuCommand(UINT command, QWidget* window = nullptr)
{
    if (!window)
        window = MainWindow();
    ASSERT_NE(window, nullptr);
    // The item of a menu (a tool bar may carry an action of the same command).
    QAction* target = nullptr;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (target || action->data().toUInt() != command || action->menu())
            continue;
        for (QObject* owner : action->associatedObjects()) {
            if (qobject_cast<QMenu*>(owner))
                target = action;
        }
    }
    ASSERT_NE(target, nullptr) << command;
    std::vector<QMenu*> chain;
    for (QAction* step = target;;) {
        QMenu* menu = nullptr;
        for (QObject* owner : step->associatedObjects()) {
            if (auto* candidate = qobject_cast<QMenu*>(owner))
                menu = candidate;
        }
        if (!menu)
            break;
        chain.insert(chain.begin(), menu);
        step = menu->menuAction();
    }
    ASSERT_FALSE(chain.empty());
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The menus are brought up to date when the program is idle.
    ASSERT_TRUE(WaitUntil([&] { return target->isEnabled(); }, 5000)) << command;
    Click(bar, bar->actionGeometry(chain.front()->menuAction()).center());
    // Without a window manager the bar may not take the click until its window is active; then the
    // menu opens as the keyboard opens it.
    if (!WaitUntil([&] { return chain.front()->isVisible(); }, 1000))
        bar->setActiveAction(chain.front()->menuAction());
    ASSERT_TRUE(WaitUntil([&] { return chain.front()->isVisible(); }, 5000));
    for (std::size_t i = 1; i < chain.size(); ++i) {
        Click(chain[i - 1], chain[i - 1]->actionGeometry(chain[i]->menuAction()).center());
        ASSERT_TRUE(WaitUntil([&] { return chain[i]->isVisible(); }, 5000));
    }
    Click(chain.back(), chain.back()->actionGeometry(target).center());
}

// Runs `drive` on the first modal window of type T that opens (a task dialog is not one); the flag
// turns true once drive has run.
template <class T>
std::shared_ptr<bool> WhenOpened(std::function<void(T&)> drive)
{
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, drive, done] {
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        drive(*window);
        *done = true;
    });
    timer->start();
    return done;
}

// Makes the sheet show one of its pages by a click on its entry in the navigation list.
template <class Page>
Page* ShowPage(DarkModeTools::CDarkModeMFCPropertySheet& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        auto* page = dynamic_cast<Page*>(sheet.GetPage(i));
        if (!page)
            continue;
        auto* navigation = sheet.findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        if (!navigation)
            return nullptr;
        Click(navigation->viewport(), navigation->visualItemRect(navigation->item(i)).center());
        WaitUntil([&] { return page->isVisible(); }, 5000);
        return page->isVisible() ? page : nullptr;
    }
    return nullptr;
}

void ClickSheetButton(DarkModeTools::CDarkModeMFCPropertySheet& sheet, int id)
{
    if (auto* button = sheet.findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(id)))
        Click(button);
}

// The values this suite sets, one on each page of the settings sheet, as the pages show them.
struct SheetValues
{
    int weeklyDay = -1;
    QString senderName;
    bool autoSend = false;
    bool essentialBackup = false;
    QString backupFolder;
    bool operator==(const SheetValues&) const = default;
};

void PrintTo(const SheetValues& v, std::ostream* os)
{
    *os << "{day " << v.weeklyDay << ", sender " << v.senderName.toStdString() << ", auto send " << v.autoSend
        << ", essential " << v.essentialBackup << ", folder " << v.backupFolder.toStdString() << "}";
}

// Opens Options > Settings, reads what its pages show and, with `change`, changes a value on
// each page through its controls and leaves with OK (else with Cancel).
SheetValues UseSettingsSheet(const std::function<void(CSettingsSheet&)>& change = {})
{
    SheetValues shown;
    const auto driven = WhenOpened<CSettingsSheet>([&shown, change](CSettingsSheet& sheet) {
        if (auto* general = ShowPage<CSettingsGeneralPage>(sheet))
            shown.weeklyDay = general->GetDlgItemAs<QComboBox>(IDC_GEN_WEEKLY_DAY)->currentIndex();
        if (auto* mail = ShowPage<CSettingsEmailInfoPage>(sheet))
            shown.senderName = mail->GetDlgItemAs<QLineEdit>(IDC_MAIL_NAME)->text();
        if (auto* workbook = ShowPage<CSettingsMWBPage>(sheet))
            shown.autoSend = workbook->GetDlgItemAs<QAbstractButton>(IDC_MWB_AUTO_SEND)->isChecked();
        if (auto* backup = ShowPage<CSettingsAutomaticBackupPage>(sheet)) {
            shown.essentialBackup = backup->GetDlgItemAs<QAbstractButton>(IDC_BACKUP_KIND_ESSENTIAL)->isChecked();
            shown.backupFolder = backup->GetDlgItemAs<QLineEdit>(IDC_BACKUP_FOLDER)->text();
        }
        if (change) {
            change(sheet);
            ClickSheetButton(sheet, IDOK);
        } else {
            ClickSheetButton(sheet, IDCANCEL);
        }
    });
    ChooseMenuCommand(MainCmd::Settings);
    EXPECT_TRUE(WaitUntil([&] { return *driven && !dynamic_cast<CSettingsSheet*>(QApplication::activeModalWidget()); }));
    return shown;
}

void TypeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The backup page of the open sheet set to essential backups into the folder, made at each close
// (mode: the automatic or the asking button), and applied.
void ChooseEssentialBackups(CSettingsSheet& sheet, int mode, const QString& folder)
{
    auto* backup = ShowPage<CSettingsAutomaticBackupPage>(sheet);
    ASSERT_NE(backup, nullptr);
    Click(backup->GetDlgItemAs<QAbstractButton>(IDC_BACKUP_KIND_ESSENTIAL));
    Click(backup->GetDlgItemAs<QAbstractButton>(mode));
    TypeInto(backup->GetDlgItemAs<QLineEdit>(IDC_BACKUP_FOLDER), folder);
    Click(backup->GetDlgItemAs<QAbstractButton>(IDC_BACKUP_APPLY));
}

// The program started as main() starts it, `drive` working it once its main window shows. drive
// ends the run by closing the main window (or choosing a command that restarts the program).
struct ProgramRun
{
    int exitCode = -1;
    bool reachedWindow = false;
    bool restartAsked = false;
};

ProgramRun StartProgram(const std::function<void()>& drive, bool standInRestarter = false)
{
    ProgramRun run;
    // What the restarter would do: close the program the way a close request does; the test then
    // starts it again. With the stand-in, the program starts the one beside it, which only tells
    // what it was started with.
    CHalvornDlg::SetRestartHandler(nullptr);
    if (!standInRestarter) {
        CHalvornDlg::SetRestartHandler([&run] {
            run.restartAsked = true;
            TheApp().m_bClosingForRestart = true;
            QTimer::singleShot(0, qApp, [] {
                if (QWidget* window = MainWindow())
                    window->close();
            });
        });
    }
    // Polled, not waited for: start-up runs event loops of its own (the splash) that a wait here
    // would hold up.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&run, &poll, drive] {
        if (MainWindow() == nullptr || QApplication::activeModalWidget() != nullptr)
            return;
        poll.stop();
        run.reachedWindow = true;
        drive();
        // Whatever drive left open, the run ends.
        if (!WaitUntil([] { return MainWindow() == nullptr; }, 30000)) {
            ADD_FAILURE() << "the main window stayed open";
            TheApp().m_bClosingForRestart = true;
            if (QWidget* window = MainWindow())
                window->close();
        }
    });
    poll.start();
    run.exitCode = RunHalvornProgram();
    poll.stop();
    CHalvornDlg::SetRestartHandler(nullptr);
    return run;
}

void CloseAsAUserDoes()
{
    if (QWidget* window = MainWindow())
        window->close();
}

// A second start with a document on its command line, as a file manager starts it: it hands the
// document to the running program and ends. The editor that opens is closed as a user closes it.
void OpenByASecondStart(const QProcessEnvironment& environment, const QString& document)
{
    QTimer closer;
    closer.setInterval(100);
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->objectName() != u"TaskDialog")
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    closer.start();
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(HALVORN_PROGRAM), {document});
    EXPECT_TRUE(second.waitForStarted(test_support::kWaitLimitMs));
    EXPECT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_TRUE(WaitUntil([&] {
        CRecentFileList& list = GetAppRecentFileList();
        list.ReadList();
        return list.GetSize() > 0 && list[0] == CString(document) && QApplication::activeModalWidget() == nullptr;
    }));
}

// The File menu, opened as a user opens it, lists the document among its recent files.
bool FileMenuLists(const QString& document)
{
    QWidget* window = MainWindow();
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar || bar->actions().isEmpty())
        return false;
    QMenu* file = bar->actions().first()->menu();
    Click(bar, bar->actionGeometry(bar->actions().first()).center());
    if (!WaitUntil([&] { return file && file->isVisible(); }, 1000))
        bar->setActiveAction(bar->actions().first());
    WaitUntil([&] { return file && file->isVisible(); }, 5000);
    bool listed = false;
    for (QAction* action : file ? file->actions() : QList<QAction*>()) {
        listed = listed || (action->isVisible() && action->toolTip() == document);
    }
    if (file)
        QTest::keyClick(file, Qt::Key_Escape);
    WaitUntil([&] { return !file || !file->isVisible(); }, 5000);
    return listed;
}

constexpr UINT kDark = 7273;
constexpr UINT kChinese = 32878;
constexpr int kChineseLanguage = 19;

}  // namespace

// The program sets the process's message boxes, helpers and look as it starts; the next test of
// this process gets them back as they were.
class ProgramAcceptanceTest : public StartupHandlersTest
{
protected:
    void TearDown() override
    {
        StartupHandlersTest::TearDown();
        DarkModeTools::IsDarkModeCallback = [] { return false; };
        DarkModeTools::InitialiseDarkMode();
        DarkModeTools::IsDarkModeCallback = nullptr;
    }

    ProgramHome m_home;
    MessageAnswerer m_answers;
};

TEST_F(ProgramAcceptanceTest, KeepsLookLanguageAndSettingsAcrossRestartsAndRestoresABackup)
{
    const QString backups = m_home.Path(QStringLiteral("Backups"));
    ASSERT_TRUE(QDir().mkpath(backups));

    // A fresh home: light and English; Dark restarts the program.
    ProgramRun run = StartProgram([] {
        EXPECT_FALSE(DarkModeTools::IsDarkMode());
        EXPECT_EQ(TheApp().m_nProgramLanguage, 0);
        ChooseMenuCommand(kDark);
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_TRUE(run.restartAsked);
    EXPECT_EQ(run.exitCode, 0);

    // It comes back dark; Chinese restarts it.
    run = StartProgram([] {
        EXPECT_TRUE(DarkModeTools::IsDarkMode());
        ChooseMenuCommand(kChinese);
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_TRUE(run.restartAsked);

    // Dark and Chinese; a value on every page of the settings, then a close as a user closes.
    SheetValues chosen;
    const QString document = m_home.Path(QStringLiteral("Week 1.MWB"));
    ASSERT_TRUE(QFile(document).open(QIODevice::WriteOnly));
    run = StartProgram([&] {
        EXPECT_TRUE(DarkModeTools::IsDarkMode());
        EXPECT_EQ(TheApp().m_nProgramLanguage, kChineseLanguage);
        OpenByASecondStart(m_home.Environment(), document);
        const SheetValues before = UseSettingsSheet([&](CSettingsSheet& sheet) {
            auto* general = ShowPage<CSettingsGeneralPage>(sheet);
            ASSERT_NE(general, nullptr);
            auto* days = general->GetDlgItemAs<QComboBox>(IDC_GEN_WEEKLY_DAY);
            days->setFocus();
            QTest::keyClick(days, Qt::Key_Down);
            QTest::keyClick(days, Qt::Key_Down);
            auto* mail = ShowPage<CSettingsEmailInfoPage>(sheet);
            ASSERT_NE(mail, nullptr);
            TypeInto(mail->GetDlgItemAs<QLineEdit>(IDC_MAIL_NAME), QStringLiteral("Jan Kowalski"));
            auto* workbook = ShowPage<CSettingsMWBPage>(sheet);
            ASSERT_NE(workbook, nullptr);
            Click(workbook->GetDlgItemAs<QAbstractButton>(IDC_MWB_AUTO_SEND));
            ChooseEssentialBackups(sheet, IDC_BACKUP_MODE_AUTOMATIC, backups);
        });
        chosen = UseSettingsSheet();
        EXPECT_NE(chosen.weeklyDay, before.weeklyDay);
        EXPECT_EQ(chosen.senderName, QStringLiteral("Jan Kowalski"));
        EXPECT_NE(chosen.autoSend, before.autoSend);
        EXPECT_TRUE(chosen.essentialBackup);
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_FALSE(run.restartAsked);
    EXPECT_EQ(run.exitCode, 0);

    // The close made the essential backup the backup page asked for, settings and all.
    const QStringList made = QDir(backups).entryList({QStringLiteral("HLVN-BACKUP-ESSENTIAL-*.ZIP")}, QDir::Files);
    ASSERT_EQ(made.size(), 1) << made.join(u' ').toStdString();
    const QString archive = QDir(backups).filePath(made.first());
    {
        CSettingsArchiveReader reader;
        ASSERT_TRUE(reader.Open(CString(archive)));
        QTemporaryDir unpacked;
        int registryIndex = -1;
        for (int i = 0; i < static_cast<int>(reader.GetEntries().size()); ++i) {
            if (reader.GetEntries()[static_cast<std::size_t>(i)].name == u"Registry.BIN")
                registryIndex = i;
        }
        ASSERT_GE(registryIndex, 0);
        ASSERT_TRUE(reader.ExtractEntry(registryIndex, unpacked.path(), nullptr));
        RegistryArchive records;
        ASSERT_TRUE(records.ReadArchiveFile(CString(unpacked.filePath(QStringLiteral("Registry.BIN")))));
        bool language = false;
        for (const RegistryValueRecord& record : records.GetRecords())
            language = language || (record.entry == u"Language" && record.number == kChineseLanguage);
        EXPECT_TRUE(language) << records.GetRecords().size() << " records";
    }

    // Started again, every value is there; then they change, and the backup brings them back.
    run = StartProgram([&] {
        EXPECT_TRUE(DarkModeTools::IsDarkMode());
        EXPECT_EQ(TheApp().m_nProgramLanguage, kChineseLanguage);
        EXPECT_EQ(UseSettingsSheet(), chosen);
        EXPECT_TRUE(FileMenuLists(document));
        UseSettingsSheet([&](CSettingsSheet& sheet) {
            auto* general = ShowPage<CSettingsGeneralPage>(sheet);
            ASSERT_NE(general, nullptr);
            auto* days = general->GetDlgItemAs<QComboBox>(IDC_GEN_WEEKLY_DAY);
            days->setFocus();
            QTest::keyClick(days, Qt::Key_Up);
            auto* mail = ShowPage<CSettingsEmailInfoPage>(sheet);
            ASSERT_NE(mail, nullptr);
            TypeInto(mail->GetDlgItemAs<QLineEdit>(IDC_MAIL_NAME), QStringLiteral("Changed"));
        });
        EXPECT_EQ(UseSettingsSheet().senderName, QStringLiteral("Changed"));
        const auto restored = WhenOpened<CRestoreSettingsDlg>([&](CRestoreSettingsDlg& dialog) {
            CGridCtrl* grid = dialog.GetGrid();
            ASSERT_NE(grid, nullptr);
            int row = -1;
            for (int r = 0; r < grid->GetRowCount(); ++r) {
                if (grid->GetItemText(r, 1).ToQString().endsWith(made.first()))
                    row = r;
            }
            ASSERT_GE(row, 0);
            Click(grid->viewport(), grid->GetCellRect(row, 1).center());
            Click(dialog.GetDlgItemAs<QAbstractButton>(IDC_RESTORE_RESTORE));
        });
        ChooseMenuCommand(MainCmd::RestoreSettings);
        EXPECT_TRUE(WaitUntil([&] { return *restored; }));
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_TRUE(run.restartAsked) << m_answers.said.join(u'|').toStdString();

    run = StartProgram([&] {
        EXPECT_TRUE(DarkModeTools::IsDarkMode());
        EXPECT_EQ(TheApp().m_nProgramLanguage, kChineseLanguage);
        EXPECT_EQ(UseSettingsSheet(), chosen);
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);

    // The settings are the user's alone.
    struct stat file = {};
    struct stat folder = {};
    ASSERT_EQ(::stat(QFile::encodeName(m_home.RegistryFile()).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(m_home.RegistryFile()).absolutePath()).constData(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

namespace {

constexpr UINT kRotaSave = 57603;
constexpr UINT kRotaPublishers = 7082;
constexpr UINT kRotaAutoAssign = 32893;
constexpr UINT kWeekendMeeting = 35014;

// The first Monday of the month the main window's calendar opens on.
QDate FirstMondayOfThisMonth()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    QDate day(now.GetYear(), now.GetMonth(), 1);
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(1);
    return day;
}

// Chooses days on the main window's calendar as a user does: a click on the first, the month
// arrows, a Shift+click on the last.
void ChooseRange(const QDate& first, const QDate& last)
{
    auto* calendar = MainWindow()->findChild<CMyMonthCalCtrl*>();
    ASSERT_NE(calendar, nullptr);
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    const auto clickDay = [&](const QDate& day, Qt::KeyboardModifiers modifiers) {
        const QRect cell = calendar->GetDayRect(day);
        ASSERT_FALSE(cell.isEmpty()) << day.toString().toStdString();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, modifiers, days->viewport()->mapFrom(calendar, cell.center()));
    };
    clickDay(first, Qt::NoModifier);
    auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    ASSERT_NE(next, nullptr);
    while (calendar->yearShown() * 12 + calendar->monthShown() < last.year() * 12 + last.month())
        Click(next);
    clickDay(last, Qt::ShiftModifier);
}

// In the publishers window: ticks (or unticks) a duty of the selected publisher in its list of
// assignments, by a click on its row.
void TickDuty(CPublishersDatabaseDlg& window, const QString& duty)
{
    CGridCtrl* grid = window.GetGrid();
    ASSERT_NE(grid, nullptr);
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        if (grid->GetItemText(row, 0).ToQString() != duty)
            continue;
        grid->EnsureVisible(row, 0);
        Click(grid->viewport(), grid->GetCellRect(row, 0).center());
        return;
    }
    ADD_FAILURE() << "no row " << duty.toStdString();
}

void SelectPublisher(CPublishersDatabaseDlg& window, const QString& name)
{
    QListWidget* list = window.GetNameList();
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->scrollToItem(found.front());
    Click(list->viewport(), list->visualItemRect(found.front()).center());
}

// Database > Publishers from `window`'s menus; `work` runs in the publishers window, which is then
// closed as a user closes it.
void UsePublishersWindow(QWidget* window, UINT command, const std::function<void(CPublishersDatabaseDlg&)>& work)
{
    const auto used = WhenOpened<CPublishersDatabaseDlg>([work](CPublishersDatabaseDlg& publishers) {
        work(publishers);
        publishers.close();
    });
    ChooseMenuCommand(command, window);
    EXPECT_TRUE(WaitUntil([&] { return *used && !dynamic_cast<CPublishersDatabaseDlg*>(QApplication::activeModalWidget()); }));
}

// Each duty cell of the rota's meeting rows, by row date and column heading.
using RotaNames = std::map<std::pair<int, QString>, QString>;

RotaNames NamesOf(const CDutyRota& rota)
{
    RotaNames names;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            if (!rota.IsColumnHidden(c))
                names[{rota.GetRowDateKey(r), rota.GetItemText(0, c).ToQString()}] = rota.GetItemText(r, c).ToQString();
    return names;
}

int RowOfDate(const CDutyRota& rota, const QDate& day)
{
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        if (rota.GetRowDate(r).ToQDate() == day)
            return r;
    return -1;
}

// The main window's Create button for a duty rota of the chosen days, clicked once it is enabled.
void ClickCreateRota()
{
    auto* main = dynamic_cast<CHalvornDlg*>(MainWindow());
    ASSERT_NE(main, nullptr);
    QWidget* create = main->GetDlgItem(IDC_MAIN_CREATE_ASSIGNMENTS);
    ASSERT_NE(create, nullptr);
    // The buttons follow the range when the program is idle: the wait lets the event loop sleep.
    QDeadlineTimer deadline(5000);
    while (!create->isEnabled() && !deadline.hasExpired()) {
        QEventLoop idle;
        QTimer::singleShot(50, &idle, &QEventLoop::quit);
        idle.exec();
    }
    ASSERT_TRUE(create->isEnabled()) << main->GetRangeText().ToQString().toStdString();
    Click(create);
}

// File > Save of a new document (a rota, a schedule) asks for its name: the folder is gone to in
// the file dialog and the name typed. True once the document is written.
bool SaveNewDocument(QWidget& editor, const QString& document)
{
    const auto named = WhenOpened<QFileDialog>([&document](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        const QFileInfo target(document);
        dialog.setDirectory(target.absolutePath());
        TypeInto(name, target.fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
    ChooseMenuCommand(kRotaSave, &editor);
    return WaitUntil([&] { return *named && QFileInfo::exists(document); });
}

// Opens the document from the list of recent documents under an Edit button of the main window,
// runs `drive` on its editor, which drive closes.
template <class Editor>
void OpenRecentDocument(int button, const QString& document, const std::function<void(Editor&)>& drive)
{
    auto* main = dynamic_cast<CHalvornDlg*>(MainWindow());
    ASSERT_NE(main, nullptr);
    auto* edit = main->GetDlgItemAs<QToolButton>(button);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->menu(), nullptr);
    const auto opened = WhenOpened<Editor>(drive);
    // The button's menu runs its own event loop: the recent rota is chosen from a timer.
    bool listed = false;
    QTimer choose;
    choose.setInterval(20);
    QObject::connect(&choose, &QTimer::timeout, [&] {
        QMenu* menu = edit->menu();
        if (!menu->isVisible())
            return;
        choose.stop();
        for (QAction* action : menu->actions()) {
            if (action->toolTip() == document && !listed) {
                listed = true;
                Click(menu, menu->actionGeometry(action).center());
            }
        }
        if (!listed)
            menu->close();
    });
    choose.start();
    // The arrow at the button's right opens its list of recent rotas.
    Click(edit, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_TRUE(WaitUntil([&] { return *opened && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(listed);
}

void OpenRecentRota(const QString& document, const std::function<void(CCreateReportDlg&)>& drive)
{
    OpenRecentDocument<CCreateReportDlg>(IDC_MAIN_EDIT_ASSIGNMENTS, document, drive);
}

}  // namespace

// A settings file that cannot be read is kept aside and the settings start empty: the start says
// so once, naming the kept file, and the next start (on the fresh settings) says nothing.
// A schedule type deleted on the General page takes the publishers' exclusions in it along: the
// next new type, which gets its number, starts without them. A new type goes to its sorted place.
TEST_F(ProgramAcceptanceTest, ADeletedScheduleTypeTakesItsExclusionsAlong)
{
    const QString database = m_home.DataFolder() + QStringLiteral("/HLVN_PublisherDatabase.XML");
    const auto useGeneralPage = [](const std::function<void(CSettingsGeneralPage&)>& work) {
        UseSettingsSheet([&](CSettingsSheet& sheet) {
            auto* general = ShowPage<CSettingsGeneralPage>(sheet);
            ASSERT_NE(general, nullptr);
            work(*general);
        });
    };
    const auto saveAs = [](CSettingsGeneralPage& general, const QString& name) {
        TypeInto(general.GetDlgItemAs<QLineEdit>(IDC_GEN_NEW_TYPE), name);
        Click(general.GetDlgItemAs<QAbstractButton>(IDC_GEN_SAVE_AS));
    };
    ProgramRun run = StartProgram([&] {
        useGeneralPage([&](CSettingsGeneralPage& general) { saveAs(general, QStringLiteral("Hall B")); });
        ASSERT_EQ(TheApp().GetActiveScheduleType(), 1);
        // A publisher kept off the sound desk in Hall B.
        ToolsLib::IToolsLibrary& library = *TheApp().m_pToolsLibrary;
        bool done = false;
        ASSERT_EQ(library.AddPublisher(CString(u"Erik Lund"), CString(), 0, 0, 1, false, true, true, &done), S_OK);
        ToolsLib::PublisherPtr publisher;
        ASSERT_EQ(library.FindPublisher(CString(u"Erik Lund"), publisher, &done), S_OK);
        ASSERT_TRUE(publisher);
        publisher->SetAssignmentExclusion(1, -1, 1, 1);
        ASSERT_EQ(library.SavePublisherDatabase(&done), S_OK);
        QFile before(database);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        ASSERT_TRUE(before.readAll().contains("ScheduleType=\"1\""));

        useGeneralPage([&](CSettingsGeneralPage& general) {
            auto* types = general.GetDlgItemAs<QComboBox>(IDC_GEN_SCHEDULE_TYPES);
            ASSERT_EQ(types->currentText(), QStringLiteral("Hall B"));
            Click(general.GetDlgItemAs<QAbstractButton>(IDC_GEN_DELETE));
            ASSERT_TRUE(WaitUntil([&] { return types->count() == 1; }, 10000)) << "the question answered Yes";
            saveAs(general, QStringLiteral("Hall C"));
            saveAs(general, QStringLiteral("Annex"));
            QStringList listed;
            for (int i = 0; i < types->count(); ++i)
                listed << types->itemText(i);
            EXPECT_EQ(listed, (QStringList{QStringLiteral("(Default)"), QStringLiteral("Annex"), QStringLiteral("Hall C")}));
            EXPECT_EQ(types->currentText(), QStringLiteral("Annex"));
        });
        EXPECT_EQ(TheApp().GetProfileString(u"ScheduleType1", u"Description", u""), CString(u"Hall C"));
        ToolsLib::PublisherPtr again;
        ASSERT_EQ(library.FindPublisher(CString(u"Erik Lund"), again, &done), S_OK);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetAssignmentExclusion(1, -1, 1), 0) << "Hall C has Hall B's number, not its exclusions";
        QFile after(database);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        const QByteArray saved = after.readAll();
        EXPECT_TRUE(saved.contains("Erik Lund"));
        EXPECT_FALSE(saved.contains("<Exclusion")) << saved.constData();
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_TRUE(m_answers.Said(QStringLiteral("Are you sure you want to delete this schedule type?")));
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

// Options > Appearance > Dark starts the restarter beside the program with the window, the process
// and the program file, and with nothing of the program open in it: a descriptor it inherited (the
// browser engine's sockets) kept the old program's engine alive for as long as the new one ran.
TEST_F(ProgramAcceptanceTest, TheRestarterStartsWithNothingOfTheProgramOpen)
{
    const QString record = m_home.Path(QStringLiteral("restarter-started.txt"));
    const QString descriptors = m_home.Path(QStringLiteral("restarter-descriptors.txt"));
    qputenv("HALVORN_FAKE_RECORD", QFile::encodeName(record));
    qputenv("HALVORN_FAKE_DESCRIPTORS", QFile::encodeName(descriptors));
    // Held open as the engine's sockets are, without close-on-exec.
    const int held = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(held, 2);
    const auto lines = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    const ProgramRun run = StartProgram([&] {
        ChooseMenuCommand(kDark);
        EXPECT_TRUE(WaitUntil([&] { return !lines(record).isEmpty() && !lines(descriptors).isEmpty(); }));
        CloseAsAUserDoes();
    }, true);
    qunsetenv("HALVORN_FAKE_RECORD");
    qunsetenv("HALVORN_FAKE_DESCRIPTORS");
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(lines(descriptors), QStringList{QStringLiteral("open:")});
    const QStringList started = lines(record).value(0).split(u' ');
    ASSERT_EQ(started.size(), 4) << started.join(u' ').toStdString();
    EXPECT_EQ(started[2], QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(started[3], QCoreApplication::applicationFilePath());
    // The program's own descriptor is as it was.
    EXPECT_EQ(::fcntl(held, F_GETFD) & FD_CLOEXEC, 0);
    ::close(held);
    EXPECT_TRUE(m_answers.Said(QStringLiteral("restart")));
}

TEST_F(ProgramAcceptanceTest, ADamagedSettingsFileIsToldOnceWithWhereTheOldOneIsKept)
{
    const QString settings = m_home.RegistryFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    const QByteArray damaged = R"({"format": 1, "keys": [{"name": "Software", "keys": [{"name": "Halv)";
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }
    const QString kept = settings + QStringLiteral(".corrupt");
    const auto toldOfKeptFile = [this, &kept] {
        return std::count_if(m_answers.said.begin(), m_answers.said.end(),
                             [&kept](const QString& text) { return text.contains(kept); });
    };

    ProgramRun run = StartProgram([] { CloseAsAUserDoes(); });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(toldOfKeptFile(), 1) << m_answers.said.join(u'|').toStdString();
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damaged);

    m_answers.said.clear();
    run = StartProgram([] { CloseAsAUserDoes(); });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(toldOfKeptFile(), 0) << m_answers.said.join(u'|').toStdString();
    EXPECT_FALSE(m_answers.Said(QStringLiteral("settings file")));
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

// A new user's first quarter of duties, through the windows: brothers entered in the publishers
// window, a rota of the chosen days made before anyone may be attendant, three of them marked for
// it from the rota's own Database menu, Auto Assign from its menu around the meeting parts of the
// midweek history, the rota saved and closed; after a restart it opens again from the main window's
// list of recent rotas with every name in place.
TEST_F(ProgramAcceptanceTest, FirstQuarterOfDutiesIsAssignedAroundMeetingPartsAndKeptOverARestart)
{
    const QDate monday = FirstMondayOfThisMonth();
    const QDate thursday = monday.addDays(3);
    const QDate sunday = monday.addDays(6);
    const QDate last = monday.addDays(80);
    const QString document = m_home.Path(QStringLiteral("First quarter.TMBL"));
    RotaNames saved;

    ProgramRun run = StartProgram([&] {
        // The history of the midweek schedule of the first week: Ed chairs and Gus reads the Bible on
        // Thursday, Al reads the Watchtower on Sunday.
        QFile history(GetAssignHistoryPath().ToQString());
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        history.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>"
                                     "<W%1 MidweekMeeting=\"true\" WeekendMeeting=\"true\"><Chairman>Ed</Chairman>"
                                     "<StudentItems><Item><Name Counsel=\"5\">Gus</Name><Type>Bible Reading (Main)</Type></Item>"
                                     "</StudentItems><PublicTalkInfo><MeetingDate>%2</MeetingDate>"
                                     "<WatchtowerReader>Al</WatchtowerReader></PublicTalkInfo></W%1></AssignmentHistory>\n")
                          .arg(monday.toString(QStringLiteral("yyyyMMdd")), sunday.toString(Qt::ISODate))
                          .toUtf8());
        history.close();

        // Six brothers of the congregation, three of them for sound, platform and microphones;
        // nobody is an attendant yet.
        UsePublishersWindow(nullptr, MainCmd::Publishers, [](CPublishersDatabaseDlg& publishers) {
            for (const char* name : {"Al", "Bo", "Cy", "Ed", "Fay", "Gus"}) {
                Click(publishers.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_ADD));
                TypeInto(publishers.GetDlgItemAs<QLineEdit>(IDC_PUBDB_NAME), QString::fromLatin1(name));
                if (QByteArray("Al Bo Cy").contains(name))
                    for (const char* duty : {"Sound", "Platform", "Microphone"})
                        TickDuty(publishers, QString::fromLatin1(duty));
                Click(publishers.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_APPLY));
            }
            EXPECT_EQ(publishers.GetNameList()->count(), 6);
        });

        ChooseRange(monday, last);
        const auto edited = WhenOpened<CCreateReportDlg>([&](CCreateReportDlg& editor) {
            CDutyRota& rota = editor.GetRota();
            const int attendant = rota.ColumnOf(13);
            const int cleaning = rota.ColumnOf(17);
            const int thursdayRow = RowOfDate(rota, thursday);
            const int sundayRow = RowOfDate(rota, sunday);
            ASSERT_GT(thursdayRow, 0);
            ASSERT_GT(sundayRow, 0);
            ASSERT_FALSE(rota.IsColumnHidden(attendant));
            ASSERT_FALSE(rota.IsColumnHidden(cleaning));
            EXPECT_TRUE(rota.IsReadOnly(thursdayRow, attendant)) << "nobody may be attendant yet";

            UsePublishersWindow(&editor, kRotaPublishers, [](CPublishersDatabaseDlg& publishers) {
                for (const char* name : {"Ed", "Fay", "Gus"}) {
                    SelectPublisher(publishers, QString::fromLatin1(name));
                    TickDuty(publishers, QStringLiteral("Attendant"));
                    Click(publishers.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_APPLY));
                }
            });
            EXPECT_FALSE(rota.IsReadOnly(thursdayRow, attendant)) << "the column opens";

            ChooseMenuCommand(kRotaAutoAssign, &editor);
            ASSERT_TRUE(WaitUntil([&] { return !rota.GetItemText(thursdayRow, attendant).IsEmpty(); }, 5000))
                << "sound " << rota.GetItemText(thursdayRow, rota.ColumnOf(1)).ToQString().toStdString() << " options "
                << rota.Cell(thursdayRow, attendant).options.size() << " read-only " << rota.IsReadOnly(thursdayRow, attendant)
                << " said " << m_answers.said.join(u'|').toStdString();
            // Ed and Gus have parts on Thursday: Fay is the one attendant left.
            EXPECT_EQ(rota.GetItemText(thursdayRow, attendant), u"Fay");
            // Every meeting has its attendant and its cleaning, but for Thursday's cleaning: with Ed and
            // Gus at their parts and the others on duty, nobody is left for it.
            int meetings = 0;
            for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
                if (rota.HeadsEventMerge(r))
                    continue;
                ++meetings;
                EXPECT_FALSE(rota.GetItemText(r, attendant).IsEmpty()) << r;
                EXPECT_EQ(rota.GetItemText(r, cleaning).IsEmpty(), r == thursdayRow) << r;
            }
            EXPECT_GT(meetings, 20);
            for (int c = 1; c < rota.GetColumnCount(); ++c) {
                for (const char16_t* busy : {u"Ed", u"Gus"})
                    EXPECT_NE(rota.GetItemText(thursdayRow, c), busy) << rota.GetItemText(0, c).ToQString().toStdString();
                EXPECT_NE(rota.GetItemText(sundayRow, c), u"Al") << rota.GetItemText(0, c).ToQString().toStdString();
            }
            saved = NamesOf(rota);

            EXPECT_TRUE(SaveNewDocument(editor, document)) << m_answers.said.join(u'|').toStdString();
            editor.close();
        });
        ClickCreateRota();
        EXPECT_TRUE(*edited);
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(QFileInfo::exists(document));
    ASSERT_FALSE(saved.empty());

    // Started again: the rota is among the recent ones under the Edit button, and opens as saved.
    RotaNames reopened;
    run = StartProgram([&] {
        OpenRecentRota(document, [&](CCreateReportDlg& editor) {
            reopened = NamesOf(editor.GetRota());
            editor.close();
        });
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(reopened, saved);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

// The events file keeps no times of an all-day event: each start reads it with its own clock. A
// rota that took over an assembly and a circuit overseer's visit in a morning's start opens in an
// evening's start as it was saved: no new events to announce, nothing to save on closing.
TEST_F(ProgramAcceptanceTest, AllDayEventsOfASavedRotaAreNotNewAtALaterStart)
{
    const QDate today = QDate::currentDate();
    ScopedFixedClock clock(COleDateTime(today.year(), today.month(), today.day(), 8, 5, 10));
    const QDate monday = FirstMondayOfThisMonth();
    const QDate assembly = monday.addDays(12);
    const QDate visit = monday.addDays(15);
    const auto event = [](const QDate& day, const char* name, const char* rotaType, const char* midweekType) {
        return QStringLiteral("<SpecialEvent><Event>%1</Event><Location>Assembly Hall</Location>"
                              "<TMBLEventType>%2</TMBLEventType><MWBEventType>%3</MWBEventType>"
                              "<DateTime AllDayEvent=\"true\"><Date Day=\"%4\" Month=\"%5\" Year=\"%6\"/></DateTime>"
                              "<Reminder SetReminder=\"false\"/></SpecialEvent>")
            .arg(QString::fromLatin1(name), QString::fromLatin1(rotaType), QString::fromLatin1(midweekType))
            .arg(day.day())
            .arg(day.month())
            .arg(day.year());
    };
    ASSERT_TRUE(QDir().mkpath(m_home.DataFolder()));
    QFile events(m_home.DataFolder() + QStringLiteral("/HLVN_SpecialEventsDatabase.xml"));
    ASSERT_TRUE(events.open(QIODevice::WriteOnly));
    events.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SpecialEvents Version=\"1.1\">")
                  + event(assembly, "Circuit Assembly", "TMBLSpecialEvent", "MWBSpecialEvent")
                  + event(visit, "Circuit Overseer Visit", "TMBLMeeting", "MWBCircuitOverseerMeeting")
                  + QStringLiteral("</SpecialEvents>\n"))
                     .toUtf8());
    events.close();
    const QString document = m_home.Path(QStringLiteral("Events.TMBL"));
    const auto kindsOf = [&](const CDutyRota& rota) {
        return std::make_pair(rota.GetRowKind(RowOfDate(rota, assembly)), rota.GetRowKind(RowOfDate(rota, visit)));
    };
    const std::pair<int, int> eventKinds{RowSpecialEvent, RowSpecialEventMeeting};

    ProgramRun run = StartProgram([&] {
        ChooseRange(monday, monday.addDays(27));
        const auto made = WhenOpened<CCreateReportDlg>([&](CCreateReportDlg& editor) {
            EXPECT_EQ(kindsOf(editor.GetRota()), eventKinds);
            EXPECT_TRUE(SaveNewDocument(editor, document)) << m_answers.said.join(u'|').toStdString();
            editor.close();
        });
        ClickCreateRota();
        EXPECT_TRUE(WaitUntil([&] { return *made && QApplication::activeModalWidget() == nullptr; }));
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    ASSERT_TRUE(QFileInfo::exists(document));

    clock.Set(COleDateTime(today.year(), today.month(), today.day(), 19, 42, 37));
    m_answers.said.clear();
    bool modified = true;
    run = StartProgram([&] {
        OpenRecentRota(document, [&](CCreateReportDlg& editor) {
            // The merge runs as the document is read: the rota is modified before the editor shows.
            EXPECT_EQ(kindsOf(editor.GetRota()), eventKinds);
            modified = editor.GetRota().IsModified();
            editor.close();
        });
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_FALSE(modified);
    EXPECT_FALSE(m_answers.Said(QStringLiteral("automatically updated"))) << m_answers.said.join(u'|').toStdString();
    EXPECT_FALSE(m_answers.Said(QStringLiteral("save your changes"))) << m_answers.said.join(u'|').toStdString();
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

namespace {

CHalvornDlg* ProgramWindow() { return dynamic_cast<CHalvornDlg*>(MainWindow()); }

// Where a window is and how large, as the window manager placed it.
QRect PlaceOf(const QWidget& window) { return QRect(window.pos(), window.size()); }

// Where a window placed at `kept` opens again on its screen: there, or moved just enough to be
// whole on the work area when it reaches past it; in the work area's corner only when none of it
// is on the work area. The kept size stays.
QRect RestoredPlace(const QRect& kept, const QWidget& window)
{
    const QRect work = window.screen()->availableGeometry();
    if (!kept.intersects(work))
        return QRect(work.topLeft(), kept.size());
    const int x = std::max(work.left(), std::min(kept.x(), work.left() + work.width() - kept.width()));
    const int y = std::max(work.top(), std::min(kept.y(), work.top() + work.height() - kept.height()));
    return QRect(QPoint(x, y), kept.size());
}

// What a window manager does when the user drags a window's title bar and its corner.
void MoveAndResize(QWidget& window, QPoint by, QSize grow)
{
    const QRect wanted(window.pos() + by, window.size() + grow);
    window.move(wanted.topLeft());
    window.resize(wanted.size());
    WaitUntil([&] { return PlaceOf(window) == wanted; }, 2000);
}

// The main window and an editor above it moved and made larger as a user drags them; their places.
QRect MoveMainWindow()
{
    CHalvornDlg* window = ProgramWindow();
    if (!window) {
        ADD_FAILURE() << "no main window";
        return {};
    }
    MoveAndResize(*window, QPoint(23, 17), QSize(61, 43));
    return PlaceOf(*window);
}

QRect MoveEditor(QWidget& editor)
{
    MoveAndResize(editor, QPoint(31, 12), QSize(57, 39));
    return PlaceOf(editor);
}

// A value of a property grid clicked, as a user clicks it, and its closed list moved one step by
// the arrow key; the grid takes the choice at once.
void StepGridChoice(CMyPropertyGridCtrl& grid, DWORD_PTR data, Qt::Key key)
{
    CMFCPropertyGridProperty* property = grid.FindItemByData(data);
    ASSERT_NE(property, nullptr) << data;
    QTreeWidget* tree = grid.GetTreeWidget();
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !item; ++it) {
        if ((*it)->text(0) == property->GetName().ToQString())
            item = *it;
    }
    ASSERT_NE(item, nullptr) << property->GetName().ToQString().toStdString();
    tree->scrollToItem(item);
    const QPoint value(tree->header()->sectionViewportPosition(1) + tree->header()->sectionSize(1) / 2,
                       tree->visualItemRect(item).center().y());
    Click(tree->viewport(), value);
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<QComboBox*>(grid.GetInPlaceEditor()) != nullptr; }, 5000));
    QTest::keyClick(grid.GetInPlaceEditor(), key);
    ASSERT_TRUE(WaitUntil([&] { return !grid.IsEditing(); }, 5000));
}

// The exchange check's two options as Database > Options shows them; with `change`, they are
// switched on and set to three meetings through the grid before OK.
std::pair<bool, int> UseDatabaseOptions(bool change)
{
    std::pair<bool, int> shown{false, 0};
    const auto driven = WhenOpened<CDatabaseOptionsDlg>([&shown, change](CDatabaseOptionsDlg& dialog) {
        CMyPropertyGridCtrl& grid = *dialog.GetGrid();
        if (change) {
            StepGridChoice(grid, 1, Qt::Key_Up);
            StepGridChoice(grid, 2, Qt::Key_Down);
            StepGridChoice(grid, 2, Qt::Key_Down);
        }
        shown = {grid.FindItemByData(1)->GetValue().toBool(), grid.FindItemByData(2)->GetValue().toInt()};
        Click(dialog.GetDlgItemAs<QAbstractButton>(change ? IDOK : IDCANCEL));
    });
    ChooseMenuCommand(MainCmd::DatabaseOptions);
    EXPECT_TRUE(WaitUntil([&] { return *driven && !dynamic_cast<CDatabaseOptionsDlg*>(QApplication::activeModalWidget()); }));
    return shown;
}

// The midweek editor opened by the Create button over a week chosen on the calendar by the keyboard (Right to
// the next day, Shift+Right to the seventh), `drive` run on it, then closed with Escape.
// A new schedule's editor opened for the week after today's from the main window, `drive` run on
// it; then it is closed with Escape, unless drive has ended it some other way (closeAfter false).
template <class Editor>
void UseNewSchedule(int createButton, const std::function<void(Editor&)>& drive, bool closeAfter = true)
{
    CHalvornDlg* window = ProgramWindow();
    ASSERT_NE(window, nullptr);
    CMyMonthCalCtrl* calendar = window->GetCalendar();
    ASSERT_NE(calendar, nullptr);
    QWidget* days = calendar->GetDayView();
    ASSERT_NE(days, nullptr);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(days, Qt::Key_Right, Qt::ShiftModifier);
    const auto driven = WhenOpened<Editor>([drive, closeAfter](Editor& editor) {
        drive(editor);
        if (closeAfter)
            QTest::keyClick(&editor, Qt::Key_Escape);
    });
    auto* create = window->GetDlgItemAs<QAbstractButton>(createButton);
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return create->isEnabled(); }, 5000)) << "a week is chosen";
    Click(create);
    EXPECT_TRUE(WaitUntil([&] { return *driven && QApplication::activeModalWidget() == nullptr; }, 30000));
}

void UseMidweekEditor(const std::function<void(CChristianLifeMinistryEditorDlg&)>& drive, bool closeAfter = true)
{
    UseNewSchedule<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, drive, closeAfter);
}

// The main window and the midweek editor open where they were kept.
void ExpectWindowsWhereKept(const QRect& mainPlace, const QRect& editorPlace)
{
    CHalvornDlg* window = ProgramWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PlaceOf(*window), RestoredPlace(mainPlace, *window));
    UseMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
        EXPECT_EQ(PlaceOf(editor), RestoredPlace(editorPlace, editor));
    });
}

// The notes of a new duty rota, opened by Edit Notes on the notes row's context menu (a right
// click), `drive` run on the notes window.
// Edit Notes on the notes row's context menu (a right click) of the rota editor, `drive` run on
// the notes window.
void EditRotaNotes(CCreateReportDlg& editor, const std::function<void(CNotesDialog&)>& drive)
{
    CGridCtrl* grid = editor.GetGrid();
    ASSERT_NE(grid, nullptr);
    int row = -1;
    for (int r = 1; r < grid->GetRowCount(); ++r) {
        if (editor.GetRota().IsNotesRow(r))
            row = r;
    }
    ASSERT_GE(row, 1) << "the rota shows its notes";
    auto picked = std::make_shared<bool>(false);
    auto* chooser = new QTimer(&editor);
    chooser->setInterval(20);
    QObject::connect(chooser, &QTimer::timeout, chooser, [chooser, picked] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->text() == u"Edit Notes" && action->isEnabled()) {
                chooser->stop();
                *picked = true;
                Click(menu, menu->actionGeometry(action).center());
                return;
            }
        }
    });
    chooser->start();
    const auto notes = WhenOpened<CNotesDialog>(drive);
    grid->EnsureVisible(row, 1);
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &rightClick);
    EXPECT_TRUE(WaitUntil([&] { return *picked && *notes && QApplication::activeModalWidget() == &editor; }));
}

void UseRotaNotes(const std::function<void(CNotesDialog&)>& drive)
{
    UseNewSchedule<CCreateReportDlg>(IDC_MAIN_CREATE_ASSIGNMENTS, [drive](CCreateReportDlg& editor) { EditRotaNotes(editor, drive); });
}

}  // namespace

// The windows a user arranges and the choices made in the main window and its screens, kept across
// a close and a start as main() starts the program.
class ProgramKeepsWindowsAndChoicesTest : public ProgramAcceptanceTest
{
};

TEST_F(ProgramKeepsWindowsAndChoicesTest, PlacesScheduleTypesGroupAndExchangeCheckComeBack)
{
    QRect mainPlace;
    QRect editorPlace;
    QRect publishersPlace;
    ProgramRun run = StartProgram([&] {
        CHalvornDlg* window = ProgramWindow();
        ASSERT_NE(window, nullptr);
        mainPlace = MoveMainWindow();
        UseMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) { editorPlace = MoveEditor(editor); });

        // Two schedule types made on the General page (the last one made is the active one), then
        // the first chosen in the main window.
        UseSettingsSheet([&](CSettingsSheet& sheet) {
            bool update = false;
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                update = update || dynamic_cast<CSettingsUpdatePage*>(sheet.GetPage(i)) != nullptr;
            EXPECT_FALSE(update) << "without an update server there is no update page";
            auto* general = ShowPage<CSettingsGeneralPage>(sheet);
            ASSERT_NE(general, nullptr);
            for (const QString& name : {QStringLiteral("Hall B"), QStringLiteral("Hall C")}) {
                TypeInto(general->GetDlgItemAs<QLineEdit>(IDC_GEN_NEW_TYPE), name);
                Click(general->GetDlgItemAs<QAbstractButton>(IDC_GEN_SAVE_AS));
            }
            EXPECT_EQ(general->GetDlgItemAs<QComboBox>(IDC_GEN_SCHEDULE_TYPES)->currentText(), QStringLiteral("Hall C"));
        });
        auto* types = window->GetDlgItemAs<QComboBox>(IDC_MAIN_SCHEDULE_TYPE);
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->currentText(), QStringLiteral("Hall C"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Up);
        EXPECT_EQ(types->currentText(), QStringLiteral("Hall B"));

        // A publisher of the foreign-language group, added in the publishers window (moved and
        // made larger), opens the group box; its first language is chosen and the question
        // answered Yes.
        auto* group = window->GetDlgItemAs<QComboBox>(IDC_MAIN_GROUP_COMBO);
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->isEnabled());
        const auto added = WhenOpened<CPublishersDatabaseDlg>([&](CPublishersDatabaseDlg& dialog) {
            MoveAndResize(dialog, QPoint(12, 25), QSize(33, 19));
            publishersPlace = PlaceOf(dialog);
            Click(dialog.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_ADD));
            QTest::keyClicks(dialog.GetDlgItemAs<QLineEdit>(IDC_PUBDB_NAME), QStringLiteral("Brother Lindqvist"));
            Click(dialog.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_FOREIGN_GROUP));
            Click(dialog.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_APPLY));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        ChooseMenuCommand(MainCmd::Publishers);
        ASSERT_TRUE(WaitUntil([&] { return *added && QApplication::activeModalWidget() == nullptr; }));
        ASSERT_TRUE(WaitUntil([&] { return group->isEnabled(); }, 5000)) << "the group box follows the database";
        group->setFocus();
        QTest::keyClick(group, Qt::Key_Down);
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(group->currentIndex(), 1);

        EXPECT_EQ(UseDatabaseOptions(true), std::make_pair(true, 3));
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(m_answers.Said(QStringLiteral("Are you sure you want to change this setting?")));

    // The group's history, as the weekend editor leaves it: of the three weeks after this one the
    // first and the third hold an unconfirmed home talk; the fourth is past the three the check
    // looks at. The check runs as the main window opens.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    QByteArray history = "<AssignmentHistory>";
    for (int week = 0; week < 5; ++week) {
        const QDate day = monday.addDays(7 * week);
        const bool confirmed = week == 0 || week == 2;
        history += QStringLiteral("<W%1 WeekendMeeting=\"1\"><PublicTalkInfo><PublicTalkConfirmed>%2</PublicTalkConfirmed>"
                                  "<MeetingDate>%3</MeetingDate></PublicTalkInfo></W%1>")
                       .arg(day.toString(QStringLiteral("yyyyMMdd")), confirmed ? u"1" : u"0",
                            day.addDays(6).toString(Qt::ISODate))
                       .toUtf8();
    }
    history += "</AssignmentHistory>";
    QFile historyFile(m_home.Path(QStringLiteral(".local/share/Halvorn/ForeignAssignHistory.XML")));
    ASSERT_TRUE(historyFile.open(QIODevice::WriteOnly));
    historyFile.write(history);
    historyFile.close();
    m_answers.said.clear();

    run = StartProgram([&] {
        CHalvornDlg* window = ProgramWindow();
        ASSERT_NE(window, nullptr);
        // The size comes back; the corner too, unless the window then reaches past the screen's
        // work area (this test's screen is smaller than the main window and the editor), where it
        // opens in the work area's corner.
        ExpectWindowsWhereKept(mainPlace, editorPlace);
        const auto reopened = WhenOpened<CPublishersDatabaseDlg>([&](CPublishersDatabaseDlg& dialog) {
            EXPECT_EQ(PlaceOf(dialog), RestoredPlace(publishersPlace, dialog));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        ChooseMenuCommand(MainCmd::Publishers);
        ASSERT_TRUE(WaitUntil([&] { return *reopened && QApplication::activeModalWidget() == nullptr; }));

        EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_MAIN_SCHEDULE_TYPE)->currentText(), QStringLiteral("Hall B"));
        auto* group = window->GetDlgItemAs<QComboBox>(IDC_MAIN_GROUP_COMBO);
        EXPECT_TRUE(group->isEnabled());
        EXPECT_EQ(group->currentIndex(), 1);
        EXPECT_NE(TheApp().m_nGroupLanguage, TheApp().m_nProgramLanguage);
        EXPECT_EQ(UseDatabaseOptions(false), std::make_pair(true, 3));
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    const QString report = m_answers.said.join(u'|');
    EXPECT_EQ(report.count(QStringLiteral("Unconfirmed home talk")), 2) << report.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(QStringLiteral("Unconfirmed home talk")), 2);
    EXPECT_TRUE(publishersPlace.isValid());
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

// Notes longer than one profile value holds, made the default in a duty rota's notes window, are
// the notes of the next new rota after a restart.
// A close request (a logout, kill -TERM) while the midweek editor is open ends the program as its own
// close does: the editor ends as Cancel and keeps its place, the main window keeps its own, the
// backup asked for at each close is made without asking, and the program ends.
TEST_F(ProgramKeepsWindowsAndChoicesTest, ACloseRequestEndsTheOpenEditorAndTheProgramWithTheirSaves)
{
    const QString backups = m_home.Path(QStringLiteral("Backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    QRect mainPlace;
    QRect editorPlace;
    ProgramRun run = StartProgram([&] {
        UseSettingsSheet([&](CSettingsSheet& sheet) { ChooseEssentialBackups(sheet, IDC_BACKUP_MODE_PROMPT, backups); });
        mainPlace = MoveMainWindow();
        UseMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
            editorPlace = MoveEditor(editor);
            // A change not saved yet.
            auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
            ASSERT_NE(chairman, nullptr);
            chairman->setFocus();
            QTest::keyClicks(chairman, QStringLiteral("Ole Brun"));
            ::raise(SIGTERM);
        }, false);
        EXPECT_TRUE(WaitUntil([] { return MainWindow() == nullptr; }, 30000)) << "the program ends";
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(m_answers.Said(LoadText(1815).ToQString())) << m_answers.said.join(u'|').toStdString();
    EXPECT_EQ(QDir(backups).entryList({QStringLiteral("HLVN-BACKUP-ESSENTIAL-*.ZIP")}, QDir::Files).size(), 1);
    // The unsaved schedule is kept aside, with the change.
    const QStringList kept = QDir(m_home.DataFolder()).entryList({QStringLiteral("Schedule.unsaved-*.MWB")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    MwbFileContents contents;
    CString error;
    ASSERT_TRUE(LoadMwbFile(CString(m_home.DataFolder() + u'/' + kept[0]), contents, error)) << error.ToStdString();
    bool chairman = false;
    for (const MwbWeekBlock& week : contents.Weeks)
        chairman = chairman || (week.Record && week.Record->GetChairman() == u"Ole Brun");
    EXPECT_TRUE(chairman);

    run = StartProgram([&] {
        ExpectWindowsWhereKept(mainPlace, editorPlace);
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window opened from the main window's menu, `type` run on it, then a close request raised
// from inside it.
template <class Window>
std::function<void()> TypeThenRequestClose(UINT command, std::function<void(Window&)> type)
{
    return [command, type] {
        const auto typed = WhenOpened<Window>([type](Window& window) {
            type(window);
            ::raise(SIGTERM);
        });
        ChooseMenuCommand(command);
        EXPECT_TRUE(WaitUntil([&] { return *typed; }, 10000));
    };
}

}  // namespace

// A close request (a logout) with the backup at each close made without asking: nobody is there to
// read "Halvorn settings saved!" either, so the program ends with the archive, its log entry and
// the date of the last backup written.
TEST_F(ProgramKeepsWindowsAndChoicesTest, ACloseRequestWithTheAutomaticBackupEndsWithTheArchiveLogged)
{
    const QString backups = m_home.Path(QStringLiteral("Backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString saved = QStringLiteral("Halvorn settings saved!");
    m_answers.leaveOpen << saved;
    // The message left open holds the waits below it: past the deadline it is answered, so that
    // a failing run ends.
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(30000);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        late = MainWindow() != nullptr;
        m_answers.leaveOpen.clear();
    });
    ProgramRun run = StartProgram([&] {
        UseSettingsSheet([&](CSettingsSheet& sheet) { ChooseEssentialBackups(sheet, IDC_BACKUP_MODE_AUTOMATIC, backups); });
        deadline.start();
        ::raise(SIGTERM);
        EXPECT_TRUE(WaitUntil([] { return MainWindow() == nullptr; }, 60000));
    });
    deadline.stop();
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_FALSE(late) << "the program ends unanswered: " << m_answers.said.join(u'|').toStdString();
    EXPECT_EQ(run.exitCode, 0);
    const QStringList archives = QDir(backups).entryList({QStringLiteral("HLVN-BACKUP-ESSENTIAL-*.ZIP")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();

    // The next start offers the archive for a restore and knows when it was made.
    run = StartProgram([&] {
        const QByteArray log = FileBytes(GetBackupLogPath().ToQString());
        EXPECT_EQ(log.count("<LogEntry"), 1) << log.constData();
        EXPECT_TRUE(log.contains(archives[0].toUtf8())) << log.constData();
        EXPECT_TRUE(ReadLastBackupDate().has_value());
        m_answers.leaveOpen.clear();
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
}

// A close request (a logout) while an editor holds changes of a document from a folder the user may
// read but not write (a shared folder, a protected stick): the work is kept in the data folder
// under the document's name, the document stays as it was, and the next start says where, once.
TEST_F(ProgramKeepsWindowsAndChoicesTest, ACloseRequestKeepsTheWorkOfAFolderThatCannotBeWrittenInTheDataFolder)
{
    const QString shared = m_home.Path(QStringLiteral("Shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString schedule = shared + QStringLiteral("/Spring.MWB");
    const QString rota = shared + QStringLiteral("/Duties.TMBL");
    ProgramRun run = StartProgram([&] {
        UseMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
            EXPECT_TRUE(SaveNewDocument(editor, schedule)) << m_answers.said.join(u'|').toStdString();
        });
        UseNewSchedule<CCreateReportDlg>(IDC_MAIN_CREATE_ASSIGNMENTS, [&](CCreateReportDlg& editor) {
            EXPECT_TRUE(SaveNewDocument(editor, rota)) << m_answers.said.join(u'|').toStdString();
        });
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    const QByteArray scheduleBytes = FileBytes(schedule);
    const QByteArray rotaBytes = FileBytes(rota);
    ASSERT_FALSE(scheduleBytes.isEmpty());
    ASSERT_FALSE(rotaBytes.isEmpty());

    test_support::ScopedUnwritable locked(shared);
    if (!locked.Refused())
        GTEST_SKIP() << locked.Why().toStdString();
    const auto keptIn = [this](const QString& pattern) {
        QStringList kept = QDir(m_home.DataFolder()).entryList({pattern}, QDir::Files);
        for (QString& name : kept)
            name = m_home.DataFolder() + u'/' + name;
        return kept;
    };
    const auto told = [this](const QString& part) {
        return std::count_if(m_answers.said.begin(), m_answers.said.end(), [&part](const QString& text) {
            return text.contains(QDir::toNativeSeparators(part));
        });
    };

    // The schedule opened again and changed; the session ends.
    m_answers.said.clear();
    run = StartProgram([&] {
        OpenRecentDocument<CChristianLifeMinistryEditorDlg>(IDC_MAIN_EDIT_MEETING, schedule, [](CChristianLifeMinistryEditorDlg& editor) {
            auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
            ASSERT_NE(chairman, nullptr);
            chairman->setFocus();
            QTest::keyClicks(chairman, QStringLiteral("Ole Brun"));
            ::raise(SIGTERM);
        });
        EXPECT_TRUE(WaitUntil([] { return MainWindow() == nullptr; }, 30000)) << "the program ends";
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(FileBytes(schedule), scheduleBytes);
    EXPECT_TRUE(QDir(shared).entryList(QDir::Files).size() == 2) << QDir(shared).entryList(QDir::Files).join(u' ').toStdString();
    const QStringList keptSchedules = keptIn(QStringLiteral("Spring.unsaved-*.MWB"));
    ASSERT_EQ(keptSchedules.size(), 1);
    MwbFileContents contents;
    CString error;
    ASSERT_TRUE(LoadMwbFile(CString(keptSchedules[0]), contents, error)) << error.ToStdString();
    bool chairman = false;
    for (const MwbWeekBlock& week : contents.Weeks)
        chairman = chairman || (week.Record && week.Record->GetChairman() == u"Ole Brun");
    EXPECT_TRUE(chairman);

    // The next start says where that work is; the rota is opened, its notes changed, and the
    // session ends again.
    run = StartProgram([&] {
        OpenRecentRota(rota, [](CCreateReportDlg& editor) {
            EditRotaNotes(editor, [](CNotesDialog& notes) {
                auto* field = notes.GetDlgItemAs<QPlainTextEdit>(IDC_NOTES_TEXT);
                ASSERT_NE(field, nullptr);
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, QStringLiteral("Keys at the desk"));
                Click(notes.GetDlgItemAs<QAbstractButton>(IDOK));
            });
            ::raise(SIGTERM);
        });
        EXPECT_TRUE(WaitUntil([] { return MainWindow() == nullptr; }, 30000)) << "the program ends";
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(told(keptSchedules[0]), 1) << m_answers.said.join(u'|').toStdString();
    EXPECT_EQ(FileBytes(rota), rotaBytes);
    const QStringList keptRotas = keptIn(QStringLiteral("Duties.unsaved-*.TMBL"));
    ASSERT_EQ(keptRotas.size(), 1);
    CDutyRota keptRota;
    ASSERT_TRUE(LoadTmblFile(CString(keptRotas[0]), keptRota, TmblLoadContext(), error)) << error.ToStdString();
    EXPECT_EQ(keptRota.GetNotesText(), u"Keys at the desk");

    // The start after tells of the rota's work alone.
    m_answers.said.clear();
    run = StartProgram([] { CloseAsAUserDoes(); });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(told(keptRotas[0]), 1) << m_answers.said.join(u'|').toStdString();
    EXPECT_EQ(told(keptSchedules[0]), 0) << m_answers.said.join(u'|').toStdString();
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

// A close request while a database window holds edits not yet applied: the window's close would ask
// to apply them, nobody is there to answer, so they are applied as Yes does, and the program ends.
TEST_F(ProgramKeepsWindowsAndChoicesTest, ACloseRequestAppliesTheEditsAnOpenDatabaseWindowHolds)
{
    struct Case {
        const char* window;
        std::function<void()> typeThenRequestClose;
        QString file;  // in the data folder
        QByteArray kept;
    };
    const Case cases[] = {
        {"publishers",
         TypeThenRequestClose<CPublishersDatabaseDlg>(MainCmd::Publishers, [](CPublishersDatabaseDlg& publishers) {
             Click(publishers.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_ADD));
             TypeInto(publishers.GetDlgItemAs<QLineEdit>(IDC_PUBDB_NAME), QStringLiteral("Ned Olsen"));
             ASSERT_TRUE(publishers.GetDlgItem(IDC_PUBDB_APPLY)->isEnabled());
         }),
         QStringLiteral("HLVN_PublisherDatabase.XML"), "Ned Olsen"},
        {"special events",
         TypeThenRequestClose<CSpecialEventManagerDlg>(MainCmd::SpecialEvents, [](CSpecialEventManagerDlg& events) {
             const auto added = WhenOpened<CSpecialEventDlg>([](CSpecialEventDlg& event) {
                 TypeInto(event.GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION), QStringLiteral("Assembly"));
                 Click(event.GetDlgItemAs<QAbstractButton>(IDOK));
             });
             Click(events.GetDlgItemAs<QAbstractButton>(IDC_SEM_ADD));
             ASSERT_TRUE(WaitUntil([&] { return *added && QApplication::activeModalWidget() == &events; }));
             TypeInto(events.GetDlgItem(IDC_SE_DESCRIPTION_EDIT), QStringLiteral("Circuit assembly"));
             ASSERT_TRUE(events.GetDlgItem(IDC_SEM_APPLY)->isEnabled());
         }),
         QStringLiteral("HLVN_SpecialEventsDatabase.XML"), "Circuit assembly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ProgramRun run = StartProgram([&] {
            c.typeThenRequestClose();
            EXPECT_TRUE(WaitUntil([] { return MainWindow() == nullptr; }, 30000)) << "the program ends";
        });
        ASSERT_TRUE(run.reachedWindow);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(m_answers.said.isEmpty()) << m_answers.said.join(u'|').toStdString();
        EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
        EXPECT_TRUE(FileBytes(m_home.DataFolder() + u'/' + c.file).contains(c.kept));
    }
}

// A close request while the template editor holds unsaved text (opened by Ctrl+U, the preview's
// source, from the midweek editor): the text is kept beside the file, and the program ends without
// asking to save it.
TEST_F(ProgramKeepsWindowsAndChoicesTest, ACloseRequestKeepsTheTemplateEditorsTextBesideItsFile)
{
    QString path;
    QByteArray before;
    ProgramRun run = StartProgram([&] {
        UseMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
            const auto typed = WhenOpened<CScintillaEditorDlg>([&](CScintillaEditorDlg& templates) {
                path = templates.m_ctrlEditor.m_strFilePath.ToQString();
                before = FileBytes(path);
                ASSERT_NE(templates.focusWidget(), nullptr);
                QTest::keyClicks(templates.focusWidget(), QStringLiteral("kept aside"));
                ASSERT_TRUE(templates.m_ctrlEditor.IsModified());
                ::raise(SIGTERM);
            });
            ASSERT_TRUE(WaitUntil([&] { return editor.isActiveWindow(); }, 5000)) << "the editor has the keys";
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
            EXPECT_TRUE(WaitUntil([&] { return *typed; }, 10000)) << "Ctrl+U opens the template editor";
        }, false);
        EXPECT_TRUE(WaitUntil([] { return MainWindow() == nullptr; }, 30000)) << "the program ends";
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(m_answers.said.join(u'|').contains(QStringLiteral("Save changes"))) << m_answers.said.join(u'|').toStdString();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(before.isEmpty());
    const QFileInfo file(path);
    const QStringList kept =
        file.dir().entryList({file.completeBaseName() + QStringLiteral(".unsaved-*.") + file.suffix()}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << path.toStdString();
    // The whole text, with what was typed.
    const QByteArray text = FileBytes(file.dir().filePath(kept[0]));
    EXPECT_TRUE(text.contains("kept aside"));
    EXPECT_EQ(text.size(), before.size() + 10);
}

namespace {

// Clicks the item of the open pop-up menu, or of its sub-menus, whose text ends with `text`.
void ChoosePopupItemEndingWith(const QString& text)
{
    QMenu* menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000));
    const std::function<bool(QMenu*)> choose = [&](QMenu* shown) {
        for (QAction* action : shown->actions()) {
            if (QMenu* sub = action->menu()) {
                const auto has = [&](const auto& self, QMenu* m) -> bool {
                    for (QAction* a : m->actions())
                        if ((a->menu() && self(self, a->menu())) || (!a->menu() && a->isEnabled() && a->text().endsWith(text)))
                            return true;
                    return false;
                };
                if (!has(has, sub))
                    continue;
                Click(shown, shown->actionGeometry(action).center());
                if (!WaitUntil([&] { return sub->isVisible(); }, 5000))
                    return false;
                return choose(sub);
            }
            if (action->isEnabled() && action->text().endsWith(text)) {
                Click(shown, shown->actionGeometry(action).center());
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(choose(menu)) << "no item ending with " << text.toStdString();
}

}  // namespace

// A close request while the weekend editor is open after a swap (Cancel has become Close, which keeps
// the week's record): the record with what was typed since reaches the midweek editor, whose unsaved
// schedule is kept aside, and the program ends.
TEST_F(ProgramKeepsWindowsAndChoicesTest, ACloseRequestKeepsTheWeekendEditorsRecordOnceCloseIsShown)
{
    m_answers.yesTo << QStringLiteral("Swap assignments");
    ProgramRun run = StartProgram([&] {
        UseMidweekEditor([&](CChristianLifeMinistryEditorDlg& editor) {
            const auto planned = WhenOpened<CWeekendMeetingDlg>([](CWeekendMeetingDlg& weekend) {
                TypeInto(weekend.GetDlgItem(IDC_WME_CHAIRMAN), QStringLiteral("Dan"));
                TypeInto(weekend.GetDlgItem(IDC_WME_READER), QStringLiteral("Ben"));
                Click(weekend.GetDlgItemAs<QAbstractButton>(IDOK));
            });
            ChooseMenuCommand(kWeekendMeeting, &editor);
            ASSERT_TRUE(WaitUntil([&] { return *planned && QApplication::activeModalWidget() == &editor; }, 10000));

            const auto swapped = WhenOpened<CWeekendMeetingDlg>([](CWeekendMeetingDlg& weekend) {
                // The chairman swapped with the week's own reader: Close replaces Cancel.
                QTimer::singleShot(0, [] { ChoosePopupItemEndingWith(QStringLiteral(" - Ben")); });
                Click(weekend.GetDlgItemAs<QAbstractButton>(IDC_WME_SWAP_CHAIRMAN));
                ASSERT_TRUE(WaitUntil([&] { return weekend.IsCloseButtonShown(); }, 10000));
                EXPECT_EQ(weekend.GetDlgItemText(IDC_WME_CHAIRMAN), CString(u"Ben"));
                TypeInto(weekend.GetDlgItem(IDC_WME_HOSPITALITY), QStringLiteral("Eve"));
                ::raise(SIGTERM);
            });
            ChooseMenuCommand(kWeekendMeeting, &editor);
            EXPECT_TRUE(WaitUntil([&] { return *swapped; }, 10000));
        }, false);
        EXPECT_TRUE(WaitUntil([] { return MainWindow() == nullptr; }, 30000)) << "the program ends";
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
    const QStringList kept = QDir(m_home.DataFolder()).entryList({QStringLiteral("Schedule.unsaved-*.MWB")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    MwbFileContents contents;
    CString error;
    ASSERT_TRUE(LoadMwbFile(CString(m_home.DataFolder() + u'/' + kept[0]), contents, error)) << error.ToStdString();
    bool found = false;
    for (const MwbWeekBlock& week : contents.Weeks) {
        if (!week.Record || week.Record->PublicTalkInfo.PublicTalkHospitality != u"Eve")
            continue;
        found = true;
        EXPECT_EQ(week.Record->PublicTalkInfo.PublicTalkChairman, u"Ben");
        EXPECT_EQ(week.Record->PublicTalkInfo.WatchtowerReader, u"Dan");
    }
    EXPECT_TRUE(found) << "the week typed in is kept";
}

TEST_F(ProgramKeepsWindowsAndChoicesTest, LongDefaultNotesComeBackWhole)
{
    QString text;
    for (int i = 0; text.size() < 620; ++i)
        text += QStringLiteral("Line %1: the attendants meet at the east door before the meeting. ").arg(i);
    ProgramRun run = StartProgram([&] {
        UseRotaNotes([&](CNotesDialog& notes) {
            auto* field = notes.GetDlgItemAs<QPlainTextEdit>(IDC_NOTES_TEXT);
            ASSERT_NE(field, nullptr);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
            Click(notes.GetDlgItemAs<QAbstractButton>(IDC_NOTES_SET_DEFAULT));
            Click(notes.GetDlgItemAs<QAbstractButton>(IDOK));
        });
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);

    run = StartProgram([&] {
        UseRotaNotes([&](CNotesDialog& notes) {
            auto* field = notes.GetDlgItemAs<QPlainTextEdit>(IDC_NOTES_TEXT);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->toPlainText(), text);
            Click(notes.GetDlgItemAs<QAbstractButton>(IDCANCEL));
        });
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

namespace {

// Ticks or unticks a check box as a click on its box does (a click in the middle of a wide check box
// may fall beyond its text).
void ClickCheckBox(QWidget* box)
{
    if (!box) {
        ADD_FAILURE() << "no check box to click";
        return;
    }
    Click(box, QPoint(6, box->height() / 2));
}

void ClickListEntry(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (found.isEmpty()) {
        ADD_FAILURE() << "no entry " << text.toStdString();
        return;
    }
    Click(list->viewport(), list->visualItemRect(found.last()).center());
}

// The controls of one calendar page that this suite sets and reads.
struct CalendarPageControls
{
    int button;
    int mode;
    int location;
    int description;
    int extra;  // a check box of the page's own
};

constexpr CalendarPageControls kOutlookControls{IDC_OCAL_SIGN_IN, IDC_OCAL_SYNC_MODE, IDC_OCAL_LOCATION,
                                                IDC_OCAL_EVENT_MWB, IDC_OCAL_WEEKEND_EVENTS};
constexpr CalendarPageControls kGoogleControls{IDC_GCAL_AUTHORISE, IDC_GCAL_SYNC_MODE, IDC_GCAL_LOCATION,
                                               IDC_GCAL_EVENT_WEEKLY, IDC_GCAL_INDIVIDUAL_EVENTS};

// What a calendar page shows.
struct CalendarPageShown
{
    QStringList calendars;
    QString chosen;
    QString button;
    int mode = -1;
    bool isPrivate = false;
    bool reminder = false;
    bool reminderOpen = false;
    int unit = -1;
    QString interval;
    QString location;
    bool locationOpen = false;
    QString description;
    bool extra = false;
    bool operator==(const CalendarPageShown&) const = default;
};

void PrintTo(const CalendarPageShown& v, std::ostream* os)
{
    *os << "{calendars " << v.calendars.join(u',').toStdString() << ", chosen " << v.chosen.toStdString() << ", button "
        << v.button.toStdString() << ", mode " << v.mode << ", private " << v.isPrivate << ", reminder " << v.reminder
        << (v.reminderOpen ? " open" : " closed") << ", unit " << v.unit << ", interval " << v.interval.toStdString()
        << ", location " << v.location.toStdString() << (v.locationOpen ? " open" : " closed") << ", description "
        << v.description.toStdString() << ", extra " << v.extra << "}";
}

CalendarPageShown ReadCalendarPage(const CCalendarSettingsPageBase& page, const CalendarPageControls& ids)
{
    CalendarPageShown shown;
    const QListWidget* list = page.GetCalendarList();
    for (int i = 0; list && i < list->count(); ++i)
        shown.calendars << list->item(i)->text();
    shown.chosen = list && list->currentItem() ? list->currentItem()->text() : QString();
    shown.button = page.GetDlgItemAs<QAbstractButton>(ids.button)->text();
    shown.mode = page.GetDlgItemAs<QComboBox>(ids.mode)->currentIndex();
    shown.isPrivate = page.GetDlgItemAs<QAbstractButton>(IDC_CAL_PRIVATE)->isChecked();
    shown.reminder = page.GetDlgItemAs<QAbstractButton>(IDC_CAL_SET_REMINDER)->isChecked();
    shown.reminderOpen = page.GetDlgItem(IDC_CAL_REMINDER_UNIT)->isEnabled();
    shown.unit = page.GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_UNIT)->currentIndex();
    shown.interval = page.GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_INTERVAL)->currentText();
    shown.location = page.GetDlgItemAs<QLineEdit>(ids.location)->text();
    shown.locationOpen = page.GetDlgItem(ids.location)->isEnabled();
    shown.description = page.GetDlgItemAs<QLineEdit>(ids.description)->text();
    shown.extra = page.GetDlgItemAs<QAbstractButton>(ids.extra)->isChecked();
    return shown;
}

// Opens Calendar Options from the main window's menu and runs `drive` on the sheet; a sheet that
// drive leaves open is cancelled.
void UseCalendarSheet(const std::function<void(CCalendarSettingsSheet&)>& drive)
{
    const auto driven = WhenOpened<CCalendarSettingsSheet>([drive](CCalendarSettingsSheet& sheet) {
        drive(sheet);
        if (sheet.isVisible())
            ClickSheetButton(sheet, IDCANCEL);
    });
    ChooseMenuCommand(MainCmd::CalendarOptions);
    EXPECT_TRUE(WaitUntil([&] { return *driven && !dynamic_cast<CCalendarSettingsSheet*>(QApplication::activeModalWidget()); }));
}

// Closes the error log windows the program opens (Escape, as a user does) and keeps their texts.
class LogWindowCloser
{
public:
    LogWindowCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* window = dynamic_cast<CLogDlg*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || window == m_pLast)
                return;
            m_pLast = window;
            texts << window->m_strText.ToQString();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
    QPointer<CLogDlg> m_pLast;
};

constexpr char kOutlookCalendars[] = "<CalendarInfo><ListCalendars>"
                                     "<CalendarEntry><Name>Hall</Name><Id>out-1</Id></CalendarEntry>"
                                     "<CalendarEntry><Name>Office</Name><Id>out-2</Id></CalendarEntry>"
                                     "</ListCalendars></CalendarInfo>";
constexpr char kGoogleCalendars[] = "[Calendars]\nCount=3\n"
                                    "CalendarName1=Family\nCalendarID1=fam@x\n"
                                    "CalendarName2=Meetings\nCalendarID2=meet@x\n"
                                    "CalendarName3=Hall\nCalendarID3=hall@x\n";
constexpr char kCompanionHome[] = "HALVORN_FAKE_COMPANION_HOME";

}  // namespace

// Both calendar pages, with the stand-in companions the build installs in this program's folder
// (where the program looks for them); they keep their answers and runs under the test's home.
class ProgramKeepsCalendarsTest : public ProgramAcceptanceTest
{
protected:
    ProgramKeepsCalendarsTest()
        : m_savedHome(qgetenv(kCompanionHome)),
          m_ferrowind(m_home.Path(QStringLiteral("Companions/Ferrowind"))),
          m_tools(m_home.Path(QStringLiteral("Companions/HLVNTools")))
    {
        qputenv(kCompanionHome, QFile::encodeName(m_home.Path(QStringLiteral("Companions"))));
    }
    ~ProgramKeepsCalendarsTest() override
    {
        if (m_savedHome.isEmpty())
            qunsetenv(kCompanionHome);
        else
            qputenv(kCompanionHome, m_savedHome);
    }

    QByteArray m_savedHome;
    calendar_test::CompanionState m_ferrowind;
    calendar_test::CompanionState m_tools;
};

TEST_F(ProgramKeepsCalendarsTest, CalendarsChosenThroughBothPagesComeBackAndFailingCompanionsKeepThem)
{
    m_tools.Put(QStringLiteral("list.xml"), kOutlookCalendars);
    m_ferrowind.Put(QStringLiteral("list.ini"), kGoogleCalendars);
    CalendarPageShown outlookChosen;
    CalendarPageShown googleChosen;
    ProgramRun run = StartProgram([&] {
        // Found where the program ships them, not by a path in the options.
        ASSERT_TRUE(QFileInfo(GetAppFolder().ToQString() + QStringLiteral("Ferrowind/Ferrowind.exe")).isExecutable());
        ASSERT_TRUE(QFileInfo(GetAppFolder().ToQString() + QStringLiteral("HLVNTools/HLVNTools.exe")).isExecutable());
        EXPECT_EQ(TheApp().GetProfileString(u"Options", u"FerrowindProgramPath", u""), CString());
        EXPECT_EQ(TheApp().GetProfileString(u"Options", u"HLVNToolsProgramPath", u""), CString());
        UseCalendarSheet([&](CCalendarSettingsSheet& sheet) {
            // Outlook: nothing chosen yet, so the tools program is not asked and the values wait.
            auto* outlook = ShowPage<CCalendarSettingsOutlookPage>(sheet);
            ASSERT_NE(outlook, nullptr);
            EXPECT_TRUE(m_tools.Runs().isEmpty());
            EXPECT_FALSE(outlook->GetDlgItem(IDC_OCAL_LOCATION)->isEnabled());
            EXPECT_EQ(outlook->GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN)->text(), QStringLiteral("Sign In"));

            // Signing in lists the calendars and takes the first at once; the user takes the other.
            Click(outlook->GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN));
            ASSERT_TRUE(WaitUntil([&] { return outlook->GetCalendarList()->count() == 2; }, 10000));
            EXPECT_TRUE(m_answers.Said(QStringLiteral("You will be prompted to input a code")));
            EXPECT_EQ(TheApp().GetProfileString(u"Options", u"Outlook_Calendar", u""), CString(u"Hall"));
            ClickListEntry(outlook->GetCalendarList(), QStringLiteral("Office"));
            auto* mode = outlook->GetDlgItemAs<QComboBox>(IDC_OCAL_SYNC_MODE);
            mode->setFocus();
            QTest::keyClick(mode, Qt::Key_Down);
            ClickCheckBox(outlook->GetDlgItem(IDC_CAL_PRIVATE));
            auto* unit = outlook->GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_UNIT);
            unit->setFocus();
            QTest::keyClick(unit, Qt::Key_Up);
            TypeInto(outlook->GetDlgItem(IDC_CAL_REMINDER_INTERVAL), QStringLiteral("3"));
            TypeInto(outlook->GetDlgItem(IDC_OCAL_LOCATION), QStringLiteral("Assembly Hall Annex"));
            TypeInto(outlook->GetDlgItem(IDC_OCAL_EVENT_MWB), QStringLiteral("Our midweek meeting"));
            ClickCheckBox(outlook->GetDlgItem(IDC_OCAL_WEEKEND_EVENTS));
            outlookChosen = ReadCalendarPage(*outlook, kOutlookControls);

            // Google: authorised through Ferrowind, which then lists the calendars.
            auto* google = ShowPage<CCalendarSettingsGooglePage>(sheet);
            ASSERT_NE(google, nullptr);
            EXPECT_EQ(google->GetDlgItemAs<QAbstractButton>(IDC_GCAL_AUTHORISE)->text(), QStringLiteral("Authorise"));
            Click(google->GetDlgItemAs<QAbstractButton>(IDC_GCAL_AUTHORISE));
            ASSERT_TRUE(WaitUntil([&] { return google->GetCalendarList()->count() == 3; }, 10000));
            EXPECT_TRUE(WaitUntil([&] { return m_answers.Said(QStringLiteral("You are now authorised")); }, 5000));
            ClickListEntry(google->GetCalendarList(), QStringLiteral("Meetings"));
            mode = google->GetDlgItemAs<QComboBox>(IDC_GCAL_SYNC_MODE);
            mode->setFocus();
            QTest::keyClick(mode, Qt::Key_Down);
            QTest::keyClick(mode, Qt::Key_Down);
            ClickCheckBox(google->GetDlgItem(IDC_CAL_SET_REMINDER));
            TypeInto(google->GetDlgItem(IDC_GCAL_LOCATION), QStringLiteral("East Hall"));
            TypeInto(google->GetDlgItem(IDC_GCAL_EVENT_WEEKLY), QStringLiteral("Duties of the week"));
            ClickCheckBox(google->GetDlgItem(IDC_GCAL_INDIVIDUAL_EVENTS));
            googleChosen = ReadCalendarPage(*google, kGoogleControls);
            ClickSheetButton(sheet, IDOK);
            EXPECT_FALSE(sheet.isVisible());
        });
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    // What was set is what the pages showed at OK, so the comparison after the restart means something.
    EXPECT_EQ(outlookChosen.chosen, QStringLiteral("Office"));
    EXPECT_EQ(outlookChosen.mode, 1);
    EXPECT_EQ(outlookChosen.unit, 1);
    EXPECT_EQ(outlookChosen.interval, QStringLiteral("3"));
    EXPECT_TRUE(outlookChosen.isPrivate && outlookChosen.extra && outlookChosen.reminderOpen);
    EXPECT_EQ(googleChosen.chosen, QStringLiteral("Meetings"));
    EXPECT_EQ(googleChosen.mode, 2);
    EXPECT_FALSE(googleChosen.reminder || googleChosen.reminderOpen);
    EXPECT_TRUE(googleChosen.extra);
    const QList<QStringList> signIn = m_ferrowind.Runs();
    ASSERT_EQ(signIn.size(), 2);
    EXPECT_EQ(signIn[0].value(1), QStringLiteral("/authenticate[\"\"]"));
    EXPECT_TRUE(signIn[1].value(1).startsWith(QStringLiteral("/calendarlist[\"")));

    // Started again, each page asks its companion for the list once and shows the same calendar and values.
    run = StartProgram([&] {
        UseCalendarSheet([&](CCalendarSettingsSheet& sheet) {
            auto* outlook = ShowPage<CCalendarSettingsOutlookPage>(sheet);
            ASSERT_NE(outlook, nullptr);
            EXPECT_EQ(ReadCalendarPage(*outlook, kOutlookControls), outlookChosen);
            auto* google = ShowPage<CCalendarSettingsGooglePage>(sheet);
            ASSERT_NE(google, nullptr);
            EXPECT_EQ(ReadCalendarPage(*google, kGoogleControls), googleChosen);
        });
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_EQ(m_tools.Runs().size(), 2);
    EXPECT_EQ(m_ferrowind.Runs().size(), 3);
    EXPECT_TRUE(QDir(m_home.DataFolder()).entryList({QStringLiteral("GCAL_*"), QStringLiteral("OCAL_*")}).isEmpty());

    // Both companions now fail. The tools program's failure opens the error log; Ferrowind's exit
    // code is not examined, so its page just lists nothing. Either way the stored calendars stay.
    m_tools.Put(QStringLiteral("exit"), "1");
    m_ferrowind.Put(QStringLiteral("exit"), "2");
    m_ferrowind.Remove(QStringLiteral("list.ini"));
    LogWindowCloser logs;
    run = StartProgram([&] {
        UseCalendarSheet([&](CCalendarSettingsSheet& sheet) {
            auto* outlook = ShowPage<CCalendarSettingsOutlookPage>(sheet);
            ASSERT_NE(outlook, nullptr);
            EXPECT_EQ(logs.texts.size(), 1);
            const CalendarPageShown failed = ReadCalendarPage(*outlook, kOutlookControls);
            EXPECT_TRUE(failed.calendars.isEmpty());
            EXPECT_EQ(failed.button, QStringLiteral("Sign In"));
            EXPECT_FALSE(failed.locationOpen);
            EXPECT_EQ(failed.mode, 1);
            // Automatic without a calendar: OK is refused until the mode is None.
            ClickSheetButton(sheet, IDOK);
            EXPECT_TRUE(WaitUntil([&] { return m_answers.Said(QStringLiteral("You must select a calendar to use!")); }, 5000));
            EXPECT_TRUE(sheet.isVisible());
            // Signing in again fails the same way.
            Click(outlook->GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN));
            EXPECT_TRUE(WaitUntil([&] { return logs.texts.size() == 2; }, 10000));
            EXPECT_EQ(outlook->GetCalendarList()->count(), 0);
            EXPECT_EQ(outlook->GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN)->text(), QStringLiteral("Sign In"));
            auto* mode = outlook->GetDlgItemAs<QComboBox>(IDC_OCAL_SYNC_MODE);
            mode->setFocus();
            QTest::keyClick(mode, Qt::Key_Up);

            auto* google = ShowPage<CCalendarSettingsGooglePage>(sheet);
            ASSERT_NE(google, nullptr);
            const CalendarPageShown empty = ReadCalendarPage(*google, kGoogleControls);
            EXPECT_TRUE(empty.calendars.isEmpty());
            EXPECT_EQ(empty.button, QStringLiteral("Authorise"));
            EXPECT_FALSE(empty.locationOpen);
            EXPECT_FALSE(m_answers.Said(QStringLiteral("Failed to read calendar list")));
        });
        EXPECT_EQ(GetOutlookCalendar(), CString(u"Office"));
        EXPECT_EQ(GetOutlookCalendarID(), CString(u"out-2"));
        EXPECT_EQ(GetGoogleCalendar(), CString(u"Meetings"));
        EXPECT_EQ(GetGoogleCalendarID(), CString(u"meet@x"));
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    for (const QString& text : logs.texts)
        EXPECT_EQ(text, QStringLiteral("HLVNTools ended with error code 1 and wrote no log that could tell why."));
    EXPECT_EQ(m_tools.Runs().size(), 4);
    EXPECT_EQ(m_ferrowind.Runs().size(), 4);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

namespace {

struct ProcessRun
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString errors;
};

ProcessRun RunToItsEnd(const QProcessEnvironment& environment, const QStringList& arguments, int timeoutMs = 90000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HALVORN_PROGRAM), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return {process.exitStatus(), process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

// The count a timed start says it found in the profile, or -1 when it said none.
int ProfileValuesReported(const QString& errors)
{
    static const QRegularExpression line(QStringLiteral("startup-test: the profile holds (\\d+) values"));
    const QRegularExpressionMatch match = line.match(errors);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

// bin/Halvorn itself, started twice on one home: what a normal run keeps when it is asked to close,
// the next start reads back from the file.
TEST(ProgramProcessTest, ASecondStartReadsWhatTheFirstKeptAtItsClose)
{
    ProgramHome home;
    QProcessEnvironment environment = home.Environment();
    environment.insert(QStringLiteral("HOME"), home.Path(QString()));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));

    const ProcessRun fresh = RunToItsEnd(environment, {QStringLiteral("--startup-test")});
    ASSERT_EQ(fresh.status, QProcess::NormalExit) << fresh.errors.toStdString();
    ASSERT_EQ(fresh.exitCode, 0) << fresh.errors.toStdString();
    const int freshValues = ProfileValuesReported(fresh.errors);
    ASSERT_GE(freshValues, 0) << fresh.errors.toStdString();

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(HALVORN_PROGRAM), QStringList());
    ASSERT_TRUE(first.waitForStarted(test_support::kWaitLimitMs));
    // Its lock names it before anything else may start on this home, or the probe would be the
    // first program instead of asking it.
    QDir lockFolder(QFileInfo(home.RegistryFile()).absolutePath());
    ASSERT_TRUE(WaitUntil([&] {
        for (const QFileInfo& lock : lockFolder.entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
            QFile file(lock.filePath());
            if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed().toLongLong() == first.processId())
                return true;
        }
        return false;
    }, 60000));
    // A start without a document hands over to it, which it takes only with its main window up and
    // nothing asking: only then does the close request reach the window.
    QString refused;
    ASSERT_TRUE(WaitUntil([&] {
        const ProcessRun probe = RunToItsEnd(environment, {}, 30000);
        refused = probe.errors;
        return probe.status == QProcess::NormalExit && probe.exitCode == 0 && !probe.errors.contains(u"SendMessageTimeout");
    }, 90000)) << refused.toStdString() << first.readAllStandardError().constData();
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();

    const ProcessRun second = RunToItsEnd(environment, {QStringLiteral("--startup-test")});
    ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();
    // The main window's place, kept at its close, is what the second start found more.
    EXPECT_GT(ProfileValuesReported(second.errors), freshValues) << second.errors.toStdString();
    QFile registry(home.RegistryFile());
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registry.readAll().contains("MainAppWindow"));
    struct stat file = {};
    ASSERT_EQ(::stat(QFile::encodeName(home.RegistryFile()).constData(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

// A FIFO in the settings file's place held the start in its open for ever. Now the start goes on,
// and its first question is what became of the settings; the FIFO is left as it is.
TEST(ProgramProcessTest, AFifoInPlaceOfTheSettingsFileDoesNotHoldTheStart)
{
    ProgramHome home;
    QProcessEnvironment environment = home.Environment();
    environment.insert(QStringLiteral("HOME"), home.Path(QString()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(home.RegistryFile()).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.RegistryFile()).constData(), 0600), 0);

    const ProcessRun run = RunToItsEnd(environment, {QStringLiteral("--startup-test")});
    ASSERT_EQ(run.status, QProcess::NormalExit) << "the start did not end: " << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, CStartupTest::kStoppedAtQuestion) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("a window waits for an answer")) &&
                run.errors.contains(QStringLiteral("is left as it is")) && run.errors.contains(home.RegistryFile()))
        << run.errors.toStdString();
    const QFileInfo left(home.RegistryFile());
    EXPECT_TRUE(left.exists() && !left.isFile());
}

// What the program says when something it needs is missing from the machine.
class ProgramMissingPartsTest : public ProgramAcceptanceTest
{
protected:
    // The search path without any program of the desktop (xdg-mime among them).
    void WithoutDesktopPrograms()
    {
        m_savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_emptyFolder.path()));
    }
    void TearDown() override
    {
        if (!m_savedPath.isEmpty())
            qputenv("PATH", m_savedPath);
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        ProgramAcceptanceTest::TearDown();
    }

    QTemporaryDir m_emptyFolder;
    QByteArray m_savedPath;
};

// Every message box as it comes up: its caption, its texts and whether a window owns it.
class MessageBoxesSeen : public QObject
{
public:
    MessageBoxesSeen() { qApp->installEventFilter(this); }
    ~MessageBoxesSeen() override { qApp->removeEventFilter(this); }

    struct Box
    {
        QString caption;
        QString text;
        bool owned = false;
    };
    std::vector<Box> boxes;
    bool Said(const QString& part) const
    {
        return std::any_of(boxes.begin(), boxes.end(), [&part](const Box& box) { return box.text.contains(part); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow() && widget->objectName() == u"TaskDialog") {
            Box box{widget->windowTitle(), QString(), widget->parentWidget() != nullptr};
            for (QLabel* label : widget->findChildren<QLabel*>())
                box.text += label->text() + u'\n';
            boxes.push_back(box);
        }
        return false;
    }
};

TEST_F(ProgramMissingPartsTest, FileAssociationsWithoutXdgMimeSayWhyInTheSystemsWords)
{
    WithoutDesktopPrograms();
    const ProgramRun run = StartProgram([this] {
        const auto driven = WhenOpened<CSettingsSheet>([this](CSettingsSheet& sheet) {
            auto* general = ShowPage<CSettingsGeneralPage>(sheet);
            ASSERT_NE(general, nullptr);
            QWidget* button = general->GetDlgItem(IDC_GEN_FILE_ASSOCIATIONS);
            ASSERT_TRUE(button->isEnabled());
            Click(button);
            EXPECT_TRUE(WaitUntil([this] { return m_answers.Said(QStringLiteral("Launch Application")); }));
            ClickSheetButton(sheet, IDCANCEL);
        });
        ChooseMenuCommand(MainCmd::Settings);
        EXPECT_TRUE(WaitUntil([&] { return *driven && QApplication::activeModalWidget() == nullptr; }));
        CloseAsAUserDoes();
    });
    EXPECT_TRUE(run.reachedWindow);
    QString launch;
    for (const QString& text : m_answers.said)
        if (text.contains(QStringLiteral("Launch Application")))
            launch = text;
    EXPECT_TRUE(launch.contains(qt_error_string(ENOENT))) << launch.toStdString();
    EXPECT_FALSE(launch.contains(QStringLiteral("execvp"))) << launch.toStdString();
}

// Without the browser engine's helper program each report pane says so in a box of its own, and
// the editor goes on without its preview.
TEST_F(ProgramMissingPartsTest, AReportPaneWithoutTheBrowserEngineSaysSoInABoxOfItsOwn)
{
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(m_emptyFolder.filePath(QStringLiteral("QtWebEngineProcess"))));
    MessageBoxesSeen seen;
    const ProgramRun run = StartProgram([&seen] {
        UseMidweekEditor([&seen](CChristianLifeMinistryEditorDlg&) {
            EXPECT_TRUE(WaitUntil([&seen] { return seen.Said(QStringLiteral("WebView2")); }));
        });
        CloseAsAUserDoes();
    });
    EXPECT_TRUE(run.reachedWindow);
    ASSERT_FALSE(seen.boxes.empty());
    for (const MessageBoxesSeen::Box& box : seen.boxes) {
        if (!box.text.contains(QStringLiteral("WebView2")))
            continue;
        EXPECT_EQ(box.caption, QStringLiteral("Failure"));
        EXPECT_FALSE(box.owned);
        EXPECT_TRUE(box.text.contains(QStringLiteral("Cannot find the WebView2 component. (0x80070002)"))) << box.text.toStdString();
        return;
    }
    QString all;
    for (const MessageBoxesSeen::Box& box : seen.boxes)
        all += box.caption + QStringLiteral(": ") + box.text;
    ADD_FAILURE() << "no box about the browser: " << all.toStdString();
}

namespace {

// The week of that Monday as the editor makes it, with its prayers and a special event on that date.
std::unique_ptr<CChristianLifeMinistryEntry> SpecialEventWeek(const COleDateTime& monday, const COleDateTime& eventDate,
                                                              bool memorial)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    COleDateTime weekDate = monday;
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week->InitialiseWeek(weekDate, midweek, weekend, true);
    week->Prayers.SetAt(0, CString(u"Ann Ames"));
    week->Prayers.SetAt(1, CString(u"Carl Cole"));
    week->SpecialEvent = true;
    week->SpecialEventDate = eventDate;
    week->Memorial = memorial;
    week->EventStartTime = COleDateTime(1899, 12, 30, 19, 0, 0);
    week->EventFinishTime = COleDateTime(1899, 12, 30, 20, 0, 0);
    return week;
}

// The events the Set Special Event window keeps, in the program's special-events database.
void KeepSpecialEvent(const COleDateTime& date, int midweekType, const CString& description)
{
    SpecialEventInfo event;
    event.EventDate = date;
    event.Description = description;
    event.MidweekEventType = midweekType;
    event.Start = date + COleDateTimeSpan(0, 19, 0, 0);
    event.End = date + COleDateTimeSpan(0, 20, 0, 0);
    TheApp().m_mapSpecialEvents[SpecialEventKey(date)] = event;
    TheApp().SaveSpecialEventsDatabase();
}

std::vector<tinyxml2::XMLElement*> Children(tinyxml2::XMLElement* parent, const char* name)
{
    std::vector<tinyxml2::XMLElement*> found;
    for (tinyxml2::XMLElement* e = parent ? parent->FirstChildElement(name) : nullptr; e; e = e->NextSiblingElement(name))
        found.push_back(e);
    return found;
}

QString DayOf(tinyxml2::XMLElement* dateElement)
{
    if (!dateElement)
        return QStringLiteral("(none)");
    return QStringLiteral("%1/%2/%3").arg(dateElement->IntAttribute("Month")).arg(dateElement->IntAttribute("Day"))
        .arg(dateElement->IntAttribute("Year"));
}

}  // namespace

// A Memorial on a Sunday keeps the Thursday meeting's date on every report of its week, and so does
// a videoconference convention on a Friday, as the program's special-events database tells them.
TEST_F(ProgramAcceptanceTest, ReportsOfAWeekendMemorialAndAConventionCarryTheMeetingDate)
{
    const COleDateTime memorialSunday(2027, 1, 3, 0, 0, 0);
    const COleDateTime conventionFriday(2027, 1, 8, 0, 0, 0);
    const COleDateTime firstThursday(2026, 12, 31, 0, 0, 0);
    const COleDateTime secondThursday(2027, 1, 7, 0, 0, 0);
    const QString exported = m_home.Path(QStringLiteral("S-89.TXT"));
    const auto check = [&] {
        KeepSpecialEvent(memorialSunday, MWBMemorial, CString(u"Memorial"));
        KeepSpecialEvent(conventionFriday, MWBVideoconferenceConvention, CString(u"Convention"));
        const auto memorialWeek = SpecialEventWeek(COleDateTime(2026, 12, 28, 0, 0, 0), memorialSunday, true);
        const auto conventionWeek = SpecialEventWeek(COleDateTime(2027, 1, 4, 0, 0, 0), conventionFriday, false);
        conventionWeek->VideoconferenceEvent = true;
        const std::vector<MidweekReportWeek> weeks = {
            {CString(u"December 28-January 3"), memorialWeek.get(), firstThursday},
            {CString(u"January 4-10"), conventionWeek.get(), secondThursday}};

        CChristianLifeMinistryEditorSettings settings;
        settings.m_bIncludeStudents = false;
        settings.m_bIncludeOpeningPrayer = true;
        settings.m_bIncludeClosingPrayer = true;
        settings.Save();
        const CString dates[] = {FormatSlipDate(firstThursday, settings), FormatSlipDate(secondThursday, settings)};

        // The slips tab.
        {
            AssignmentSlipsRequest request;
            request.weeks = weeks;
            request.styleName = CString(u"AssignmentSlips");
            request.groupLanguage = TheApp().GetActiveGroupLanguage();
            tinyxml2::XMLDocument slips;
            ASSERT_TRUE(BuildAssignmentSlips(slips, request, settings));
            QStringList shown;
            for (tinyxml2::XMLElement* page : Children(slips.RootElement(), "Page"))
                for (tinyxml2::XMLElement* slip : Children(page, "StudentSlip"))
                    shown << QString::fromUtf8(slip->FirstChildElement("Date")->GetText());
            const QString first = dates[0].ToQString();
            const QString second = dates[1].ToQString();
            EXPECT_EQ(shown, (QStringList{first, first, second, second})) << shown.join(u'|').toStdString();
        }
        // File > Export > S-89 x1 Data.
        {
            SlipDataRequest request;
            request.weeks = weeks;
            ASSERT_TRUE(ExportSlipData(CString(exported), 3, request));
            QFile file(exported);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QString& line : {QStringLiteral("\"Ann Ames\";\"\";\"%1\";").arg(dates[0].ToQString()),
                                        QStringLiteral("\"Carl Cole\";\"\";\"%1\";").arg(dates[0].ToQString()),
                                        QStringLiteral("\"Ann Ames\";\"\";\"%1\";").arg(dates[1].ToQString())})
                EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
        }
        // The workbook tab in a plain and in an S-140 style.
        for (const char16_t* style : {u"Workbook.xsl", u"Workbook-S-140.xsl"}) {
            SCOPED_TRACE(CString(style).ToQString().toStdString());
            MeetingWorkBookRequest request;
            request.weeks = weeks;
            request.styleFileName = CString(style);
            request.firstWeekMonday = COleDateTime(2026, 12, 28, 0, 0, 0);
            request.lastWeekSunday = COleDateTime(2027, 1, 10, 0, 0, 0);
            tinyxml2::XMLDocument report;
            BuildMeetingWorkBook(report, request);
            const auto meetings = Children(report.RootElement(), "Meeting");
            ASSERT_EQ(meetings.size(), 2u);
            EXPECT_EQ(DayOf(meetings[0]->FirstChildElement("MeetingDate")).toStdString(), "12/31/2026");
            EXPECT_EQ(DayOf(meetings[1]->FirstChildElement("MeetingDate")).toStdString(), "1/7/2027");
        }
        // The calendar the Google calendar update hands over.
        {
            CalendarExportRequest request;
            request.weeks = weeks;
            request.range = {0, 1};
            request.groupLanguage = TheApp().GetActiveGroupLanguage();
            tinyxml2::XMLDocument calendar;
            ASSERT_TRUE(BuildCalendarDocument(calendar, request));
            const auto entries = Children(calendar.RootElement(), "Week");
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_STREQ(entries[0]->Attribute("Date"), "2026-12-31");
            tinyxml2::XMLElement* memorial = entries[0]->FirstChildElement("MemorialInfo");
            ASSERT_NE(memorial, nullptr) << "the Memorial's own event";
            EXPECT_STREQ(memorial->Attribute("Date"), "2027-01-03");
            EXPECT_STREQ(entries[1]->Attribute("Date"), "2027-01-07");
            EXPECT_TRUE(entries[1]->BoolAttribute("RegionalConventionConference"));
        }
    };
    const ProgramRun run = StartProgram([&] {
        check();
        CloseAsAUserDoes();
    });
    EXPECT_TRUE(run.reachedWindow);
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}

// A backup with an entry that would climb out of the data folder is refused whole, and the log the
// restore shows says that nothing was restored.
TEST_F(ProgramAcceptanceTest, ARefusedBackupSaysNothingWasRestored)
{
    const QString source = m_home.Path(QStringLiteral("source.txt"));
    ASSERT_TRUE(QDir().mkpath(m_home.Path(QStringLiteral("backups"))));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("from the backup");
    }
    const QString zip = m_home.Path(QStringLiteral("backups/refused.zip"));
    {
        CSettingsArchiveWriter writer;
        ASSERT_TRUE(writer.NewZip(CString(zip)));
        writer.SetComment(CString(kSettingsArchiveComment));
        ASSERT_TRUE(writer.AddFileAs(CString(source), QStringLiteral("Notes.txt")));
        ASSERT_TRUE(writer.AddFileAs(CString(source), QStringLiteral("../../evil.txt")));
        ASSERT_TRUE(writer.WriteAndClose()) << writer.GetLastErrorText().toStdString();
    }
    LogWindowCloser logs;
    const ProgramRun run = StartProgram([&] {
        WriteBackupLogEntry(1, 0, COleDateTime::GetCurrentTime(), CString(zip));
        const auto restored = WhenOpened<CRestoreSettingsDlg>([&](CRestoreSettingsDlg& dialog) {
            CGridCtrl* grid = dialog.GetGrid();
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->GetRowCount(), 1);
            Click(grid->viewport(), grid->GetCellRect(0, 1).center());
            Click(dialog.GetDlgItemAs<QAbstractButton>(IDC_RESTORE_RESTORE));
        });
        ChooseMenuCommand(MainCmd::RestoreSettings);
        EXPECT_TRUE(WaitUntil([&] { return *restored && !logs.texts.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
        CloseAsAUserDoes();
    });
    ASSERT_TRUE(run.reachedWindow);
    EXPECT_FALSE(run.restartAsked);
    ASSERT_EQ(logs.texts.size(), 1) << logs.texts.join(u'|').toStdString();
    EXPECT_TRUE(logs.texts[0].contains(QStringLiteral("../../evil.txt"))) << logs.texts[0].toStdString();
    EXPECT_TRUE(logs.texts[0].contains(QStringLiteral("Nothing was restored"))) << logs.texts[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_home.DataFolder() + QStringLiteral("/Notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(m_home.Path(QStringLiteral(".local/evil.txt"))));
    EXPECT_TRUE(m_answers.unexpected.isEmpty()) << m_answers.unexpected.join(u'|').toStdString();
}
