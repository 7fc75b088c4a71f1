// The main window's update check: the version file, the answers and, where the server's setup can
// run, its download.
#include "app/HalvornDlg.h"

#include "app/core/MainWindowRules.h"
#include "app/CheckForUpdateDlg.h"
#include "app/SettingsUpdatePage.h"
#include "app/core/UpdateRules.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/kit/HttpDownload.h"
#include "platform/os/WindowMessages.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/ProductSettings.h"
#include "services/ProgramVersion.h"
#include "ui/HttpDownloadDlg.h"
#include "ui/MessageBoxes.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/TaskDialog.h"

#include <QFile>
#include <QTimer>

namespace {

// While this is set, CheckForUpdate calls it in place of CCheckForUpdateDlg: it gets the parent
// and the prompt, returns the answer and hands back the setup path through its last argument.
std::function<INT_PTR(QWidget*, const CString&, CString&)> g_updateRunner;
// Doubles as the result of DoModal when the user picks the reinstall link. The link's caption is
// loaded by its own literal 6579, so changing one leaves the other as it was.
constexpr UINT kCommandLinkReinstall = 6579;

// The update server's setup program is a Windows installer: elsewhere the check says where the new
// version is published and leaves the installing to the user.
#ifdef Q_OS_WIN
constexpr bool kRunsServerSetup = true;
#else
constexpr bool kRunsServerSetup = false;
#endif

// An empty result means no update server is set, and the callers then skip the check. The
// emptiness test comes first because a bare "/" would pass for a server. "host/files" becomes
// "host/files/", while "host/files/" stays as it is.
CString UpdateServerBase()
{
    CString base = GetProductSetting(ProductSetting::UpdateServer);
    if (!base.IsEmpty() && base.Right(1) != u"/")
        base += u"/";
    return base;
}

}  // namespace

// An empty function brings the real dialog back. Where kRunsServerSetup is false the runner is not
// called at all.
void CHalvornDlg::SetUpdateDialogRunner(std::function<INT_PTR(QWidget*, const CString&, CString&)> runner)
{
    g_updateRunner = std::move(runner);
}

void CHalvornDlg::MapUpdateCommands()
{
    CMessageMap& map = m_messageMap;
    map.OnCommand(MainCmd::CheckForUpdate, [this] { OnCheckForUpdate(); });
    // The server is looked up at each update of the command instead of being captured once here.
    map.OnUpdateCommandUI(MainCmd::CheckForUpdate, [](CCmdUI* ui) { ui->Enable(!UpdateServerBase().IsEmpty()); });
}

void CHalvornDlg::ScheduleStartupUpdateCheck()
{
    // Once the window runs: the check may ask first whether to look.
    QTimer::singleShot(0, this, [this] {
        if (!UpdateServerBase().IsEmpty() && CSettingsUpdatePage::IsUpdateCheckDue()) {
            // Set before the message is posted, so that the handler can tell this check from one
            // the user asked for.
            m_bUpdateCheckStarted = true;
            PostMessage(this, WM_COMMAND, MainCmd::CheckForUpdate, 0);
        }
    });
}

void CHalvornDlg::OnCheckForUpdate()
{
    const CString base = UpdateServerBase();
    if (base.IsEmpty()) {
        // Cleared on this way out too, or the user's next check would count as the start-up one.
        m_bUpdateCheckStarted = false;
        return;
    }
    CString setupPath;
    BOOL reached = FALSE;
    BOOL downloaded = FALSE;
    {
        CPersistentWaitCursor wait;
        downloaded = CheckForUpdate(base, setupPath, &reached);
    }
    // Only now, because CheckForUpdate reads the flag to decide whether to stay quiet.
    m_bUpdateCheckStarted = false;
    if (!downloaded)
        return;
    // The download was checked against the published digest; the desktop opens the package.
    try {
        // If this throws CUserException the program stays open, as the closing steps below are
        // skipped.
        OpenWithShell(setupPath);
    } catch (const CUserException&) {
        return;
    }
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->m_bClosingForRestart = true;
    // Posted, so this handler returns before the window closes; the restart flag is already up by
    // then.
    PostMessage(this, WM_CLOSE);
}

void CHalvornDlg::ShowWhereToGetUpdate(const CString& latest, const CString& serverBase)
{
    // The product's web page names the downloads of every platform; the update server is the fallback.
    CString where = GetProductSetting(ProductSetting::WebPage);
    if (where.IsEmpty())
        where = serverBase;
    CString content;
    // The arguments are the version and then the address twice, an order every translation of this
    // text must keep.
    content.Format(LoadText(9873), latest.GetString(), where.GetString(), where.GetString());
    CTaskDialog dialog(content, LoadText(6573), LoadText(57344), TDCBF_OK_BUTTON, TDF_ENABLE_HYPERLINKS);
    dialog.SetMainIcon(TD_INFORMATION_ICON);
    dialog.SetDialogWidth(GetTaskDialogWidth());
    dialog.DoModal(this);
}

// TRUE only when the dialog was answered with IDOK; setupPath is left untouched otherwise.
BOOL CHalvornDlg::CheckForUpdate(const CString& serverBase, CString& setupPath, BOOL* serverReached)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CString address = MakeVersionFileAddress(serverBase, now);
    const CString tempFile = MakeTempFilePath(u"INI", u"INI");
    // Off the window's thread, bounded in time and size, with a Cancel: a server that answers
    // slowly must not hold the program.
    CHTTPDownloadDlg download(address.ToQString(), tempFile.ToQString(), this);
    download.setWindowTitle(LoadText(6573).ToQString());
    download.SetLimits(kVersionFileDownload);
    download.SetShowErrors(false);
    if (download.exec() != QDialog::Accepted) {
        // A cancel ends silently. Other failures are shown here, since the download dialog's own
        // errors are switched off.
        if (!download.WasCancelled())
            ShowLogText(this, CString(download.GetError()));
        return FALSE;
    }
    UpdateVersionInfo info;
    ReadUpdateVersionFile(tempFile, info);
    const CString programVersion = GetProgramVersionFull();
    const int order = CompareVersions(ParseVersion4(programVersion.ToQString()), ParseVersion4(info.latestEx));
    const CString latest(info.latest);
    BOOL result = FALSE;
    const auto runDialog = [&](const CString& prompt) {
        // The result stays FALSE here, so OnCheckForUpdate neither opens a file nor closes the
        // program.
        if (!kRunsServerSetup) {
            ShowWhereToGetUpdate(latest, serverBase);
            return;
        }
        CString path;
        INT_PTR answer = IDCANCEL;
        if (g_updateRunner) {
            answer = g_updateRunner(this, prompt, path);
        } else {
            CCheckForUpdateDlg dialog(this, serverBase, info.setupSha256);
            dialog.SetPrompt(prompt);
            answer = dialog.DoModal();
            path = dialog.GetTargetPath();
        }
        if (answer == IDOK) {
            setupPath = path;
            result = TRUE;
        }
    };
    if (order == 0) {
        // A start-up check that finds the version current speaks only in mode 1; a check by the
        // user always does.
        if (!(m_bUpdateCheckStarted && ReadCheckForUpdateMode() != 1)) {
            CString content;
            content.Format(LoadText(68), latest.GetString());
            CTaskDialog dialog(content, LoadText(6573), LoadText(57344), TDCBF_OK_BUTTON,
                               TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS);
            dialog.SetMainIcon(TD_INFORMATION_ICON);
            dialog.AddCommandControl(kCommandLinkReinstall, LoadText(6579));
            dialog.SetDialogWidth(GetTaskDialogWidth());
            if (dialog.DoModal(this) == kCommandLinkReinstall) {
                CString prompt;
                prompt.Format(LoadText(6578), latest.GetString());
                runDialog(prompt);
            }
        }
    } else if (order > 0) {
        AfxMessageBox(QStringLiteral("You are using a newer beta version."), MB_ICONINFORMATION);
    } else {
        const CHalvornApp* app = AfxGetHalvornApp();
        const QString code = GetLanguageCode(app ? app->m_nProgramLanguage : 0).ToQString();
        // A newer version not available in the program's language is only announced, with no
        // download offered.
        if (IsUpdateAvailableInLanguage(info, code)) {
            CString prompt;
            prompt.Format(LoadText(69), latest.GetString());
            runDialog(prompt);
        } else {
            CString text;
            text.Format(LoadText(165), latest.GetString());
            AfxMessageBox(text.ToQString(), MB_ICONINFORMATION);
        }
    }
    // Set whatever the user answered. The early return above leaves the caller's value alone, so
    // the caller initialises it.
    if (serverReached)
        *serverReached = TRUE;
    QFile::remove(tempFile.ToQString());
    return result;
}
