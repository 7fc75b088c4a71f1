// The midweek editor's "Transfer to another PC" and "Transfer from another PC": the transfer
// dialog, the file prompt, and the export or import of the transfer file.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/TransferDlg.h"
#include "midweek/editor/core/TransferFileExchange.h"
#include "platform/afx/Archive.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "services/WeekHelpers.h"
#include "ui/FileDialogs.h"
#include "ui/ImageHelpers.h"

#include <QFileInfo>

namespace editor_transfer {

constexpr UINT ID_MWE_TRANSFER_TO_PC = 35428;
constexpr UINT ID_MWE_TRANSFER_FROM_PC = 35429;
constexpr UINT IDS_SPECIFY_REPORT_FILE = 30;
constexpr UINT IDS_TRANSFER_FILTER = 6;

// Both hooks start empty, and the real dialog and file prompt are then used. Once set, they
// replace those for every editor, since they are globals and not members.
std::function<INT_PTR(CChristianLifeMinistryTransferDlg&)> g_runTransferDialog;
std::function<int(QWidget*, bool, CString&)> g_promptTransferFile;

// Pictures travel as the image records of the schedule documents carry them (ui/ImageHelpers.h).
void InstallImageCodec()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    TransferImageCodec codec;
    codec.encode = [](const CString& path) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        SaveImageByExtension(path, ar);
        ar.Close();
        // The first four bytes of the stored record are cut off, so the transfer file gets only
        // what follows them. The save side below does not expect them back: it passes the
        // shortened bytes to WriteImageRecord, which builds a record again.
        return file.Detach().mid(4);
    };
    codec.save = [](const QByteArray& bytes, const CString& path, CString& error) {
        CMemFile file;
        {
            // The inner scope closes and destroys the writing archive before Detach takes the
            // buffer, so no archive still points at the file when its bytes move to the second
            // one.
            CArchive ar(&file, CArchive::store);
            WriteImageRecord(ar, bytes);
            ar.Close();
        }
        CMemFile record(file.Detach());
        CArchive ar(&record, CArchive::load);
        SaveImageByExtension(path, ar);
        ar.Close();
        if (QFileInfo::exists(path.ToQString()))
            return true;
        error = CString(u"The picture could not be written.");
        return false;
    };
    SetTransferImageCodec(std::move(codec));
}

// Pass open as true to pick an existing file for the import and false to name a new one for the
// export. Callers go on only when the result is IDOK, and path then holds the choice.
int PromptForTransferFile(QWidget* parent, bool open, CString& path)
{
    if (g_promptTransferFile)
        return g_promptTransferFile(parent, open, path);
    return PromptForFileName(parent, open, IDS_SPECIFY_REPORT_FILE, IDS_TRANSFER_FILTER, CString(u"MWT"), path);
}

INT_PTR RunTransferDialog(CChristianLifeMinistryTransferDlg& dialog)
{
    return g_runTransferDialog ? g_runTransferDialog(dialog) : dialog.DoModal();
}

}  // namespace editor_transfer

using namespace editor_transfer;

void CChristianLifeMinistryEditorDlg::SetTransferDialogRunner(std::function<INT_PTR(CChristianLifeMinistryTransferDlg&)> runner)
{
    g_runTransferDialog = std::move(runner);
}

void CChristianLifeMinistryEditorDlg::SetTransferFilePrompt(std::function<int(QWidget*, bool, CString&)> prompt)
{
    g_promptTransferFile = std::move(prompt);
}

void CChristianLifeMinistryEditorDlg::AddTransferCommands(CMessageMap& map)
{
    map.OnCommand(ID_MWE_TRANSFER_TO_PC, [this] { OnTransferToPC(); });
    map.OnCommand(ID_MWE_TRANSFER_FROM_PC, [this] { OnTransferFromPC(); });
    // Nothing to send from an empty list; neither way while a reference schedule is merged in.
    map.OnUpdateCommandUI(ID_MWE_TRANSFER_TO_PC,
                          [this](CCmdUI* ui) { ui->Enable(m_schedule.GetWeekCount() > 0 && !m_bReferenceMode); });
    // The import fills weeks already in the schedule, the ones GetTransferWeeks lists, so it too
    // needs at least one week.
    map.OnUpdateCommandUI(ID_MWE_TRANSFER_FROM_PC,
                          [this](CCmdUI* ui) { ui->Enable(m_schedule.GetWeekCount() > 0 && !m_bReferenceMode); });
}

// Null weeks are left out, so a position here need not match the schedule's index: with five weeks
// and index 2 null, position 2 holds week 3. Don't use these positions with m_schedule.
std::vector<CChristianLifeMinistryEntry*> CChristianLifeMinistryEditorDlg::GetTransferWeeks() const
{
    std::vector<CChristianLifeMinistryEntry*> weeks;
    for (int i = 0; i < m_schedule.GetWeekCount(); ++i) {
        if (CChristianLifeMinistryEntry* week = m_schedule.GetWeek(i))
            weeks.push_back(week);
    }
    return weeks;
}

void CChristianLifeMinistryEditorDlg::OnTransferToPC()
{
    InstallImageCodec();
    TransferOptions options;
    // Each week is offered under its Monday, whatever weekday WeekDate holds.
    for (const CChristianLifeMinistryEntry* week : GetTransferWeeks())
        options.Weeks.push_back(GetMondayOfWeek(week->WeekDate));
    CChristianLifeMinistryTransferDlg dialog(this);
    dialog.SetTransferOptions(std::move(options));
    if (RunTransferDialog(dialog) != IDOK)
        return;
    CString path;
    if (PromptForTransferFile(this, false, path) != IDOK)
        return;
    // The form is written back only after both prompts were accepted, so cancelling either leaves
    // the schedule untouched. It must still come before the export, or edits on screen would be
    // missing from the file.
    UpdateData(TRUE);
    SaveWeekFromControls();
    if (ExportTransferFile(GetTransferWeeks(), path, dialog.GetTransferOptions()))
        AfxMessageBox(LoadText(IDS_TRANSFER_EXPORTED).ToQString(), MB_OK | MB_ICONINFORMATION);
}

// A path passed in skips the file prompt; an empty one, as from the menu command, brings it up.
void CChristianLifeMinistryEditorDlg::OnTransferFromPC(const CString& givenPath)
{
    InstallImageCodec();
    CString path = givenPath;
    if (path.IsEmpty() && PromptForTransferFile(this, true, path) != IDOK)
        return;
    // LoadWeekToControls refills the form after the import, so edits still on screen have to reach
    // their week first or they would be lost.
    UpdateData(TRUE);
    SaveWeekFromControls();

    TransferImportHooks hooks;
    // ImportTransferFile gets the user's choice through this hook. Cancelling returns false and
    // leaves options as they came in; OK replaces them with the ticked parts and weeks and the
    // picture folder.
    hooks.chooseOptions = [this](TransferOptions& options) {
        CChristianLifeMinistryTransferDlg dialog(this);
        dialog.SetTransferOptions(options);
        if (RunTransferDialog(dialog) != IDOK)
            return false;
        options = dialog.GetTransferOptions();
        return true;
    };
    std::vector<SpecialEventInfo> events;
    if (!ImportTransferFile(path, GetTransferWeeks(), events, hooks))
        return;

    // A week that now has a special event gets the special icon, but only where it showed the
    // normal one. Any other icon stays.
    for (int i = 0; i < m_schedule.GetWeekCount(); ++i) {
        const ScheduleWeekItem* item = m_schedule.GetItem(i);
        if (item && item->Record && item->Record->SpecialEvent && item->Image == WEEK_IMAGE_NORMAL)
            m_schedule.SetImage(i, WEEK_IMAGE_SPECIAL);
    }
    // The name combos are filled before the current week is loaded into the controls. SetModified
    // follows the reload, so the import ends up marked as an unsaved change.
    RefreshWeekListItems();
    FillNameCombos(false);
    LoadWeekToControls();
    SetModified(true);
    RefreshPreview();
    // Events brought by the file are added behind those already waiting. The message is posted,
    // not sent, so this handler finishes before it is dealt with, and the plain "imported" text is
    // shown only when there were no events.
    if (!events.empty()) {
        m_schedule.m_listAddedEvents.insert(m_schedule.m_listAddedEvents.end(), events.begin(), events.end());
        PostMessage(this, m_nRefreshedSpecialEventsMessage, 1);
    } else {
        AfxMessageBox(LoadText(IDS_TRANSFER_IMPORTED).ToQString(), MB_OK | MB_ICONINFORMATION);
    }
}
