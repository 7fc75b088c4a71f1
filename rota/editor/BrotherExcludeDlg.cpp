/*
 * Lets the user tick, for one brother at a time, the rota cells he is to be kept off. The grid on
 * show is only a view: m_model holds the state of the boxes, each command changes the model first,
 * and ShowCell or ShowCells then draws the result. The rota has to be copied into the model before
 * a brother is shown. Synchronising adds exclusions for many brothers at once from the talks
 * database, and OK hands the model's changes to the rota and its stored lists.
 */
#include "rota/editor/BrotherExcludeDlg.h"

#include "databases/core/SiblingTalks.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/DutyToolsTemplates.h"
#include "rota/editor/SyncExclusionsDlg.h"
#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/SyncExclusions.h"
#include "services/HalvornApp.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/PersistentWaitCursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace {

constexpr UINT kExcludeSiblingUnavailableText = 9890;  // the talks program or its database is missing
constexpr UINT kExcludeSyncCompletedText = 24;         // "Synchronization completed!"

} // namespace

CBrotherExcludeDlg::CBrotherExcludeDlg(QWidget* parent) : CResizingDialog(u"BrotherExclude", IDD_BROTHER_EXCLUDE, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-brother-exclude.html"));
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_EXCLUDE_BROTHER, [this] { OnSelChangeBrother(); });
    m_messageMap.OnCommand(IDC_EXCLUDE_CHECK_ALL, [this] { OnCheckAll(); });
    m_messageMap.OnCommand(IDC_EXCLUDE_UNCHECK_ALL, [this] { OnUncheckAll(); });
    m_messageMap.OnCommand(IDC_EXCLUDE_UNDO, [this] { OnUndo(); });
    m_messageMap.OnCommand(IDC_EXCLUDE_SYNCHRONIZE, [this] { OnSynchronize(); });
    // Ticking the box brings m_bApplyToSelection up to date at once, without waiting for the next
    // command.
    m_messageMap.OnCommand(IDC_EXCLUDE_APPLY_TO_SELECTION, [this] { UpdateData(TRUE); });
    m_messageMap.OnCommand(IDC_DUTY_TOOLS_HELP, [this] { OnHelp(); });
}

// Puts a CGridCtrl where the template has its grid control and leaves the others to the base
// class. The parent widget owns the grid; m_pGrid only points to it.
QWidget* CBrotherExcludeDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_EXCLUDE_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    return CResizingDialog::CreateControl(control, parent);
}

void CBrotherExcludeDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EXCLUDE_APPLY_TO_SELECTION, m_bApplyToSelection);
}

BOOL CBrotherExcludeDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    m_pBrothers = GetDlgItemAs<QComboBox>(IDC_EXCLUDE_BROTHER);
    // A list set by the caller is kept and only sorted; the library is asked when there is none. A
    // failing call throws out of OnInitDialog, so the dialog does not go on with half a list.
    if (m_arrBrothers.empty()) {
        if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary) {
            CStringArray names;
            ThrowIfFailed(app->m_pToolsLibrary->GetPublisherNames(names, ToolsLib::DisplayEveryone, CString(), 0));
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                m_arrBrothers.push_back(names[i]);
        }
    }
    std::sort(m_arrBrothers.begin(), m_arrBrothers.end(),
              [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; });
    if (m_pBrothers) {
        m_pBrothers->clear();
        for (const CString& name : m_arrBrothers)
            m_pBrothers->addItem(name.ToQString());
    }
    if (m_pGrid) {
        m_pGrid->GetModel()->SetImageList(LoadCheckBoxImageList(DarkModeTools::IsDarkMode()));
        m_pGrid->SetEditable(false);
        connect(m_pGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnClickCell(index.row(), index.column()); });
    }
    // Must come before the first OnSelChangeBrother, which draws cells by the model's row and
    // column counts.
    CopyRotaGrid();
    // Cells selected by dragging, with no click on one of them, can be checked together too.
    if (m_pGrid && m_pGrid->selectionModel())
        connect(m_pGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateSelectionCheck(); });
    if (m_pBrothers && m_pBrothers->count() > 0) {
        m_pBrothers->setCurrentIndex(0);
        // Called directly because the first item added to an empty combo is already current, so
        // setCurrentIndex(0) brings no change that could fill the grid.
        OnSelChangeBrother();
    }
    // Only with the talks program and its database is there anything to synchronise with.
    if (QWidget* sync = GetDlgItem(IDC_EXCLUDE_SYNCHRONIZE)) {
        const bool available = IsSiblingDatabaseAvailable();
        sync->setEnabled(available);
        sync->setToolTip(available ? QString() : LoadText(kExcludeSiblingUnavailableText).ToQString());
    }
    return TRUE;
}

// Builds the frame of the view: headings, first column, event rows and hidden columns. The boxes
// come later from ShowCells, once a brother is chosen.
void CBrotherExcludeDlg::CopyRotaGrid()
{
    if (!m_pRotaGrid || !m_pGrid)
        return;
    const CDutyRota& rota = *m_pRotaGrid;
    m_model.CopyRotaGrid(rota, m_pStoredExclusions);
    CGridModel* grid = m_pGrid->GetModel();
    const int rows = m_model.GetRowCount();
    const int cols = m_model.GetColumnCount();
    grid->SetRowCount(rows);
    grid->SetColumnCount(cols);
    grid->SetFixedRowCount(rows > 0 ? 1 : 0);
    grid->SetFixedColumnCount(cols > 0 ? 1 : 0);
    for (int c = 0; c < cols; ++c) {
        grid->SetItemText(0, c, rota.GetItemText(0, c));
        grid->SetItemData(0, c, static_cast<LPARAM>(rota.GetItemData(0, c)));
    }
    for (int r = 1; r < rows; ++r) {
        grid->SetItemText(r, 0, rota.GetItemText(r, 0));
        grid->SetItemData(r, 0, static_cast<LPARAM>(rota.GetItemData(r, 0)));
        if (m_model.IsEventRow(r) && cols > 2) {
            grid->SetItemText(r, 1, rota.GetItemText(r, 1));
            grid->SetItemAlignment(r, 1, Qt::AlignCenter);
            // An event row becomes one wide cell from column 1 to the last; with 6 columns, cells
            // 1 to 5 are joined.
            grid->MergeCells(CCellRange{r, 1, r, cols - 1});
        }
    }
    m_pGrid->AutoSizeColumns();
    for (int c = 0; c < cols; ++c) {
        m_pGrid->setColumnHidden(c, m_model.IsHiddenColumn(c));
        // The fixed heading row is a view of its own, so it needs the same columns hidden or the
        // headings would stand over the wrong cells.
        if (QTableView* top = m_pGrid->GetFixedRowsView())
            top->setColumnHidden(c, m_model.IsHiddenColumn(c));
    }
    StretchColumns();
}

// Widens the shown columns in proportion until they fill the view; it does not narrow them. Widths
// of 100, 150 and 50 in a view of 500 give 100 * 500 / 300 = 166, then 250 and 83. Multiplying
// before dividing keeps the proportion, and rounding down keeps the sum, here 499, within the
// view.
void CBrotherExcludeDlg::StretchColumns()
{
    if (!m_pGrid || m_model.GetColumnCount() == 0)
        return;
    int total = 0;
    for (int c = 0; c < m_model.GetColumnCount(); ++c)
        total += m_pGrid->isColumnHidden(c) ? 0 : m_pGrid->columnWidth(c);
    const int available = m_pGrid->viewport()->width();
    if (total <= 0 || available <= total)
        return;
    for (int c = 0; c < m_model.GetColumnCount(); ++c) {
        if (!m_pGrid->isColumnHidden(c))
            m_pGrid->setColumnWidth(c, m_pGrid->columnWidth(c) * available / total);
    }
}

void CBrotherExcludeDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    StretchColumns();
}

// Draws one cell from the model. Event rows are left alone, as their merged cell holds the rota's
// own text. m_pGrid is used unchecked, so there must be a grid.
void CBrotherExcludeDlg::ShowCell(int row, int col)
{
    CGridModel* grid = m_pGrid->GetModel();
    if (m_model.IsEventRow(row))
        return;
    grid->SetItemImage(row, col, m_model.GetImage(row, col));
    grid->SetItemText(row, col, m_model.GetCellText(row, col));
}

void CBrotherExcludeDlg::ShowCells()
{
    if (!m_pGrid)
        return;
    for (int r = 1; r < m_model.GetRowCount(); ++r) {
        for (int c = 1; c < m_model.GetColumnCount(); ++c)
            ShowCell(r, c);
    }
    // The boxes' texts need their room; hidden columns stay hidden.
    m_pGrid->AutoSizeColumns();
    for (int c = 0; c < m_model.GetColumnCount(); ++c) {
        if (m_model.IsHiddenColumn(c))
            m_pGrid->setColumnHidden(c, true);
    }
    // Runs after the columns are hidden again, because hidden ones are left out of the sum. Row
    // heights come last, as wrapped text depends on the final widths.
    StretchColumns();
    m_pGrid->resizeRowsToContents();
}

// Redraws the grid for the brother now current in the combo. OnSynchronize calls it too, to show
// what was added for him.
void CBrotherExcludeDlg::OnSelChangeBrother()
{
    if (!m_pBrothers || m_pBrothers->currentIndex() < 0)
        return;
    m_model.ShowBrother(CString(m_pBrothers->currentText()));
    ShowCells();
    if (QWidget* undo = GetDlgItem(IDC_EXCLUDE_UNDO))
        undo->setEnabled(false);
    // Dropping a selection also fires selectionChanged, and so UpdateSelectionCheck turns the
    // "apply to selection" box off.
    if (m_pGrid)
        m_pGrid->clearSelection();
}

// The box can be used only with two or more cells selected. Below that the tick and the member are
// both cleared, so that a later check-all is not held to a selection that is gone.
void CBrotherExcludeDlg::UpdateSelectionCheck()
{
    const bool many = m_pGrid && m_pGrid->selectionModel()->selectedIndexes().size() >= 2;
    if (QWidget* check = GetDlgItem(IDC_EXCLUDE_APPLY_TO_SELECTION)) {
        check->setEnabled(many);
        if (!many) {
            CheckDlgButton(IDC_EXCLUDE_APPLY_TO_SELECTION, 0);
            m_bApplyToSelection = 0;
        }
    }
}

void CBrotherExcludeDlg::OnClickCell(int row, int col)
{
    // An invalid model index has row -1.
    if (row < 0)
        return;
    if (m_model.ToggleCell(row, col, 0)) {
        ShowCell(row, col);
        if (QWidget* undo = GetDlgItem(IDC_EXCLUDE_UNDO))
            undo->setEnabled(true);
    }
    UpdateSelectionCheck();
}

// Sets the boxes to the target state, ExcludeTicked or ExcludeBox. The filter stays empty unless
// the selection box is ticked; the grid is redrawn and Undo enabled only when the model reports at
// least one change.
void CBrotherExcludeDlg::SetAllCells(int target)
{
    UpdateData(TRUE);
    std::function<bool(int, int)> selected;
    if (m_bApplyToSelection && m_pGrid)
        selected = [this](int row, int col) { return m_pGrid->IsCellSelected(row, col); };
    if (m_model.SetAllCells(target, selected) > 0) {
        ShowCells();
        if (QWidget* undo = GetDlgItem(IDC_EXCLUDE_UNDO))
            undo->setEnabled(true);
    }
}

void CBrotherExcludeDlg::OnUndo()
{
    const auto cell = m_model.Undo();
    if (!cell)
        return;
    ShowCells();
    if (m_pGrid) {
        // Focus and selection go to the cell the model names, so the user sees where the step was
        // undone.
        m_pGrid->SetFocusCell(cell->first, cell->second);
        m_pGrid->SetSelectedRange(CCellRange{cell->first, cell->second, cell->first, cell->second});
    }
    if (QWidget* undo = GetDlgItem(IDC_EXCLUDE_UNDO))
        undo->setEnabled(m_model.CanUndo());
    // A single cell is now selected, too few for the selection box, so it is unticked and disabled
    // here as well.
    if (m_bApplyToSelection || IsDlgButtonChecked(IDC_EXCLUDE_APPLY_TO_SELECTION)) {
        CheckDlgButton(IDC_EXCLUDE_APPLY_TO_SELECTION, 0);
        m_bApplyToSelection = 0;
        if (QWidget* check = GetDlgItem(IDC_EXCLUDE_APPLY_TO_SELECTION))
            check->setEnabled(false);
    }
}

// Works in three steps: ask for the rules, collect the exclusions, then add them to the model.
// Collecting ends before adding begins, so a closed database or a read error leaves the model as
// it was.
void CBrotherExcludeDlg::OnSynchronize()
{
    if (!m_pRotaGrid)
        return;
    CSyncExclusionsDlg settings(this);
    settings.m_pRotaGrid = m_pRotaGrid;
    if (settings.DoModal() != IDOK)
        return;
    std::vector<SyncExclusion> exclusions;
    {
        CPersistentWaitCursor wait;
        CKVDXDatabase database;
        if (!database.IsOpen()) {
            // The reader has said why when the file is there but could not be opened.
            if (!CKVDXDatabase::DatabaseExists())
                AfxMessageBox(LoadText(kExcludeSiblingUnavailableText).ToQString(), MB_ICONERROR);
            return;
        }
        CHalvornApp* app = AfxGetHalvornApp();
        // Without an application object the dates are not taken by week.
        const bool byWeek = app && app->GetReportMode() == 1;
        try {
            exclusions = CollectSyncExclusions(*m_pRotaGrid, settings.m_arrResults,
                                               [&database, byWeek](const COleDateTime& date, CStringArray& names,
                                                                   CStringArray& away) {
                                                   return database.GetWeekendAssignments(date, names, away, byWeek);
                                               });
        } catch (const Odbc::CDBException& e) {
            // Nothing is excluded from a half-read database.
            ReportSiblingDatabaseError(e);
            return;
        }
    }
    // Goes through the exclusions of all brothers, not just the one on show.
    for (const SyncExclusion& exclusion : exclusions)
        m_model.AddSyncExclusion(exclusion.name, exclusion.row, exclusion.col, m_arrBrothers);
    OnSelChangeBrother();
    AfxMessageBox(LoadText(kExcludeSyncCompletedText).ToQString(), MB_ICONINFORMATION);
}

void CBrotherExcludeDlg::OnOK()
{
    // Applying needs both the rota and the stored lists; without either, OK just closes the
    // dialog.
    if (m_pRotaGrid && m_pStoredExclusions)
        m_model.Apply(*m_pRotaGrid, *m_pStoredExclusions);
    CResizingDialog::OnOK();
}
