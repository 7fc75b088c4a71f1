// The midweek editor's workbook data commands: F6 and Shift+F6 fill weeks from the downloaded
// workbook data, the export after F7 and Ctrl+F7 writes the schedule's material back into the data
// file and mails it to the maker, and the optional download count after an update.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/WorkbookDataUpdate.h"

#include "midweek/editor/core/WorkbookData.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/EmailSettings.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "services/ProductSettings.h"
#include "services/SettingsRecords.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "ui/CancellableWork.h"
#include "ui/HttpDownloadDlg.h"
#include "ui/LogDlg.h"
#include "ui/MessageBoxes.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/TaskDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tinyxml2.h>

#include <atomic>
#include <mutex>
#include <new>

namespace {

constexpr UINT ID_MWE_DOWNLOAD_SCHEDULE_INFORMATION = 32832;
constexpr UINT ID_MWE_UPDATE_FROM_ENGLISH = 7169;
constexpr UINT ID_MWE_SUBMIT_DOWNLOAD_STATS = 35387;
constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_SUPPORT_FOOTER = 751;

const char16_t* const kMailSent = u"Mail with attachments sent!";

// Both are empty unless set from outside. When set, the first answers in place of the task dialog,
// and the second receives the address in place of the real request.
std::function<int()> g_updateSoftwarePrompt;
std::function<void(const CString&)> g_statsSender;

// An empty result means no update server is set; both callers test for that before going on.
CString UpdateServerAddress() { return WorkbookDataUpdateAddress(GetProductSetting(ProductSetting::UpdateServer)); }

// The address is passed twice because the text has two places for it. Without a support address
// the footer stays empty.
CString SupportFooter()
{
    const CString support = GetSupportEmailAddress();
    CString footer;
    if (!support.IsEmpty())
        footer.Format(LoadText(IDS_SUPPORT_FOOTER), static_cast<LPCTSTR>(support), static_cast<LPCTSTR>(support));
    return footer;
}

// "data" becomes "data/", while "data/" and "data\" stay as they are. An empty folder stays empty,
// since a lone "/" would point to the root.
CString WithSeparator(CString folder)
{
    if (!folder.IsEmpty() && folder.Right(1) != u"/" && folder.Right(1) != u"\\")
        folder += u"/";
    return folder;
}

void ShowErrorViewer(QWidget* parent, const CString& text)
{
    CLogDlg log(parent);
    log.m_strText = text;
    log.DoModal();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The download

void SetUpdateSoftwarePrompt(std::function<int()> prompt) { g_updateSoftwarePrompt = std::move(prompt); }

// Returns the ID of the selected radio button, not of the button that closed the box. Updating now
// is preselected.
int AskToUpdateSoftware()
{
    if (g_updateSoftwarePrompt)
        return g_updateSoftwarePrompt();
    CTaskDialog dialog(LoadText(4127), LoadText(4125), LoadText(IDS_APP_TITLE), TDCBF_OK_BUTTON,
                       TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS, LoadText(4126));
    dialog.SetFooterIcon(TD_INFORMATION_ICON);
    dialog.AddRadioButton(ID_UPDATE_SOFTWARE_NOW, LoadText(4130));
    dialog.AddRadioButton(ID_UPDATE_SOFTWARE_LATER, LoadText(4131));
    dialog.SetDefaultRadioButton(ID_UPDATE_SOFTWARE_NOW);
    dialog.SetDialogWidth(GetTaskDialogWidth());
    dialog.DoModal(nullptr);
    return dialog.GetSelectedRadioButtonID();
}

// Fetches the archive and unpacks it into the data folder. True means both steps worked; on false
// the reason has already been shown, unless the user cancelled the download.
bool DownloadWorkbookDataUpdate(QWidget* owner)
{
    // Without an owner, an open modal dialog is preferred to the active window, so that the
    // download box appears above it.
    if (owner == nullptr)
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    const CString address = UpdateServerAddress();
    if (address.IsEmpty()) {
        AfxMessageBox(NoUpdateServerText().ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const CString dataFolder = GetAppDataFolder();
    const CString archive = WorkbookDataUpdateArchivePath(dataFolder);
    // The archive's folder may not exist yet, and the download needs somewhere to write.
    QDir().mkpath(QFileInfo(archive.ToQString()).absolutePath());

    // Off the window's thread with a Cancel: a slow server must not hold the editor.
    CHTTPDownloadDlg download(address.ToQString(), archive.ToQString(), owner);
    download.setWindowTitle(LoadText(IDS_APP_TITLE).ToQString());
    download.SetLimits(kWorkbookDataDownload);
    // The download box keeps quiet about errors because they are shown just below, where a cancel
    // can be told apart from a failure.
    download.SetShowErrors(false);
    if (download.exec() != QDialog::Accepted) {
        if (!download.WasCancelled())
            ShowLogText(owner, CString(download.GetError()));
        return false;
    }

    const WorkbookArchiveResult result = ExtractWorkbookDataArchive(archive.ToQString(), dataFolder.ToQString());
    if (!result.opened) {
        ShowLogText(owner, CString(result.error));
        // A file that does not open as an archive is deleted, so it is not left lying in the data
        // folder's download place. If the delete fails too, that gets its own text.
        QFile file(archive.ToQString());
        if (file.exists() && !file.remove())
            ShowLogText(owner, CString(QStringLiteral("%1: %2").arg(archive.ToQString(), file.errorString())));
        return false;
    }
    if (!result.extracted) {
        // Nothing was replaced; the old data must not be taken for the new.
        ShowLogText(owner, CString(result.error));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The editor's commands

void CChristianLifeMinistryEditorDlg::SetWorkbookStatsSender(std::function<void(const CString&)> sender)
{
    g_statsSender = std::move(sender);
}

void CChristianLifeMinistryEditorDlg::AddWorkbookCommands(CMessageMap& map)
{
    // Finds the path that F6 reads and the export writes, so it runs before either command can be
    // used. Without an application object the path stays as it was.
    if (AfxGetHalvornApp())
        GetWorkbookDataFiles(m_strWorkbookDataFile);
    map.OnCommand(ID_MWE_DOWNLOAD_SCHEDULE_INFORMATION, [this] { OnDownloadScheduleInformation(); });
    map.OnCommand(ID_MWE_UPDATE_FROM_ENGLISH, [this] { OnUpdateFromEnglishWorkbookData(); });
    map.OnCommand(ID_MWE_SUBMIT_DOWNLOAD_STATS, [this] { OnSubmitWorkbookDownloadStats(); });
    // Only the first command is greyed in reference mode. The English one has no update handler
    // here and is stopped by the same test at the top of UpdateFromWorkbookData.
    map.OnUpdateCommandUI(ID_MWE_DOWNLOAD_SCHEDULE_INFORMATION, [this](CCmdUI* ui) { ui->Enable(!m_bReferenceMode); });
}

void CChristianLifeMinistryEditorDlg::OnDownloadScheduleInformation() { UpdateFromWorkbookData(m_strWorkbookDataFile); }

void CChristianLifeMinistryEditorDlg::OnUpdateFromEnglishWorkbookData()
{
    // The name is appended as it is, so this relies on GetAppDataFolder ending in a separator.
    UpdateFromWorkbookData(GetAppDataFolder() + u"MWBData_ENG.XML");
}

// Checks first, then asks, downloads, reads and applies. Until ApplyWorkbookData runs, the only
// change to the schedule is the form's own edits being saved, so each earlier return leaves the
// weeks' material alone.
void CChristianLifeMinistryEditorDlg::UpdateFromWorkbookData(const CString& path)
{
    if (m_bReferenceMode)
        return;
    // Said before any question: without a server nothing would be updated whatever the answers.
    if (UpdateServerAddress().IsEmpty()) {
        AfxMessageBox(NoUpdateServerText().ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Edits still in the form belong to the week before its material is replaced.
    if (m_modified.IsAnyModified()) {
        UpdateData(TRUE);
        SaveWeekFromControls();
    }
    int first = 0;
    int last = 0;
    // Turns the answer and the current week into the range first to last. False means there is
    // nothing to update, and the command ends without a message.
    if (!WorkbookWeekRangeOf(AskWhichWeeksToUpdate(), m_schedule.m_nCurrentWeek, m_schedule.GetWeekCount(), first, last))
        return;
    if (m_schedule.GetCurrentWeek() == nullptr)
        return;
    // Must come before the file is read: unpacking replaces the data files, and reading earlier
    // would apply the old material. This general message also follows a cancelled download.
    if (!DownloadWorkbookDataUpdate(this)) {
        AfxMessageBox(LoadText(4070).ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(path, document)) {
        AfxMessageBox(LoadText(4069).ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("MeetingWorkBook");
    if (root == nullptr) {
        AfxMessageBox(LoadText(1701).ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Data of the same or an older version is read on; only a newer one stops here, before any
    // week is touched. Choosing to update now closes the editor with a result code its caller can
    // recognise.
    if (ReadWorkbookDataVersion(*root) > kWorkbookDataVersion) {
        if (AskToUpdateSoftware() == ID_UPDATE_SOFTWARE_NOW)
            EndDialog(IDR_EDITOR_UPDATE_SOFTWARE);
        return;
    }

    // Null weeks keep their place here, unlike in GetTransferWeeks, because first and last are
    // schedule indices and must match positions in this list.
    std::vector<CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
        weeks.push_back(m_schedule.GetWeek(n));
    const WorkbookApplyResult result = ApplyWorkbookData(document, weeks, first, last);
    // The form and preview are refreshed before the result is looked at, as weeks ahead of a
    // failing one may already have been filled.
    LoadWeekToControls();
    SetModified(true);
    if (m_pPreviewPane)
        m_pPreviewPane->UpdatePreviewEx(false);
    // A negative index means no week failed. Otherwise the message names the problem, and neither
    // the success text nor the download count follows.
    if (result.failedIndex >= 0) {
        AfxMessageBox(result.message.ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(LoadText(930).ToQString(), MB_OK | MB_ICONINFORMATION);
    SubmitWorkbookDownloadStats();
}

// ---------------------------------------------------------------------------------------------------
// Export and submission

void CChristianLifeMinistryEditorDlg::ExportScheduleToWorkbookXml()
{
    // The data file is loaded, changed in memory and saved only after each week was written, so
    // any earlier return leaves the file on disk as it was.
    const CString path = m_strWorkbookDataFile;
    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(path, document))
        return;
    tinyxml2::XMLElement* root = document.FirstChildElement("MeetingWorkBook");
    if (root == nullptr) {
        CString message;
        message.Format(LoadText(1275), static_cast<LPCTSTR>(path), u"MeetingWorkBook node missing", -999);
        AfxMessageBox(message.ToQString(), MB_OK);
        return;
    }
    // Stamps the same constant that UpdateFromWorkbookData compares against, so this program
    // accepts its own export.
    root->SetAttribute("Version", kWorkbookDataVersion);
    // Old weeks are cleared out before the schedule's weeks go in. The other way round, a past
    // week just written could be removed again.
    RemoveOldWorkbookWeeks(document, GetClock().Now());
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n) {
        const CChristianLifeMinistryEntry* week = m_schedule.GetWeek(n);
        if (week == nullptr)
            continue;
        try {
            week->WriteWorkbookXml(document);
        } catch (const std::bad_alloc&) {
            // Half a schedule must not replace the file nor go to the maker.
            CString message;
            message.Format(LoadText(933), u"Out of memory.");
            AfxMessageBox(message.ToQString(), MB_OK | MB_ICONEXCLAMATION);
            return;
        } catch (const CMemoryException& error) {
            // The second exception type carries its own text, of which at most 260 characters are
            // shown.
            CString message;
            message.Format(LoadText(933), static_cast<LPCTSTR>(CString(error.ErrorText().left(260))));
            AfxMessageBox(message.ToQString(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    if (!SaveXmlDocument(path, document))
        return;

    // With automatic sending on, the mail routine takes over and reports for itself. Otherwise the
    // user is told where the file was saved.
    CMWBSettings monthly;
    monthly.Load();
    if (monthly.m_bAutoSend) {
        SendWorkbookDataByMail();
        return;
    }
    CString content;
    content.Format(LoadText(758), static_cast<LPCTSTR>(path));
    ShowTaskDialogMessage(757, content, TD_INFORMATION_ICON);
}

// Picks the route by the mail settings: a Google connection goes to SendWorkbookDataByGmail, which
// checks m_bAutoSend itself, and anything else is sent by SMTP from here. The SMTP route zips the
// data file, sends it on a worker and then reports one of three outcomes.
void CChristianLifeMinistryEditorDlg::SendWorkbookDataByMail()
{
    CEmailSettings email;
    email.Load();
    CMWBSettings monthly;
    monthly.Load();
    if (email.m_bConnectToGoogle) {
        SendWorkbookDataByGmail();
        return;
    }
    if (!monthly.m_bAutoSend)
        return;
    const CString dataFile = m_strWorkbookDataFile;
    const CString fileName(QFileInfo(dataFile.ToQString()).fileName());
    CPersistentWaitCursor wait;

    // Only the first obstacle is reported: no support address, then a missing folder, then a
    // failed archive. The archive is not attempted until the first two are ruled out, and nothing
    // is sent while errors holds text.
    CString errors;
    const CString support = GetSupportEmailAddress();
    const CString folder = monthly.m_strPath;
    CString archive;
    if (support.IsEmpty())
        errors = u"No support address is set for this copy of Halvorn, so the workbook data cannot be mailed.\r\n";
    else if (folder.IsEmpty() || !QFileInfo(folder.ToQString()).isDir())
        errors.Format(u"The workbook data archive cannot be saved: the folder \"%s\" does not exist.\r\n",
                      static_cast<LPCTSTR>(folder));
    if (errors.IsEmpty()) {
        archive = WithSeparator(folder) + WorkbookSubmissionArchiveName(fileName, SubmissionFirstWeek(), SubmissionLastWeek());
        CString error;
        if (!WriteWorkbookSubmissionArchive(dataFile, archive, error))
            errors = error + u"\r\n";
    }
    if (!errors.IsEmpty()) {
        ShowErrorViewer(this, errors);
        return;
    }

    MailMessage message;
    message.from = {email.m_strName, email.m_strEmailAddress};
    message.replyTo = message.from;
    message.to.push_back({CString(u"KVDX Support"), support});
    // The sender gets a copy, and replies come back to the same address.
    message.cc.push_back(message.from);
    message.subject = WorkbookSubmissionSubject(fileName, SubmissionFirstWeek(), true);
    message.body = WorkbookSubmissionBody();
    message.attachments.push_back(archive);
    const SmtpAccount account = SmtpAccountFrom(email);

    // The progress lines for the mail log; written by the sending thread.
    std::mutex logLock;
    CString progressLog;
    {
        // Written before the worker starts, so it needs no lock.
        CString line;
        line.Format(u"ProgressInfo: %s, %s:%d\r\n", u"SmtpConnect", static_cast<LPCTSTR>(account.host), account.port);
        progressLog += line;
    }
    CString error;
    bool sent = false;
    // The work uses message, error, sent and progressLog by reference. It therefore relies on
    // RunCancellableWork not returning until the sending is over, and only then may they be read
    // below without the lock.
    RunCancellableWork(this, LoadText(IDS_APP_TITLE).ToQString(),
                       QStringLiteral("Sending the workbook data to %1\u2026").arg(support.ToQString()),
                       [&](const std::atomic<bool>& cancel) {
                           sent = SendSmtpMail(account, message, error, &cancel, [&](int percent) {
                               CString line;
                               line.Format(u"PercentDone: %d percent\r\n", percent);
                               const std::lock_guard<std::mutex> guard(logLock);
                               progressLog += line;
                           });
                       });
    // sent and error are read together: not sent shows the error, sent with an error text shows
    // that text, and sent with an empty error gives the success message.
    if (!sent) {
        ShowErrorViewer(this, error + u"\r\n");
        return;
    }
    // The log is optional and appears only after a successful send, so the error icon is turned
    // off. It reads as the connect line, then lines such as "PercentDone: 50 percent", then the
    // closing line with kMailSent.
    if (m_bShowMailLog) {
        CLogDlg log(this);
        log.m_bErrorIcon = false;
        log.m_strText = progressLog + u"ProgressInfo: SmtpDone, " + CString(kMailSent) + u"\r\n";
        log.DoModal();
    }
    // Sent, but the connection did not close cleanly: that line instead of the success message.
    if (!error.IsEmpty()) {
        ShowErrorViewer(this, error + u"\r\n");
        return;
    }
    AfxMessageBox(CString(kMailSent).ToQString(), MB_OK | MB_ICONINFORMATION);
}

// Loads the settings afresh and tests both switches itself, so it does nothing unless automatic
// sending and the Google connection are both on, whoever calls it. The sending is left to the
// separate tools program.
void CChristianLifeMinistryEditorDlg::SendWorkbookDataByGmail()
{
    CMWBSettings monthly;
    monthly.Load();
    if (!monthly.m_bAutoSend)
        return;
    CPersistentWaitCursor wait;
    CEmailSettings email;
    email.Load();
    if (!email.m_bConnectToGoogle)
        return;
    const CString dataFile = m_strWorkbookDataFile;
    const CString fileName(QFileInfo(dataFile.ToQString()).fileName());
    const CString archive =
        WithSeparator(monthly.m_strPath) + WorkbookSubmissionArchiveName(fileName, SubmissionFirstWeek(), SubmissionLastWeek());
    CString error;
    // With no folder set, the test stops before the writer is called and error stays empty; that
    // is how the text about the missing folder comes to be used.
    if (monthly.m_strPath.IsEmpty() || !WriteWorkbookSubmissionArchive(dataFile, archive, error)) {
        if (error.IsEmpty())
            error = u"No folder is set for the workbook data archive.";
        ShowLogText(this, error);
        return;
    }
    CString sender;
    // Gives the form "Name <address>".
    sender.Format(u"%s <%s>", static_cast<LPCTSTR>(email.m_strName), static_cast<LPCTSTR>(email.m_strEmailAddress));
    const CString logFile = GetToolsLogFile();
    const QStringList arguments = WorkbookGmailArguments(
        logFile, sender, WorkbookSubmissionSubject(fileName, SubmissionFirstWeek(), false), WorkbookSubmissionBody(), archive);
    // Both tests are needed: exitCode starts at 0, so a program that could not be run might
    // otherwise pass for a success. The success text is the only message shown here; the log file
    // is handed to the program and to the call that waits for it.
    DWORD exitCode = 0;
    if (RunProcessAndWait(GetToolsProgramPath(), arguments, exitCode, this, true, logFile) && exitCode == 0)
        AfxMessageBox(CString(kMailSent).ToQString(), MB_OK | MB_ICONINFORMATION);
}

// Names the first week in the archive and the subject by its Monday, so a Thursday the 8th gives
// the 5th. Without a first week the schedule's own start date is used.
COleDateTime CChristianLifeMinistryEditorDlg::SubmissionFirstWeek() const
{
    const CChristianLifeMinistryEntry* week = m_schedule.GetWeek(0);
    return week ? GetMondayOfWeek(week->WeekDate) : m_schedule.m_dateFirstWeek;
}

COleDateTime CChristianLifeMinistryEditorDlg::SubmissionLastWeek() const
{
    // An empty schedule asks for index -1, so this relies on GetWeek answering that with null; the
    // schedule's stored last date is then used.
    const CChristianLifeMinistryEntry* week = m_schedule.GetWeek(m_schedule.GetWeekCount() - 1);
    return week ? GetMondayOfWeek(week->WeekDate) : m_schedule.m_dateLastWeek;
}

// ---------------------------------------------------------------------------------------------------
// The download count

void CChristianLifeMinistryEditorDlg::SubmitWorkbookDownloadStats()
{
    // Passes through four gates in order: an application object, an address to send to, the user's
    // consent, and then the sending itself.
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr)
        return;
    // Nobody is asked to allow what cannot be sent.
    const CString address = WorkbookDownloadStatsAddress(GetProductSetting(ProductSetting::StatisticsServer),
                                                         app->m_nGroupLanguage, app->m_nProgramLanguage,
                                                         GetForeignGroupLanguage() != 35114);
    if (address.IsEmpty())
        return;
    // Standing consent sends without asking. Without it, the user is asked each time unless the
    // prompt was switched off, and in that case nothing is sent.
    if (GetSubmitWorkbookDownloadStats() == 0) {
        if (app->GetProfileInt(u"Options", u"MWB_ShowPromptToSubmitWorkbookDownloadStats", 1) == 0)
            return;
        if (AskToSubmitWorkbookDownloadStats() != IDYES)
            return;
    }
    if (g_statsSender) {
        g_statsSender(address);
        return;
    }
    // Off the window's thread: a server that stalls never holds the editor.
    StartWorkbookDownloadStatsRequest(address);
}

// Anything but Yes, closing the box included, counts as No.
int CChristianLifeMinistryEditorDlg::AskToSubmitWorkbookDownloadStats()
{
    CTaskDialog dialog(LoadText(1835), LoadText(1837), LoadText(IDS_APP_TITLE), TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
                       TDF_ENABLE_HYPERLINKS, SupportFooter());
    dialog.SetMainIcon(IDI_QUESTION);
    dialog.SetExpansionArea(LoadText(1836), LoadText(1838), LoadText(1839));
    dialog.SetVerificationCheckboxText(LoadText(1840));
    dialog.SetFooterIcon(TD_INFORMATION_ICON);
    dialog.SetDialogWidth(GetTaskDialogWidth());
    const INT_PTR answer = dialog.DoModal(this);
    const int result = answer == IDYES ? IDYES : IDNO;
    // Ticking the box makes the answer permanent: the prompt is switched off and the answer
    // stored. Yes then sends after later updates without asking, and No sends nothing more.
    // Without the tick, the answer holds for this update only.
    if (dialog.GetVerificationCheckboxState()) {
        if (CHalvornApp* app = AfxGetHalvornApp()) {
            app->WriteProfileInt(u"Options", u"MWB_ShowPromptToSubmitWorkbookDownloadStats", 0);
            SetSubmitWorkbookDownloadStats(result == IDYES ? 1 : 0);
        }
        UpdateMenuCheckStates(false);
    }
    return result;
}

// Flips the standing consent and refreshes the menu tick. The prompt setting is left alone, so
// after switching off here the next update still asks if the prompt is on.
void CChristianLifeMinistryEditorDlg::OnSubmitWorkbookDownloadStats()
{
    SetSubmitWorkbookDownloadStats(GetSubmitWorkbookDownloadStats() ? 0 : 1);
    UpdateMenuCheckStates(false);
}
