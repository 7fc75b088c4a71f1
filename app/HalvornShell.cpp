#include "app/HalvornShell.h"

#include "app/AppShell.h"
#include "app/core/SettingsArchive.h"
#include "app/HalvornDlg.h"
#include "app/SplashDlg.h"
#include "databases/CongregationReportSetupDlg.h"
#include "databases/core/CongregationReport.h"
#include "databases/core/CongregationSpeaker.h"
#include "databases/core/PublicTalkTitles.h"
#include "databases/core/PublisherRecord.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/SingleInstance.h"
#include "platform/profile/SettingsStore.h"
#include "preview/BaseEditor.h"
#include "services/AppMessages.h"
#include "services/DataFolders.h"
#include "services/DefaultFiles.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/InstalledBrowsers.h"
#include "services/LabelsInfoXml.h"
#include "services/Languages.h"
#include "services/StartupMaintenance.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/CloseRequestAware.h"
#include "ui/DarkModeTools.h"
#include "ui/MessageBoxes.h"
#include "ui/TaskDialog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>


namespace {

constexpr UINT kInstanceNameStringId = 103;
constexpr UINT kInstallingFilesStringId = 756;
constexpr UINT kClosingDownStringId = 759;
constexpr UINT kNotAnsweringStringId = 9880;

}  // namespace

CHalvornShell::CHalvornShell(CHalvornApp& app, ShellOptions options) : m_app(app), m_options(std::move(options)) {}

CHalvornShell::~CHalvornShell()
{
    RemoveSplash();
    // SIGTERM gets back what it did before: with the window gone nothing here can answer it.
    RemoveCloseRequestHandler(m_pMainWindow);
    delete m_pMainWindow.data();
}

QString CHalvornShell::InstanceLockFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Halvorn"));
}

QString CHalvornShell::InstanceName() { return SingleInstanceName(LoadText(kInstanceNameStringId), InstanceLockFolder()); }

CSplashDlg* CHalvornShell::GetSplash() const { return m_app.m_pSplash; }

bool CHalvornShell::HandOverToRunningInstance()
{
    const QString name = InstanceName();
    m_app.m_pSingleInstance = std::make_unique<CSingleInstance>(name, GetRegisteredMessageString(1).ToQString(),
                                                                InstanceLockFolder());
    if (m_app.m_pSingleInstance->TryLock()) {
        m_app.m_pSingleInstance->SetReceiver([this](const CString& path) { return ReceiveHandOver(path); });
        QObject::connect(m_app.m_pSingleInstance.get(), &CSingleInstance::activationRequested,
                         [this] { BringForward(); });
        if (!m_app.m_pSingleInstance->Listen()) {
            qWarning("the single-instance socket %s cannot be opened", qPrintable(name));
        }
        return false;
    }
    // Another instance holds the lock. While it runs this one never works on the same data, even
    // when it does not answer (busy, hung, or its socket out of reach): it says why and ends.
    const QString probe = GetRegisteredMessageString(1).ToQString();
    const bool heldByRunningProcess = m_app.m_pSingleInstance->HeldByRunningProcess();
    const qint64 holder = m_app.m_pSingleInstance->LockHolderPid();
    m_app.m_pSingleInstance.reset();
    bool answered = CSingleInstance::AskIsRunning(name, probe);
    // A first instance that is just starting may not listen yet: ask a few more times.
    for (int attempt = 0; !answered && heldByRunningProcess && attempt < 8; ++attempt) {
        QThread::msleep(200);
        answered = CSingleInstance::AskIsRunning(name, probe);
    }
    if (!answered) {
        if (!heldByRunningProcess) {
            // The lock file itself could not be made: nothing says another copy runs.
            qWarning("the single-instance lock cannot be taken; starting without it");
            return false;
        }
        CString text;
        text.Format(LoadText(kNotAnsweringStringId), static_cast<int>(holder));
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONWARNING);
        return true;
    }
    m_app.ParseStartupFile();
    const CString path = m_app.m_bStartupFilePending ? m_app.m_strStartupFile : CString();
    if (path.GetLength() >= HANDOVER_PATH_UNITS) {
        qDebug("InitInstance: the path is too long to hand over; the running instance is only brought forward.");
    }
    switch (CSingleInstance::SendRecord(name, HANDOVER_TAG, MakeHandOverRecord(path))) {
    case CSingleInstance::HandOverResult::NoAnswer:
        qDebug("InitInstance::SendMessageTimeout [ERROR_TIMEOUT].");
        break;
    case CSingleInstance::HandOverResult::Refused:
        qDebug("InitInstance::SendMessageTimeout [dwResult was FALSE].");
        break;
    default:
        break;
    }
    return true;
}

bool CHalvornShell::ReceiveHandOver(const CString& path)
{
    // While a dialog of this instance is open the file is refused; opening it would pull the main
    // window away from the dialog.
    if (QApplication::activeModalWidget() != nullptr || !m_pMainWindow) {
        return false;
    }
    BringForward();
    if (auto* window = qobject_cast<CHalvornDlg*>(m_pMainWindow.data()); window && !path.IsEmpty()) {
        // Opening may ask the user something: the sender has its answer first, and waits for no one.
        QPointer<CHalvornDlg> target(window);
        QTimer::singleShot(0, window, [target, path] {
            if (target) {
                target->OnCopyData(path);
            }
        });
        return true;
    }
    if (!path.IsEmpty()) {
        m_app.m_strStartupFile = path;
        m_app.m_bStartupFilePending = true;
    }
    return true;
}

void CHalvornShell::BringForward()
{
    if (!m_pMainWindow) {
        return;
    }
    if (m_pMainWindow->isMinimized()) {
        m_pMainWindow->showNormal();
    }
    m_pMainWindow->raise();
    m_pMainWindow->activateWindow();
}

bool CHalvornShell::OpenToolsLibrary()
{
    try {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        m_app.m_pToolsLibrary = ToolsLib::CreateToolsLibrary();
        if (!m_app.m_pToolsLibrary) {
            throw _com_error(E_FAIL);
        }
        m_app.m_strToolsLibraryLogFile = GetToolsLibraryLogFolder() + now.Format(u"/%Y-%m-%d.log");
        ToolsLib::IToolsLibrary& library = ToolsInstance(m_app.m_pToolsLibrary);
        ThrowIfFailed(library.SetLogFile(m_app.m_strToolsLibraryLogFile));
        const CString data = GetAppDataFolder();
        // A damaged database is left as it is: the program runs, so that a backup can be restored, and
        // the library refuses to save over the file until it is repaired.
        const auto warnDamaged = [this](UINT id) {
            CString text;
            text.Format(LoadText(id), ToolsLibraryFailureText(m_app.m_pToolsLibrary).GetString());
            AfxMessageBox(text.ToQString(), MB_ICONWARNING);
        };
        const bool publishersRead = SUCCEEDED(library.OpenPublisherDatabase(data + u"HLVN_PublisherDatabase.XML"));
        if (!publishersRead) {
            warnDamaged(47126);
        } else if (const auto* tools = dynamic_cast<const ToolsLib::CToolsLibrary*>(&library);
                   tools && !tools->GetPublisherDatabaseReadOnlyText().IsEmpty()) {
            AfxMessageBox(tools->GetPublisherDatabaseReadOnlyText().ToQString(), MB_ICONWARNING);
        }
        if (FAILED(library.OpenCongregationDatabase(data + u"HLVN_CongregationDatabase.XML"))) {
            warnDamaged(47124);
        }
        ToolsOpenDutyHistory(m_app.m_pToolsLibrary, data + u"DutyAssignHistory.XML");
        if (publishersRead) {
            ToolsRefreshPublishers(m_app.m_pToolsLibrary);
        }
        ToolsUpgradeDutyHistory(m_app.m_pToolsLibrary);
        if (publishersRead) {
            // What older releases kept in the profile moves into an older publisher database.
            m_app.UpgradePublisherDatabase();
            m_app.PushCustomAssignments();
            m_app.PushRoleNames();
        }
        FindInstalledBrowsers();
        CBaseEditor::SetInstalledBrowsersSource([] {
            std::vector<BrowserMenuEntry> entries;
            for (const InstalledBrowser& browser : GetInstalledBrowsers())
                entries.push_back({static_cast<UINT>(browser.m_nCommandId), browser.m_strName, browser.m_strVersion});
            return entries;
        });
        m_app.LoadSpecialEventsDatabase();
        // Every XML file written from here on says "1" and "0" for its booleans.
        UseProgramXmlBooleans();
        RegisterCongregationReport();
        // The congregation manager and its report name talks by the titles file's themes.
        SetCongregationReportTalkLoader(LoadPublicTalkThemes);
        SetSpeakerTalkTitlesLoader(LoadPublicTalkThemes);
        // The captions the database report templates read, in the program's language.
        WriteLabelsInfoXml(IsLabelsFileLanguage(m_app.m_nProgramLanguage));
        m_app.LoadActiveGroupLanguage();
        // The talk files of the talk language in use.
        const CString talkLanguage = GetPublicTalkTitlesLanguage();
        ThrowIfFailed(library.OpenPublicTalkFiles(GetPublicTalkTitlesPath(), GetPublicTalksInfoPath(),
                                                  data + u"AssignHistory.XML", talkLanguage));
    } catch (const _com_error& error) {
        // The code's text, and what the library found wrong (which file, why) when it says.
        QString text = error.ErrorMessage().ToQString();
        if (const auto* library = dynamic_cast<const ToolsLib::CToolsLibrary*>(m_app.m_pToolsLibrary.get())) {
            if (!library->GetLastErrorText().IsEmpty()) {
                text += QStringLiteral("\n\n") + library->GetLastErrorText().ToQString();
            }
        }
        AfxMessageBox(text, MB_ICONERROR);
        return false;
    }
    return true;
}

void CHalvornShell::RemoveSplash()
{
    if (m_app.m_pSplash) {
        m_nSplashShownMs = m_splashTimer.elapsed();
        m_app.m_pSplash->close();
        delete m_app.m_pSplash;
        m_app.m_pSplash = nullptr;
    }
}

CHalvornShell::Outcome CHalvornShell::Start()
{
    m_outcome = Outcome::Failed;
    InstallShellUi();
    // The midweek editor's Weekend Meeting command, the editors' Calendar Options.
    InstallFeatureWindows();

    // Single instance: a second start hands its file to the first and ends.
    if (HandOverToRunningInstance()) {
        m_outcome = Outcome::HandedOver;
        return m_outcome;
    }

    // The splash comes from the program's own resources, before any language is chosen.
    m_app.m_pSplash = new CSplashDlg;
    m_splashTimer.start();
    m_app.m_pSplash->ShowSplash();

    // The script editor's component is linked into the program: there is no library to load.
    m_app.ApplyLanguageCommandLine();
    m_app.ParseStartupFile();
    m_app.InitLanguageTables();
    m_app.m_strHelpFilePath = GetOfflineHelpFolder();
    // From here on the profile lives under the program's own key; without it nothing is kept.
    m_app.OpenProgramProfile();
    // A restore that was killed half-way is finished or undone before anything reads the settings
    // or the files it replaced.
    switch (CRestoreUndo::RecoverInterruptedRestore(GetAppDataFolder().ToQString())) {
    case CRestoreUndo::Recovery::RolledBack:
        qInfo("an interrupted restore of the settings was rolled back");
        break;
    case CRestoreUndo::Recovery::Finished:
        qInfo("an interrupted restore of the settings was finished");
        break;
    case CRestoreUndo::Recovery::Nothing:
        break;
    }

    int language = m_app.GetProfileInt(u"Options", u"Language", -999);
    if (language == -999) {
        language = GetMachineProfileInt(u"Options", u"Language", 0);
    }
    m_app.LoadLanguageResources(language);
    // A damaged settings file was kept aside (or left alone) and the settings start empty: said once,
    // in the user's language, with where the old settings are.
    if (const CString warning = GetProfileOpenWarning(); !warning.IsEmpty()) {
        AfxMessageBox(warning.ToQString(), MB_ICONWARNING);
    }
    // Work a close request of the last run kept aside (a logout with a document changed): the
    // user learns where it is, once.
    if (const CString kept = TakeKeptWorkNotice(); !kept.IsEmpty()) {
        AfxMessageBox(kept.ToQString(), MB_ICONINFORMATION);
    }

    // Offline help wanted but missing (only offered when there is a help site to fetch it from).
    if (GetDownloadHelpDocumentation() != 0 && !IsOfflineHelpInstalled() && !GetOfflineHelpArchiveAddress().IsEmpty()) {
        if (AfxMessageBox(LoadText(4113).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            InstallOfflineHelp(nullptr);
        } else {
            AfxMessageBox(LoadText(4114).ToQString(), MB_ICONINFORMATION);
            SetDownloadHelpDocumentation(0);
        }
    }

    const int programLanguage = m_app.m_nProgramLanguage;
    if (IsLabelsFileLanguage(programLanguage) || programLanguage == 4 || programLanguage == 28) {
        m_app.LoadLanguageLabels(m_app.m_mapProgramLabels, programLanguage, false);
    }

    if (!CreateDataFolders()) {
        return m_outcome;
    }
    try {
        if (!InstallDefaultFiles() || !CleanUpLogsAndObsoleteFiles()) {
            return m_outcome;
        }
    } catch (CFileException& error) {
        CString content;
        content.Format(LoadText(kClosingDownStringId), CString(error.ErrorText().left(260)));
        ShowTaskDialogMessage(kInstallingFilesStringId, content, TD_INFORMATION_ICON);
        return m_outcome;
    }

    // The sibling visits program, when its installer registered it.
    CSettingsStore machine(TRUE, TRUE);
    if (machine.Open(u"Software\\Brindlewick\\Quenbury")) {
        machine.Read(u"AppPath", m_app.m_strQuenburyAppPath);
    }

    if (!OpenToolsLibrary()) {
        return m_outcome;
    }

    // The splash stays its minimum time over the work; the wait keeps it painted.
    if (m_app.m_pSplash) {
        const qint64 remaining = m_options.splashMinimumMs - m_splashTimer.elapsed();
        if (remaining > 0) {
            QEventLoop wait;
            QTimer::singleShot(static_cast<int>(remaining), &wait, &QEventLoop::quit);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        }
        RemoveSplash();
    }

    // The look is decided before the main window exists: every window takes it at construction.
    DarkModeTools::IsDarkModeCallback = DarkModeTools::MakeProfileDarkModeCallback();
    DarkModeTools::InitialiseDarkMode();
    if (m_options.createMainWindow) {
        m_pMainWindow = m_options.createMainWindow();
    } else {
        auto* window = new CHalvornDlg;
        m_pMainWindow = window;
        window->setProperty("halvornMainWindow", true);
        window->Create(nullptr);
    }
    m_pMainWindow->setProperty("halvornMainWindow", true);
    m_pMainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    InstallCloseRequestHandler(m_pMainWindow);
    m_pMainWindow->show();
    m_outcome = Outcome::Running;
    return m_outcome;
}

void CHalvornShell::Run()
{
    if (m_outcome != Outcome::Running || !m_pMainWindow) {
        return;
    }
    QEventLoop loop;
    // The main window's closing ends its loop, as the end of a modal window would.
    class CloseWatcher : public QObject
    {
    public:
        explicit CloseWatcher(QEventLoop& loop) : m_loop(loop) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && static_cast<QWidget*>(watched)->isHidden()) {
                m_loop.quit();
            }
            return false;
        }

    private:
        QEventLoop& m_loop;
    } watcher(loop);
    m_pMainWindow->installEventFilter(&watcher);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    if (m_pMainWindow->isVisible()) {
        loop.exec();
    }
    m_pMainWindow->removeEventFilter(&watcher);
}

bool CHalvornShell::InitInstance()
{
    if (Start() == Outcome::Running) {
        Run();
    }
    return false;
}

int CHalvornShell::ExitInstance()
{
    if (m_app.m_pToolsLibrary) {
        const HRESULT hr = m_app.m_pToolsLibrary->ShutDown();
        if (FAILED(hr)) {
            qWarning("the tools library did not shut down cleanly (0x%08X)", static_cast<unsigned>(hr));
        }
        m_app.m_pToolsLibrary.reset();
    }
    RemoveSplash();
    delete m_pMainWindow.data();
    m_app.m_pSingleInstance.reset();
    return m_outcome == Outcome::Failed ? 1 : 0;
}
