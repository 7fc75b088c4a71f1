/*
 * Edits the order of the assignment columns and two flags for each, along with the week mode and
 * the choice to select names first. The class is both the dialog and, through its second base, the
 * settings record. Clicks and moves change the working copy m_rows, and ShowRow redraws the rows
 * concerned from it. OnOkOrRun hands the copy back with SetRows, saves the settings, builds the
 * assignment list and closes.
 */
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSettingsDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "ui/DarkModeBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CChristianLifeMinistryAutoAssignSettingsDlg::CChristianLifeMinistryAutoAssignSettingsDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_AUTO_ASSIGN_SETTINGS, parent)
{
    SetHelpTopic(CString(u"mwb-editor-auto-assign-settings"));
    m_messageMap.OnCommand(IDC_AAS_HELP, [this] { OnHelp(); });
    m_messageMap.OnCommand(IDC_AAS_RESET, [this] { OnReset(); });
    // OK and Run do the same work; the opener tells them apart by the result code passed to
    // EndDialog.
    m_messageMap.OnCommand(IDOK, [this] { OnOkOrRun(IDOK); });
    m_messageMap.OnCommand(IDC_AAS_RUN, [this] { OnOkOrRun(IDC_AAS_RUN); });
}

QWidget* CChristianLifeMinistryAutoAssignSettingsDlg::CreateControl(const DialogControlTemplate& control,
                                                                    QWidget* parent)
{
    if (control.id == IDC_AAS_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    if (control.id == IDC_AAS_ORDER_SPIN) {
        // An up-down control without a buddy: up reports -1, down +1.
        auto* box = new QWidget(parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* up = new QToolButton(box);
        up->setArrowType(Qt::UpArrow);
        up->setObjectName(QStringLiteral("up"));
        auto* down = new QToolButton(box);
        down->setArrowType(Qt::DownArrow);
        down->setObjectName(QStringLiteral("down"));
        // Both buttons expand in both directions, so they share the height of the box.
        for (QToolButton* b : {up, down}) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            layout->addWidget(b);
        }
        connect(up, &QToolButton::clicked, this, [this] { MoveSelectedRow(-1); });
        connect(down, &QToolButton::clicked, this, [this] { MoveSelectedRow(+1); });
        return box;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

void CChristianLifeMinistryAutoAssignSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    // DDX_Radio stores the zero-based position of the chosen button in the group that starts at
    // this control, so the order of the buttons gives m_nMode its meaning.
    DDX_Radio(pDX, IDC_AAS_MODE_ALL, m_nMode);
    // DDX_Check works on an int, so the flag passes through m_nSelectNames. When the controls are
    // being filled, the line after the exchange just gives the flag its own value back.
    m_nSelectNames = m_bSelectNames ? 1 : 0;
    DDX_Check(pDX, IDC_AAS_SELECT_NAMES, m_nSelectNames);
    m_bSelectNames = m_nSelectNames != 0;
}

BOOL CChristianLifeMinistryAutoAssignSettingsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    UpdateData(FALSE);
    if (m_pGrid != nullptr) {
        if (IsDarkModeObject()) {
            DarkModeTools::ApplyDarkGridColors(m_pGrid);
        }
        m_pGrid->SetEditable(false);
        m_pGrid->SetColumnCount(3);
        // One header row plus one row per assignment column; FillGrid writes into these rows and
        // does not resize the grid.
        m_pGrid->SetRowCount(1 + ASSIGNMENT_COLUMN_COUNT);
        m_pGrid->SetFixedRowCount(1);
        m_pGrid->GetModel()->SetImageList(LoadCheckBoxImageList(IsDarkModeObject()));
        m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pGrid->setShowGrid(false);
        m_pGrid->SetItemText(0, 0, LoadText(63));
        m_pGrid->SetItemText(0, 1, LoadText(4133));
        m_pGrid->SetItemText(0, 2, LoadText(4018));
        connect(m_pGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { ClickCell(index.row(), index.column()); });
        FillGrid();
        // Has to come before the measuring below, which shares out the width that the fitted
        // columns leave.
        m_pGrid->AutoSizeColumns();
        // The grid has not placed its vertical scroll bar before the dialog shows; leave room for
        // it when the rows overflow, or the stretched columns scroll sideways.
        const int frame = 2 * m_pGrid->frameWidth();
        int rowsHeight = 0;
        for (int row = 0; row < m_pGrid->GetRowCount(); ++row) {
            rowsHeight += m_pGrid->GetRowHeight(row);
        }
        int width = m_pGrid->width() - frame;
        if (rowsHeight > m_pGrid->height() - frame) {
            width -= m_pGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pGrid->verticalScrollBar());
        }
        // For a grid 400 wide with 2 of frame, a 17 wide scroll bar and columns of 120, 80 and 80,
        // room is 400 - 2 - 17 - 280 = 101. Column 1 gets 50 and column 2 gets 51, so the odd
        // pixel is not lost. Without room the fitted widths stay.
        const int room = width - m_pGrid->GetColumnWidth(0) - m_pGrid->GetColumnWidth(1) - m_pGrid->GetColumnWidth(2);
        if (room > 0) {
            m_pGrid->SetColumnWidth(1, m_pGrid->GetColumnWidth(1) + room / 2);
            m_pGrid->SetColumnWidth(2, m_pGrid->GetColumnWidth(2) + room - room / 2);
        }
    }
    return TRUE;
}

void CChristianLifeMinistryAutoAssignSettingsDlg::ShowRow(int row)
{
    // The row is not checked here: callers must pass 1 to m_rows.size(), as row 0 is the header
    // and row r shows m_rows[r - 1].
    const Row& r = m_rows[static_cast<size_t>(row - 1)];
    CGridCell label;
    label.text = GetAssignmentColumnLabel(r.column);
    label.data = r.column;
    label.state = GVIS_READONLY;
    m_pGrid->GetModel()->SetCell(row, 0, label);
    for (int col = 1; col <= 2; ++col) {
        const BYTE image = col == 1 ? r.performAssign : r.avoidConflicts;
        // 0 blank, 1 an empty box, 2 a ticked box. Clicks are handled here, so that a blank
        // image becomes an empty box first.
        CGridCell check;
        check.image = image;
        check.state = GVIS_READONLY;
        check.data = image;
        m_pGrid->GetModel()->SetCell(row, col, check);
    }
}

void CChristianLifeMinistryAutoAssignSettingsDlg::FillGrid()
{
    // Replaces the working copy, so changes not yet handed over with SetRows are gone after this.
    m_rows = GetRows();
    for (int row = 1; row <= static_cast<int>(m_rows.size()); ++row) {
        ShowRow(row);
    }
    // Gives the up-down control a row to move from the start.
    SelectRow(1);
}

void CChristianLifeMinistryAutoAssignSettingsDlg::SelectRow(int row)
{
    if (m_pGrid == nullptr || row < 1 || row > static_cast<int>(m_rows.size())) {
        return;
    }
    // The range covers all three columns, so the whole row is marked.
    m_pGrid->SetSelectedRange(CCellRange{row, 0, row, 2});
    m_pGrid->EnsureVisible(row, 0);
}

void CChristianLifeMinistryAutoAssignSettingsDlg::ClickCell(int row, int col)
{
    // Column 0 holds the label and has nothing to toggle.
    if (row < 1 || col < 1 || col > 2 || row > static_cast<int>(m_rows.size())) {
        return;
    }
    Row& r = m_rows[static_cast<size_t>(row - 1)];
    // A reference into m_rows, so the toggle changes the working copy that ShowRow then draws.
    BYTE& image = col == 1 ? r.performAssign : r.avoidConflicts;
    image = ToggledImage(image);
    ShowRow(row);
}

void CChristianLifeMinistryAutoAssignSettingsDlg::MoveSelectedRow(int step)
{
    if (m_pGrid == nullptr) {
        return;
    }
    const CCellRange range = m_pGrid->GetSelectedCellRange();
    // Moving needs exactly one selected row; with none, or with several, the click does nothing.
    if (!range.IsValid() || range.minRow != range.maxRow) {
        return;
    }
    // MoveRow reorders m_rows and returns the row's new place, or 0 if it did not move.
    const int target = MoveRow(m_rows, range.minRow, step);
    if (target == 0) {
        return;
    }
    ShowRow(range.minRow);
    ShowRow(target);
    // The selection follows the moved column, so clicking up twice on row 5 takes the same column
    // to 4 and then to 3.
    SelectRow(target);
}

void CChristianLifeMinistryAutoAssignSettingsDlg::OnReset()
{
    if (AfxMessageBox(LoadText(98).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // The reset works on the settings record, so the grid has to be filled from it again
    // afterwards.
    ResetColumns();
    FillGrid();
    m_pGrid->viewport()->update();
}

void CChristianLifeMinistryAutoAssignSettingsDlg::OnOkOrRun(int result)
{
    // The order matters: the radio and check values and the rows must be in the record before
    // SaveSettings and BuildAssignmentList, which take no arguments and work from it.
    UpdateData(TRUE);
    SetRows(m_rows);
    SaveSettings();
    BuildAssignmentList();
    EndDialog(result);
}

#include "moc_ChristianLifeMinistryAutoAssignSettingsDlg.cpp"
