// The duty rota editor's automatic assignment commands: they gather the settings, run the engine
// on the rota and show the result.
#include "rota/editor/AssignSelectedColumnDlg.h"
#include "rota/editor/AutoAssignSettingsDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/SelectStartingNamesDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "rota/editor/core/AutoAssign.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/MeetingAssignmentLists.h"
#include "rota/editor/core/RotaColumns.h"
#include "rota/editor/DutyRotaReports.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/NameRotation.h"
#include "ui/GridCtrl.h"
#include "ui/MessageRouting.h"

#include <QCoreApplication>
#include <QMenu>

#include <set>

namespace {

// Connects the automatic assignment menu items to the engine that fills the rota. A command ID is
// routed to a handler, which gathers choices from a dialog, reads who is busy on each row, has
// m_rota filled, then marks unfilled cells and redraws the grid and preview. The handlers share
// m_rota: the settings command writes flags there that the next Auto Assign run reads. Menu
// building and routing both use these IDs, so an item and its route must keep the same one.
constexpr UINT ID_AUTO_ASSIGN_SETTINGS = 32888;
constexpr UINT ID_SHOW_CONFLICTS = 32892;
constexpr UINT ID_AUTO_ASSIGN = 32893;
constexpr UINT ID_AUTO_ASSIGN_SINGLE_COLUMN = 32896;

// Shared by all editor windows; while one of these is empty, its command runs the real dialog with
// DoModal.
std::function<INT_PTR(CAutoAssignSettingsDlg&)> g_settingsRunner;
std::function<INT_PTR(CSelectNamesDlg&)> g_selectNamesRunner;
std::function<INT_PTR(CAssignSelectedColumnDlg&)> g_singleColumnRunner;

}  // namespace

void CCreateReportDlg::SetAutoAssignSettingsRunner(std::function<INT_PTR(CAutoAssignSettingsDlg&)> runner)
{
    g_settingsRunner = std::move(runner);
}

void CCreateReportDlg::SetSelectNamesRunner(std::function<INT_PTR(CSelectNamesDlg&)> runner)
{
    g_selectNamesRunner = std::move(runner);
}

void CCreateReportDlg::SetSingleColumnRunner(std::function<INT_PTR(CAssignSelectedColumnDlg&)> runner)
{
    g_singleColumnRunner = std::move(runner);
}

void CCreateReportDlg::AddAutoAssignCommands(QMenu* menu)
{
    menu->addAction(CreateCommandAction(CString(u"&Auto Assign"), ID_AUTO_ASSIGN, menu));
    menu->addAction(CreateCommandAction(CString(u"&Single Column"), ID_AUTO_ASSIGN_SINGLE_COLUMN, menu));
    menu->addAction(CreateCommandAction(CString(u"S&ettings"), ID_AUTO_ASSIGN_SETTINGS, menu));
}

void CCreateReportDlg::AddShowConflictsCommand(QMenu* menu)
{
    menu->addAction(CreateCommandAction(CString(u"Show C&onflicts"), ID_SHOW_CONFLICTS, menu));
}

void CCreateReportDlg::MapAutoAssignCommands(CMessageMap& map)
{
    map.OnCommand(ID_AUTO_ASSIGN, [this] { OnAutoAssign(); });
    map.OnCommand(ID_AUTO_ASSIGN_SINGLE_COLUMN, [this] { OnAutoAssignSingleColumn(); });
    map.OnCommand(ID_AUTO_ASSIGN_SETTINGS, [this] { OnAutoAssignSettings(); });
    map.OnCommand(ID_SHOW_CONFLICTS, [this] { OnShowConflicts(); });
}

// Assigning works on the model, so the grid is redrawn from it here, and the preview too once its
// browser exists.
void CCreateReportDlg::RefreshAfterAutoAssign()
{
    RefreshGrid();
    if (m_pReports && m_pReports->GetBrowser())
        m_pReports->RefreshPreview();
}

void CCreateReportDlg::OnShowConflicts()
{
    ShowConflictMarks({});
}

// Row conflicts come first, then the cells in unfilled are added. The grid is redrawn before the
// message so that the user already sees the current marks behind it.
void CCreateReportDlg::ShowConflictMarks(const std::vector<DWORD>& unfilled)
{
    ShowRowConflicts(m_rota);
    MarkConflictCells(m_rota, unfilled);
    RefreshGrid();
    // A marked cell is never met with "no conflicts".
    if (m_rota.m_arrConflictCells.empty()) {
        AfxMessageBox(LoadText(55).ToQString(), MB_ICONINFORMATION | MB_OK);
        return;
    }
    if (m_pGrid) {
        const DWORD first = m_rota.m_arrConflictCells.front();
        m_pGrid->EnsureVisible(KeyRow(first), KeyHigh(first));
    }
}

// Both assigning commands call this after their dialog and before any cell is filled, so a history
// that cannot be read costs a message but does not stop the run.
CRowBusyNames CCreateReportDlg::BusyNamesOfRows()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app || !app->m_pToolsLibrary)
        return {};
    try {
        const CToolsAvailabilitySource source(app->m_pToolsLibrary, app->GetActiveScheduleType(), GetAssignHistoryPath(),
                                              GetMidweekAssignmentMask(), GetWeekendAssignmentMask());
        return CRowBusyNames::Of(m_rota, source);
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return {};
    }
}

INT_PTR CCreateReportDlg::SelectAutoAssignNames()
{
    CSelectNamesDlg dialog(this);
    dialog.m_dtDate = m_rota.m_dtStart;
    for (const StartingNameItem& item : BuildStartingNameItems(m_rota))
        dialog.AddEntry(item);
    return g_selectNamesRunner ? g_selectNamesRunner(dialog) : dialog.DoModal();
}

// The swap selection and the old marks go first, since they belong to the names as they stood
// before the run. Then come the settings, the optional starting names, the busy names and the
// engine, in that order.
void CCreateReportDlg::OnAutoAssign()
{
    ClearSwapSelection(m_rota);
    m_rota.ClearCellMarks(m_rota.m_arrHighlightCells);
    m_rota.ClearCellMarks(m_rota.m_arrConflictCells);
    ResetSingleNameHighlight();
    AutoAssignSettings settings;
    settings.LoadSettings();
    if (m_rota.m_bSelectNames && SelectAutoAssignNames() == 3) {
        // The marks are already cleared in the model, so the grid must be redrawn even though
        // nothing is assigned.
        RefreshGrid();
        return;
    }
    const CRowBusyNames busy = BusyNamesOfRows();
    const AutoAssignResult result = AutoAssignRota(m_rota, settings.m_nSoundMeetIndex, &busy);
    // Cells nobody could take show among the conflicts.
    if (m_rota.m_bCheckForConflicts)
        ShowConflictMarks(result.unfilledCells);
    else
        MarkConflictCells(m_rota, result.unfilledCells);
    RefreshAfterAutoAssign();
    // The set counts a cell once even if it was reported twice: keys 5, 5 and 9 give 2 in the
    // message.
    const std::set<DWORD> empty(result.unfilledCells.begin(), result.unfilledCells.end());
    if (!empty.empty())
        AfxMessageBox(EmptyCellsSummary(static_cast<int>(empty.size())).ToQString(), MB_ICONINFORMATION | MB_OK);
}

void CCreateReportDlg::OnAutoAssignSingleColumn()
{
    CAssignSelectedColumnDlg dialog(this);
    dialog.m_arrAssignments = BuildSingleColumnAssignments(m_rota);
    dialog.m_dateReference = m_rota.m_dtStart;
    const INT_PTR result = g_singleColumnRunner ? g_singleColumnRunner(dialog) : dialog.DoModal();
    if (result != IDOK)
        return;
    std::vector<DWORD> unfilled;
    const CRowBusyNames busy = BusyNamesOfRows();
    // The names are rotated to the starting name before the column is assigned, so these two calls
    // must keep their order. Unfilled cells of all columns gather in one list.
    auto run = [this, &unfilled, &busy](const SingleColumnAction& action) {
        RotateNameList(action.m_strStartName, action.m_pNames);
        AssignColumn(m_rota, action, &unfilled, &busy);
    };
    const bool single = dialog.m_bPopulateSingleColumn != 0;
    if (single) {
        if (dialog.m_pCurrentAction)
            run(*dialog.m_pCurrentAction);
    } else {
        for (const SingleColumnAction& action : dialog.m_arrActions)
            run(action);
    }
    if (dialog.m_bShowConflicts)
        ShowConflictMarks(unfilled);
    else
        MarkConflictCells(m_rota, unfilled);
    RefreshAfterAutoAssign();
    // Posted rather than called, so the next dialog opens after this handler has returned and its
    // own dialog is gone.
    if (single && dialog.m_bRedisplay)
        PostMessage(this, WM_COMMAND, ID_AUTO_ASSIGN_SINGLE_COLUMN, 0);
}

void CCreateReportDlg::OnAutoAssignSettings()
{
    CAutoAssignSettingsDlg dialog(this);
    dialog.m_pEditorGrid = &m_rota;
    const INT_PTR result = g_settingsRunner ? g_settingsRunner(dialog) : dialog.DoModal();
    if (result != IDOK)
        return;
    // The flags live in the rota, where OnAutoAssign reads the last two; the sound index is loaded
    // from the settings anew for each run.
    m_rota.m_bAvoidBack2Back = dialog.m_bAvoidBack2Back;
    m_rota.m_bCheckForConflicts = dialog.m_bCheckForConflicts;
    m_rota.m_bSelectNames = dialog.m_bSelectNames;
    LoadAssignStates(m_rota);
}
