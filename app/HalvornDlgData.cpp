// The main window's data commands: the slip-template install and the congregations' import and
// export.
#include "app/HalvornDlg.h"

#include "app/core/MainWindowRules.h"
#include "app/core/SettingsArchive.h"
#include "databases/CongregationExportDlg.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/FileDialogs.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/UiTexts.h"

#include <QFile>
#include <QMenu>

namespace {

// Installs assignment slip templates from a zip archive and moves congregations in and out as XML
// through the tools library. MapDataCommands ties the menu commands to these methods, which each
// ask for a path first or after a choice of names, and stop quietly when the user cancels.
// Failures are shown from the archive reader's error text or the tools library's log file. The two
// hooks below replace the prompts when they are set.
std::function<int(QWidget*, bool, CString&)> g_xmlPrompt;
std::function<INT_PTR(QWidget*, std::vector<CString>&)> g_exportChooser;

}  // namespace

void CHalvornDlg::SetXmlPrompt(std::function<int(QWidget*, bool, CString&)> prompt) { g_xmlPrompt = std::move(prompt); }
void CHalvornDlg::SetCongregationExportChooser(std::function<INT_PTR(QWidget*, std::vector<CString>&)> chooser)
{
    g_exportChooser = std::move(chooser);
}

void CHalvornDlg::MapDataCommands()
{
    CMessageMap& map = m_messageMap;
    map.OnCommand(MainCmd::InstallSlipTemplates, [this] { InstallSlipTemplates(); });
    map.OnCommand(MainCmd::CongregationsImportXml, [this] { ImportCongregationsFromXml(); });
    map.OnCommand(MainCmd::CongregationsExport, [this] { ExportCongregations(); });
}

void CHalvornDlg::InstallSlipTemplates()
{
    CString path;
    if (PromptForZipArchive(true, path) != IDOK)
        return;
    CPersistentWaitCursor wait;
    CSettingsArchiveReader reader;
    if (!reader.Open(path)) {
        ShowLogText(this, CString(reader.GetLastErrorText()));
        return;
    }
    // The folder name is appended without a separator, so the text from GetAppDataFolder has to
    // end in one.
    const QString destination = GetAppDataFolder().ToQString() + QStringLiteral("AssignmentSlips");
    // Each entry must stay inside the slips folder; a refused or failed entry is shown and skipped.
    for (int i = 0; i < static_cast<int>(reader.GetEntries().size()); ++i) {
        if (!reader.ExtractEntry(i, destination, nullptr))
            ShowLogText(this, CString(reader.GetLastErrorText()));
    }
    reader.Close();
    AfxMessageBox(LoadText(99).ToQString(), MB_ICONINFORMATION);
}

void CHalvornDlg::ExplainUnavailableDataCommands()
{
    // The talk titles come as a Windows setup program (the Orvastel commands explain themselves):
    // the greyed item's tip and status-bar text both give the reason.
    for (const auto& [command, tip] : {std::pair{MainCmd::TalksUpdate, 9891u}}) {
        QAction* action = FindCommandAction(command);
        if (!action)
            continue;
        SetActionPrompt(action, LoadText(tip).ToQString());
        if (auto* menu = qobject_cast<QMenu*>(action->parent()))
            menu->setToolTipsVisible(true);
    }
}

// The log file is shown in three cases: no tools library, a path that does not exist, or a call
// that ends with ok false. A failed call result throws out of this method instead.
void CHalvornDlg::ImportCongregationsFromXml()
{
    CString path;
    const int result = g_xmlPrompt ? g_xmlPrompt(this, true, path) : PromptForOpenFileName(this, 538, 537, u"xml", path);
    if (result != IDOK)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    if (app && app->m_pToolsLibrary && QFile::exists(path.ToQString())) {
        int count = 0;
        bool ok = false;
        ThrowIfFailed(app->m_pToolsLibrary->ImportCongregationsFromXml(path, &count, &ok));
        if (ok) {
            // A successful import of nothing ends without a message: -1 becomes 0 and returns,
            // while 3 is put into the text.
            count = std::max(count, 0);
            if (count == 0)
                return;
            CString text;
            text.Format(LoadText(7159), count);
            AfxMessageBox(text.ToQString(), MB_ICONINFORMATION);
            return;
        }
    }
    ShowLogFile(this, app ? app->m_strToolsLibraryLogFile : CString());
}

// Asks for the congregations first and the target file second, so a cancel at either step writes
// nothing.
void CHalvornDlg::ExportCongregations()
{
    std::vector<CString> names;
    INT_PTR result = IDCANCEL;
    if (g_exportChooser) {
        result = g_exportChooser(this, names);
    } else {
        CCongregationExportDlg dialog(this);
        result = dialog.DoModal();
        names = dialog.m_vecChosen;
    }
    if (result != IDOK)
        return;
    CString path;
    if ((g_xmlPrompt ? g_xmlPrompt(this, false, path) : PromptForSaveFileName(this, 538, 537, u"xml", path)) != IDOK)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    // A null library stands in when there is no application object, giving both branches of the
    // conditional the same type. The export call then has to report the failure.
    IToolsLibraryPtr none;
    if (ToolsExportCongregations(app ? app->m_pToolsLibrary : none, path, names))
        AfxMessageBox(LoadText(7156).ToQString(), MB_ICONINFORMATION);
    else
        ShowLogFile(this, app ? app->m_strToolsLibraryLogFile : CString());
}
