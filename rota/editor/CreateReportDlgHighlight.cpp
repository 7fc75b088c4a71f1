// The duty rota editor's Highlight Brother group, its Exclusions command and the CSV export.
#include "rota/editor/CreateReportDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "rota/editor/BrotherExcludeDlg.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/HighlightList.h"
#include "rota/editor/core/ScheduleCsv.h"
#include "rota/editor/DutyRotaReports.h"
#include "rota/editor/SelectedBroHighlightDlg.h"
#include "services/HalvornApp.h"
#include "ui/FileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>

namespace {

// Lets the user pick which names the reports highlight, edit who is excluded, and write the rota
// to a CSV file. The choice is m_nHighlight, an index into the combo box and equally into the
// rota's highlight items, where the fixed entries come before the names; the names picked are kept
// in m_arrSelectedNames. InitHighlightGroup needs m_pReports to exist, because it hands the
// reports the callbacks through which they fetch the names and the notice-board flag. Picking a
// single name also marks its cells in the grid.
std::function<INT_PTR(CSelectedBroHighlight&)> g_selectBrothersRunner;
std::function<INT_PTR(CBrotherExcludeDlg&)> g_brotherExcludeRunner;
std::function<int(QWidget*, CString&)> g_csvPathPrompt;

// Loading and storing the notice-board flag both ask here, so they agree on the section.
CString HighlightOptionsSection()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetScheduleTypeSection(CString(u"Options")) : CString(u"Options");
}

}  // namespace

void CCreateReportDlg::SetSelectBrothersRunner(std::function<INT_PTR(CSelectedBroHighlight&)> runner)
{
    g_selectBrothersRunner = std::move(runner);
}

void CCreateReportDlg::SetBrotherExcludeRunner(std::function<INT_PTR(CBrotherExcludeDlg&)> runner)
{
    g_brotherExcludeRunner = std::move(runner);
}

void CCreateReportDlg::SetCsvPathPrompt(std::function<int(QWidget*, CString&)> prompt) { g_csvPathPrompt = std::move(prompt); }

void CCreateReportDlg::MapHighlightMessages(CMessageMap& map)
{
    map.OnControl(CBN_SELCHANGE, IDC_REPORT_HIGHLIGHT, [this] { OnSelchangeHighlight(); });
    map.OnCommand(IDC_REPORT_SELECT_BROTHERS, [this] { OnSelectBrothers(); });
    map.OnCommand(IDC_REPORT_REFRESH_HIGHLIGHT, [this] { OnRefreshHighlightList(); });
    map.OnCommand(IDC_REPORT_NOTICE_BOARD, [this] { OnNoticeBoard(); });
    map.OnCommand(ID_ROTA_EXCLUSIONS, [this] { OnExclusions(); });
    map.OnCommand(ID_ROTA_EXPORT_CSV, [this] { OnExportCsv(); });
}

// --- Highlight Brother ----------------------------------------------------------------------------

void CCreateReportDlg::InitHighlightGroup()
{
    if (auto* refresh = GetDlgItemAs<QPushButton>(IDC_REPORT_REFRESH_HIGHLIGHT)) {
        refresh->setIcon(refresh->style()->standardIcon(QStyle::SP_BrowserReload));
        refresh->setToolTip(LoadText(4014).ToQString());
    }
    m_bNoticeBoard = AfxGetHalvornApp() ? AfxGetHalvornApp()->GetProfileInt(HighlightOptionsSection(), u"NoticeBoard", 0) : 0;
    CheckDlgButton(IDC_REPORT_NOTICE_BOARD, m_bNoticeBoard ? 1 : 0);
    m_nHighlight = HighlightNone;
    FillHighlightCombo();
    // The callbacks capture this window, which owns the reports, and read its state when called,
    // so a later change of choice needs no new hand-over.
    m_pReports->m_getHighlightNames = [this] { return GetHighlightNames(); };
    m_pReports->m_getNoticeBoard = [this] { return m_bNoticeBoard != FALSE; };
    m_pReports->m_writeCsv = [this](const CString& path) { WriteCsvFile(path); };
}

// A choice of none, every name or a chosen set stays. Only the choice is reset here; the cell
// marks are the caller's to clear, as OnAutoAssign does just before.
void CCreateReportDlg::ResetSingleNameHighlight()
{
    if (m_nHighlight < HighlightFirstName)
        return;
    m_nHighlight = HighlightNone;
    FillHighlightCombo();
}

// Selects m_nHighlight after refilling, so callers set it first. Signals are blocked because
// clearing and refilling would otherwise pass for a choice by the user.
void CCreateReportDlg::FillHighlightCombo()
{
    auto* combo = GetDlgItemAs<QComboBox>(IDC_REPORT_HIGHLIGHT);
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    combo->clear();
    std::vector<CString> items = m_rota.m_arrHighlightItems;
    const CString fixed[3] = {LoadText(22), LoadText(41), LoadText(221)};
    // A rota without its fixed entries (a damaged list) still offers them.
    for (size_t i = 0; i < 3; ++i) {
        // Only the missing tail is added: a list of one item keeps it and gains fixed[1] and
        // fixed[2].
        if (items.size() <= i)
            items.push_back(fixed[i]);
    }
    // Stored back so that a combo index means the same entry in the rota's list.
    m_rota.m_arrHighlightItems = items;
    for (const CString& item : items)
        combo->addItem(item.ToQString());
    combo->setCurrentIndex(m_nHighlight);
    if (QWidget* select = GetDlgItem(IDC_REPORT_SELECT_BROTHERS))
        select->setEnabled(m_nHighlight == HighlightSelected);
    if (QWidget* notice = GetDlgItem(IDC_REPORT_NOTICE_BOARD))
        notice->setEnabled(m_nHighlight == HighlightAll || m_nHighlight == HighlightSelected);
}

// An index into the old list may mean another name in the rebuilt one, so the choice falls back to
// none and its marks go.
void CCreateReportDlg::OnRefreshHighlightList()
{
    RefreshHighlightList(m_rota, LoadText(22), LoadText(41), LoadText(221));
    if (m_nHighlight != HighlightNone) {
        m_rota.ClearCellMarks(m_rota.m_arrHighlightCells);
        RefreshGrid();
    }
    m_nHighlight = HighlightNone;
    FillHighlightCombo();
}

void CCreateReportDlg::OnSelchangeHighlight()
{
    auto* combo = GetDlgItemAs<QComboBox>(IDC_REPORT_HIGHLIGHT);
    if (!combo)
        return;
    const int old = m_nHighlight;
    m_nHighlight = combo->currentIndex();
    // Choosing the same entry again ends here, before any marks are cleared.
    if (m_nHighlight == old)
        return;
    ClearSwapSelection(m_rota);
    m_rota.ClearCellMarks(m_rota.m_arrHighlightCells);
    m_rota.ClearCellMarks(m_rota.m_arrConflictCells);
    // Marks one name's cells and makes that name the whole selection. Fixed entries and an index
    // past the end are passed over, so it can be called with the new or the old choice unchecked.
    auto markName = [&](int index) {
        if (index < HighlightFirstName || index >= combo->count())
            return;
        const CString name(combo->itemText(index));
        m_rota.MarkCellsWithName(name, m_rota.m_arrHighlightCells);
        m_arrSelectedNames = {name};
    };
    markName(m_nHighlight);
    if (QWidget* select = GetDlgItem(IDC_REPORT_SELECT_BROTHERS))
        select->setEnabled(m_nHighlight == HighlightSelected);
    if (QWidget* notice = GetDlgItem(IDC_REPORT_NOTICE_BOARD))
        notice->setEnabled(m_nHighlight == HighlightAll || m_nHighlight == HighlightSelected);
    if (m_nHighlight == HighlightSelected) {
        OnSelectBrothers();
        if (m_arrSelectedNames.empty()) {
            // Nobody chosen: the choice before stands, with its marks.
            m_nHighlight = old;
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(old);
            // The marks were cleared above, so a single name chosen before must be marked again.
            markName(old);
        }
    }
    RefreshGrid();
    if (m_pReports->GetCurrentTab() == CDutyRotaReports::TabPreview)
        m_pReports->RefreshPreview();
}

// The dialog gets a copy of the selected names, and m_arrSelectedNames changes only on OK.
// OnSelchangeHighlight then tests whether it is empty.
void CCreateReportDlg::OnSelectBrothers()
{
    CSelectedBroHighlight dialog(this);
    dialog.m_nProfileFlag = 0;
    dialog.m_arrAllNames = m_rota.m_arrAllNames;
    dialog.m_arrSelectedNames = m_arrSelectedNames;
    const INT_PTR result = g_selectBrothersRunner ? g_selectBrothersRunner(dialog) : dialog.DoModal();
    if (result == IDOK)
        m_arrSelectedNames = dialog.m_arrSelectedNames;
}

void CCreateReportDlg::OnNoticeBoard()
{
    m_bNoticeBoard = IsDlgButtonChecked(IDC_REPORT_NOTICE_BOARD) ? TRUE : FALSE;
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileInt(HighlightOptionsSection(), u"NoticeBoard", m_bNoticeBoard);
    if (m_pReports->GetCurrentTab() == CDutyRotaReports::TabPreview)
        m_pReports->RefreshPreview();
}

// Reads the combo box first, so m_nHighlight is updated as a side effect. The :: is needed because
// the member's name would otherwise hide the free function that turns the choice into names.
std::optional<std::vector<CString>> CCreateReportDlg::GetHighlightNames()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_REPORT_HIGHLIGHT))
        m_nHighlight = combo->currentIndex();
    return ::GetHighlightNames(m_nHighlight, m_rota.m_arrHighlightItems, m_rota.m_arrAllNames, m_arrSelectedNames);
}

// --- Exclusions -------------------------------------------------------------------------------------

void CCreateReportDlg::OnExclusions()
{
    CBrotherExcludeDlg dialog(this);
    dialog.m_pRotaGrid = &m_rota;
    // The dialog gets pointers into the rota, not copies. A COM error while it runs is shown and
    // skips the refresh below.
    dialog.m_pStoredExclusions = &m_rota.m_mapBrotherExclusions;
    INT_PTR result = IDCANCEL;
    try {
        result = g_brotherExcludeRunner ? g_brotherExcludeRunner(dialog) : dialog.DoModal();
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    if (result != IDOK)
        return;
    RefreshGrid();
    // Forced, because the row is the same as before and the list would otherwise not be rebuilt.
    UpdateAvailabilityLists(m_nListRow, true);
}

// --- CSV export -------------------------------------------------------------------------------------

bool CCreateReportDlg::WriteCsvFile(const CString& path)
{
    CString error;
    // A failure is shown here, so OnExportCsv and the reports' callback can both drop the result.
    if (ExportScheduleCsv(m_rota, path, error))
        return true;
    AfxMessageBox(error.ToQString(), MB_ICONERROR);
    return false;
}

void CCreateReportDlg::OnExportCsv()
{
    CString path;
    const int answer = g_csvPathPrompt ? g_csvPathPrompt(this, path)
                                       : PromptForFileName(this, false, 1707, 6583, CString(u"CSV"), path);
    if (answer == IDOK)
        WriteCsvFile(path);
}
