/*
 * Shows a grid of role rows against duty columns whose ticks live in m_table; the grid only
 * mirrors them through ShowCell. Opening builds the columns from the caller's rota, then reads the
 * remembered ticks and repaints the cells. Clicks and the two buttons change the table first and
 * redraw the cells it reports as changed. Update copies the flags out for the caller, saves the
 * ticks and closes. The rota must be set before the dialog opens, because the columns are built
 * only then.
 */
#include "rota/editor/SyncExclusionsDlg.h"

#include "resources/dialogs/DutyToolsTemplates.h"
#include "rota/editor/core/DutyRota.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"

#include <QFontMetrics>
#include <QItemSelectionModel>

#include <functional>

namespace {

// Indexes into the check box image list; the callers of SetAllCells pass the same two values.
constexpr int kSyncUnticked = 1;
constexpr int kSyncTicked = 2;

} // namespace

CSyncExclusionsDlg::CSyncExclusionsDlg(QWidget* parent, const CString& layoutKey)
    : CResizingDialog(layoutKey, IDD_SYNC_EXCLUSIONS, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-brother-exclude-sync.html"));
    m_messageMap.OnCommand(IDC_EXCLUDE_CHECK_ALL, [this] { SetAllCells(kSyncTicked); });
    m_messageMap.OnCommand(IDC_EXCLUDE_UNCHECK_ALL, [this] { SetAllCells(kSyncUnticked); });
    // Fetches the box into m_bApplyToSelection as soon as it is clicked.
    m_messageMap.OnCommand(IDC_EXCLUDE_APPLY_TO_SELECTION, [this] { UpdateData(TRUE); });
    m_messageMap.OnCommand(IDC_DUTY_TOOLS_HELP, [this] { OnHelp(); });
}

QWidget* CSyncExclusionsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_SYNC_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    return CResizingDialog::CreateControl(control, parent);
}

void CSyncExclusionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EXCLUDE_APPLY_TO_SELECTION, m_bApplyToSelection);
}

BOOL CSyncExclusionsDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (m_pGrid) {
        m_pGrid->GetModel()->SetImageList(LoadCheckBoxImageList(DarkModeTools::IsDarkMode()));
        m_pGrid->SetEditable(false);
        connect(m_pGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnGridClick(index.row(), index.column()); });
    }
    FillGrid();
    LoadSyncData();
    // Cells selected by dragging, with no click on one of them, can be ticked together too.
    if (m_pGrid && m_pGrid->selectionModel())
        connect(m_pGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateSelectionCheck(); });
    return TRUE;
}

// Needs a grid: the callers check m_pGrid first, or get here only through a click on it. The Yes
// or No text is set along with the image, so both tell the same state.
void CSyncExclusionsDlg::ShowCell(int row, int col)
{
    const bool ticked = m_table.IsTicked(row, col);
    m_pGrid->GetModel()->SetItemImage(row, col, ticked ? kSyncTicked : kSyncUnticked);
    m_pGrid->SetItemText(row, col, LoadText(ticked ? 104 : 105));
}

void CSyncExclusionsDlg::FillGrid()
{
    if (!m_pRotaGrid || !m_pGrid)
        return;
    m_table.SetColumns(CSyncExclusionsTable::ColumnsOfRota(*m_pRotaGrid));
    const int cols = m_table.GetColumnCount();
    CGridModel* grid = m_pGrid->GetModel();
    // Row 0 holds the headings, which leaves roles at rows 1 to kSyncRoleCount, the same numbers
    // the table uses.
    grid->SetRowCount(kSyncRoleCount + 1);
    grid->SetColumnCount(cols);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(cols > 0 ? 1 : 0);
    for (int c = 0; c < cols; ++c)
        grid->SetItemText(0, c, m_table.GetColumn(c).heading);
    // Sized for the wider of "Yes" and "No": a tick read back or clicked later fits its column.
    const CString yes = LoadText(104);
    const CString no = LoadText(105);
    const QFontMetrics metrics = m_pGrid->fontMetrics();
    const CString& widest = metrics.horizontalAdvance(yes.ToQString()) >= metrics.horizontalAdvance(no.ToQString()) ? yes : no;
    for (int r = 1; r <= kSyncRoleCount; ++r) {
        if (cols > 0)
            grid->SetItemText(r, 0, SyncRoleLabel(r));
        for (int c = 1; c < cols; ++c) {
            grid->SetItemImage(r, c, kSyncTicked);
            grid->SetItemText(r, c, widest);
        }
    }
    // The widths must be taken while the cells still hold the widest text; the loop below then
    // puts in the real state.
    m_pGrid->AutoSizeColumns();
    for (int r = 1; r <= kSyncRoleCount; ++r) {
        for (int c = 1; c < cols; ++c)
            ShowCell(r, c);
    }
    // The fixed heading row is a view of its own, so a column has to be hidden in both or the
    // headings would no longer stand over their cells.
    for (int c = 0; c < cols; ++c) {
        const bool hidden = m_table.GetColumn(c).hidden;
        m_pGrid->setColumnHidden(c, hidden);
        if (QTableView* top = m_pGrid->GetFixedRowsView())
            top->setColumnHidden(c, hidden);
    }
    StretchColumns();
    m_pGrid->resizeRowsToContents();
}

void CSyncExclusionsDlg::StretchColumns()
{
    if (!m_pGrid || m_table.GetColumnCount() == 0)
        return;
    int total = 0;
    for (int c = 0; c < m_table.GetColumnCount(); ++c)
        total += m_pGrid->isColumnHidden(c) ? 0 : m_pGrid->columnWidth(c);
    const int available = m_pGrid->viewport()->width();
    // Columns are only ever widened here; when they already fill the view or overflow it, they
    // keep their widths.
    if (total <= 0 || available <= total)
        return;
    for (int c = 0; c < m_table.GetColumnCount(); ++c) {
        // Shares the spare width in proportion: columns of 100 and 50 in a view of 300 become 200
        // and 100. Multiplying before dividing keeps the precision, and rounding down keeps the
        // sum within the view.
        if (!m_pGrid->isColumnHidden(c))
            m_pGrid->setColumnWidth(c, m_pGrid->columnWidth(c) * available / total);
    }
}

void CSyncExclusionsDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    StretchColumns();
}

void CSyncExclusionsDlg::LoadSyncData()
{
    if (!m_pGrid)
        return;
    // Needs the columns FillGrid has set, so it runs after it; the whole grid is redrawn from the
    // table.
    m_table.Load(ReadSyncData());
    for (int r = 1; r <= kSyncRoleCount; ++r) {
        for (int c = 1; c < m_table.GetColumnCount(); ++c)
            ShowCell(r, c);
    }
}

void CSyncExclusionsDlg::SaveSyncData()
{
    // Without the rota there is nothing to save, and the remembered ticks stay.
    if (m_table.GetColumnCount() == 0)
        return;
    WriteSyncData(m_table.Save());
}

void CSyncExclusionsDlg::UpdateSelectionCheck()
{
    // With fewer than two cells selected the box is disabled and also cleared, so the buttons go
    // back to acting on the whole grid and not on a lone clicked cell.
    const bool many = m_pGrid && m_pGrid->selectionModel()->selectedIndexes().size() >= 2;
    if (QWidget* check = GetDlgItem(IDC_EXCLUDE_APPLY_TO_SELECTION)) {
        check->setEnabled(many);
        if (!many) {
            CheckDlgButton(IDC_EXCLUDE_APPLY_TO_SELECTION, 0);
            m_bApplyToSelection = 0;
        }
    }
}

void CSyncExclusionsDlg::OnGridClick(int row, int col)
{
    // Row 0 and column 0 hold headings and role names and have no tick.
    if (row < 1 || col < 1)
        return;
    if (m_table.Toggle(row, col))
        ShowCell(row, col);
    UpdateSelectionCheck();
}

void CSyncExclusionsDlg::SetAllCells(int image)
{
    // Brings m_bApplyToSelection up to date before it decides the filter.
    UpdateData(TRUE);
    // Left empty it means no filter; otherwise SetAll asks it about a cell's row and column.
    std::function<bool(int, int)> selected;
    if (m_bApplyToSelection && m_pGrid)
        selected = [this](int row, int col) { return m_pGrid->IsCellSelected(row, col); };
    for (const auto& [row, col] : m_table.SetAll(image == kSyncTicked, selected))
        ShowCell(row, col);
}

void CSyncExclusionsDlg::OnUpdate()
{
    m_arrResults = m_table.GetFlags();
    SaveSyncData();
    // Calls the base class directly: this class's own OnOK leads back to OnUpdate and would never
    // end.
    CResizingDialog::OnOK();
}
