/*
 * Lets the user order the duty columns and tick which of them are printed and synchronised. m_rows
 * is the working state: clicks, spin steps and Reset change it, and the grid is then updated to
 * match. Grid row 0 holds the headings, so grid row r shows m_rows[r - 1]. The caller sets
 * m_pEditorGrid and the print and sync lists before the window opens, and OnOK turns m_rows back
 * into the three lists.
 */
#include "rota/editor/ColumnOrderDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DutyRotaColumnTemplates.h"
#include "services/Help.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Picture indexes in the check box image list that OnInitDialog gives the grid.
constexpr int kUnticked = 1;
constexpr int kTicked = 2;

// The up-down control: two arrows, and the Up and Down keys while it has the focus.
class CUpDownArrows : public QWidget
{
public:
    // Calls step with -1 for up and 1 for down. The step function is run straight from button
    // clicks and keys, so whatever it refers to must live as long as this control.
    CUpDownArrows(QWidget* parent, std::function<void(int)> step) : QWidget(parent), m_step(std::move(step))
    {
        setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const int delta : {-1, 1}) {
            auto* button = new QPushButton(delta < 0 ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"), this);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            button->setMinimumSize(8, 8);
            button->setAutoRepeat(true);
            // The buttons take no focus, so after a click the arrow keys still reach this
            // control's keyPressEvent.
            button->setFocusPolicy(Qt::NoFocus);
            button->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
            QObject::connect(button, &QPushButton::clicked, this, [this, delta] { m_step(delta); });
            layout->addWidget(button);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // These two keys end here and are not passed on; other keys get the default handling.
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            m_step(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void(int)> m_step;
};

}  // namespace

CColumnOrderDlg::CColumnOrderDlg(QWidget* parent) : CDarkModeDialogEx(IDD_COLUMN_ORDER, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-options-columns.html"));
    m_messageMap.OnCommand(IDC_COLUMNS_RESET, [this] { OnResetOrder(); });
    m_messageMap.OnCommand(IDC_COLUMNS_HELP, [] { ShowHelpTopic(CString(u"tmbl-editor-options-columns.html")); });
}

QWidget* CColumnOrderDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_COLUMNS_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    // The arrows report to this dialog, and OnDeltaposSpinOrder decides whether the row can move.
    if (control.id == IDC_COLUMNS_SPIN)
        return new CUpDownArrows(parent, [this](int delta) { OnDeltaposSpinOrder(delta); });
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CColumnOrderDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // Without an editor rota m_rows stays empty, and the grid shows its heading row alone with
    // nothing selected.
    if (m_pEditorGrid)
        m_rows = BuildColumnOrderRows(*m_pEditorGrid, m_vecPrintColumns, m_vecSyncColumns);
    if (m_pGrid) {
        m_pGrid->GetModel()->SetImageList(LoadCheckBoxImageList(DarkModeTools::IsDarkMode()));
        m_pGrid->SetEditable(false);
        m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pGrid->SetHorizontalLinesOnly(true);
        m_pGrid->horizontalHeader()->setStretchLastSection(false);
        // The grid itself is not editable, so marks change only through this click handler.
        connect(m_pGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnColumnsGridClick(index.row(), index.column()); });
    }
    FillColumnsGrid();
    // Row 1 is the first duty; row 0 is the heading row.
    if (!m_rows.empty())
        SelectRow(1);
    return TRUE;
}

void CColumnOrderDlg::FillColumnsGrid()
{
    if (!m_pGrid)
        return;
    // Read before the rows are rebuilt, so the selection can be put back at the same position at
    // the end.
    const int selected = SelectedRow();
    CGridModel* model = m_pGrid->GetModel();
    model->SetFixedRowCount(0);
    model->SetFixedColumnCount(0);
    model->SetColumnCount(3);
    model->SetRowCount(1 + static_cast<int>(m_rows.size()));
    const UINT headings[3] = {4015, 4016, 4124};
    for (int c = 0; c < 3; ++c) {
        model->SetItemText(0, c, LoadText(headings[c]));
        model->SetItemImage(0, c, -1);
    }
    // The heading row carries 0 as its data where the duty rows carry their assignment id.
    model->SetItemData(0, 0, 0);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        model->SetItemText(r, 0, m_rows[i].heading);
        model->SetItemData(r, 0, m_rows[i].assignmentId);
        model->SetItemImage(r, 1, m_rows[i].print ? kTicked : kUnticked);
        model->SetItemImage(r, 2, m_rows[i].sync ? kTicked : kUnticked);
    }
    m_pGrid->resizeRowsToContents();
    // The marks as wide as their headings; the duty's name takes the rest.
    QHeaderView* header = m_pGrid->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    if (selected >= 1)
        SelectRow(selected);
}

int CColumnOrderDlg::SelectedRow() const
{
    if (!m_pGrid)
        return -1;
    const CCellRange range = m_pGrid->GetSelectedCellRange();
    // Gives -1 for no selection or one over several rows, so callers need to test only for a row
    // below 1.
    return range.IsValid() && range.minRow == range.maxRow ? range.minRow : -1;
}

void CColumnOrderDlg::SelectRow(int row)
{
    if (!m_pGrid)
        return;
    m_pGrid->SetSelectedRange(CCellRange{row, 0, row, 2});
    m_pGrid->EnsureVisible(row, 0);
}

void CColumnOrderDlg::OnColumnsGridClick(int row, int col)
{
    // Ignores the heading row and the name column. The last valid row equals m_rows.size(),
    // because the duties start at row 1.
    if (col < 1 || col > 2 || row < 1 || row > static_cast<int>(m_rows.size()))
        return;
    ColumnOrderRow& entry = m_rows[static_cast<size_t>(row - 1)];
    // A reference into m_rows, so the flip is stored at once: a click on row 3, column 1 toggles
    // m_rows[2].print.
    bool& mark = col == 1 ? entry.print : entry.sync;
    mark = !mark;
    if (m_pGrid)
        m_pGrid->GetModel()->SetItemImage(row, col, mark ? kTicked : kUnticked);
}

void CColumnOrderDlg::OnDeltaposSpinOrder(int delta)
{
    const int row = SelectedRow();
    if (row < 1)
        return;
    // False means that nothing moved, so the grid and the selection stay as they are.
    if (!MoveColumnOrderRow(m_rows, row - 1, delta))
        return;
    FillColumnsGrid();
    // FillColumnsGrid has reselected the old position, so the selection must now follow the moved
    // duty: from row 3 with delta 1 it goes to row 4, and a further step moves the same duty.
    SelectRow(row + (delta > 0 ? 1 : -1));
}

void CColumnOrderDlg::OnResetOrder()
{
    if (AfxMessageBox(LoadText(98).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ResetColumnOrderRows(m_rows);
    // This puts the old selection back, so clearing it has to come afterwards.
    FillColumnsGrid();
    if (m_pGrid) {
        m_pGrid->selectionModel()->clearSelection();
        m_pGrid->selectionModel()->clearCurrentIndex();
    }
}

void CColumnOrderDlg::OnOK()
{
    // A list that meant every column and still has every mark keeps meaning every column: hidden
    // columns and duties added later stay in it.
    const auto allMarked = [this](bool ColumnOrderRow::*mark) {
        return std::all_of(m_rows.begin(), m_rows.end(), [mark](const ColumnOrderRow& row) { return row.*mark; });
    };
    // Both tests must run before CollectColumnOrderRows, which fills the lists they look at. A
    // list that came in with named columns stays a list of names, even if every mark is now set.
    const bool everyPrinted = m_vecPrintColumns.empty() && allMarked(&ColumnOrderRow::print);
    const bool everySynced = m_vecSyncColumns.empty() && allMarked(&ColumnOrderRow::sync);
    CollectColumnOrderRows(m_rows, m_vecSortedColumns, m_vecPrintColumns, m_vecSyncColumns);
    if (everyPrinted)
        m_vecPrintColumns.clear();
    if (everySynced)
        m_vecSyncColumns.clear();
    CDarkModeDialogEx::OnOK();
}
