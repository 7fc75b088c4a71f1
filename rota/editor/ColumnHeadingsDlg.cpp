/*
 * Edits the rota's default column headings, their alignment and the report title. The constructor
 * fills m_values, OnInitDialog copies the headings into a two-column grid, and the alignment
 * buttons then change only the grid's cells. OnOK is the step that joins each cell's text and
 * alignment back into m_arrHeadings and saves, so leaving the window another way stores nothing.
 * An alignment travels as format bits in the heading strings and as Qt flags in the grid, and two
 * small helpers translate between them.
 */
#include "rota/editor/ColumnHeadingsDlg.h"

#include "resources/dialogs/CustomAssignmentTemplates.h"
#include "services/AssignmentTypeList.h"
#include "services/HalvornApp.h"
#include "services/LabelsInfoXml.h"
#include "ui/EditEx.h"
#include "ui/GridCtrl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// Shared by every dialog of this class. OnInitDialog reads it once to enable the button, so it has
// to be set before the window opens.
std::function<bool(QWidget*, CString&)> g_insertDatePrompt;

// Four lines of text aligned as the button does: the picture of the alignment.
QIcon AlignmentIcon(Qt::Alignment alignment, const QColor& colour)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(colour, 1.5));
    const int lengths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int length = lengths[i];
        // Both margins are 2 pixels: the 8-pixel line runs from 2 to 10 when left, from 14 - 8 = 6
        // to 14 when right, and from (16 - 8) / 2 = 4 to 12 when centred.
        const int x = alignment == Qt::AlignLeft ? 2 : (alignment == Qt::AlignRight ? 14 - length : (16 - length) / 2);
        const int y = 3 + i * 3;
        painter.drawLine(x, y, x + length, y);
    }
    return QIcon(picture);
}

// Centre is tested first, so it wins if both bits are set. Left has no bit of its own and is what
// remains when neither is set.
Qt::Alignment QtAlignmentOf(DWORD format)
{
    return (format & HeadingFormatCentre) ? Qt::AlignHCenter : ((format & HeadingFormatRight) ? Qt::AlignRight : Qt::AlignLeft);
}

// The reverse of QtAlignmentOf. Vertical flags in the cell's alignment are ignored, so AlignRight
// with AlignVCenter gives just HeadingFormatRight.
DWORD FormatOf(int alignment)
{
    if (alignment & Qt::AlignHCenter)
        return HeadingFormatCentre;
    return (alignment & Qt::AlignRight) ? HeadingFormatRight : 0;
}

}  // namespace

void SetupAlignmentButtons(DarkModeTools::CDarkModeDialogEx& dialog)
{
    const struct
    {
        int id;
        UINT tip;
        Qt::Alignment alignment;
    } buttons[] = {{IDC_ALIGN_LEFT, 121, Qt::AlignLeft}, {IDC_ALIGN_CENTRE, 123, Qt::AlignHCenter}, {IDC_ALIGN_RIGHT, 122, Qt::AlignRight}};
    for (const auto& b : buttons) {
        auto* button = dialog.GetDlgItemAs<QPushButton>(b.id);
        if (!button)
            continue;
        button->setIcon(AlignmentIcon(b.alignment, button->palette().color(QPalette::ButtonText)));
        button->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(LoadText(1727).ToQString(), LoadText(b.tip).ToQString()));
        button->setAccessibleName(LoadText(b.tip).ToQString());
    }
}

// An empty function is accepted too: the button is then greyed and OnInsertDate returns at once.
void CHeadingsDlg::SetInsertDatePrompt(std::function<bool(QWidget*, CString&)> prompt)
{
    g_insertDatePrompt = std::move(prompt);
}

// The two public members are references into m_values, so whatever writes them also changes what
// SaveHeadings stores.
CHeadingsDlg::CHeadingsDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_HEADINGS, parent), m_strReportTitle(m_values.m_strReportTitle),
      m_arrHeadings(m_values.m_arrHeadings)
{
    SetHelpTopic(CString(u"hlvn-options-headings.html"));
    m_messageMap.OnCommand(IDC_HEADINGS_INSERT_DATE, [this] { OnInsertDate(); });
    m_messageMap.OnCommand(IDC_ALIGN_LEFT, [this] { OnAlignLeft(); });
    m_messageMap.OnCommand(IDC_ALIGN_CENTRE, [this] { OnAlignCentre(); });
    m_messageMap.OnCommand(IDC_ALIGN_RIGHT, [this] { OnAlignRight(); });
    m_messageMap.OnCommand(IDC_HEADINGS_HELP, [this] { OnHelp(); });
}

QWidget* CHeadingsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // m_pGrid stays null if the template has no control with this id, which is why the other
    // methods test it.
    if (control.id == IDC_HEADINGS_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

void CHeadingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HEADINGS_TITLE, m_values.m_strReportTitle);
}

BOOL CHeadingsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (m_pGrid) {
        CGridModel* model = m_pGrid->GetModel();
        model->SetColumnCount(2);
        model->SetRowCount(static_cast<int>(m_arrHeadings.size()));
        model->SetFixedRowCount(0);
        model->SetFixedColumnCount(0);
        for (int r = 0; r < static_cast<int>(m_arrHeadings.size()); ++r) {
            CGridCell label;
            // The heading rows and m_arrHeadings share one index, so both lists must keep the same
            // order and length.
            label.text = LoadText(DutyRotaHeadingRows()[static_cast<size_t>(r)].labelString);
            label.state = GVIS_READONLY;
            model->SetCell(r, 0, label);
            CGridCell heading;
            heading.text = HeadingTextOf(m_arrHeadings[static_cast<size_t>(r)]);
            model->SetCell(r, 1, heading);
            // Comes after SetCell, because SetHeadingAlignment works on the alignment of the cell
            // already in the model and SetCell would replace it.
            SetHeadingAlignment(CCellID{r, 1}, HeadingCellFormat(m_arrHeadings[static_cast<size_t>(r)], 0), 0, FALSE);
        }
        m_pGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_pGrid->horizontalHeader()->hide();
        m_pGrid->verticalHeader()->hide();
    }
    SetupAlignmentButtons(*this);
    if (QWidget* insert = GetDlgItem(IDC_HEADINGS_INSERT_DATE))
        insert->setEnabled(static_cast<bool>(g_insertDatePrompt));
    UpdateData(FALSE);
    KeepLineEditSelectionEnd(GetDlgItemAs<QLineEdit>(IDC_HEADINGS_TITLE));
    return TRUE;
}

// A missing grid or cell gives 0, which reads as left-aligned.
DWORD CHeadingsDlg::GetHeadingFormat(int row) const
{
    const CGridCell* cell = m_pGrid ? m_pGrid->GetModel()->GetCell(row, 1) : nullptr;
    return cell ? FormatOf(cell->alignment) : 0;
}

void CHeadingsDlg::SetHeadingAlignment(const CCellID& cell, DWORD setBits, DWORD clearBits, BOOL redraw)
{
    if (!m_pGrid || !cell.IsValid() || cell.col != 1 || !m_pGrid->GetModel()->IsValid(cell.row, cell.col))
        return;
    // Clearing comes before setting. A centred cell sent to the right gives (Centre & ~Centre) |
    // Right = Right; if Centre stayed, QtAlignmentOf would still show it centred.
    const DWORD format = (GetHeadingFormat(cell.row) & ~clearBits) | setBits;
    m_pGrid->GetModel()->SetItemAlignment(cell.row, 1, QtAlignmentOf(format) | Qt::AlignVCenter);
    if (redraw)
        m_pGrid->viewport()->update();
}

void CHeadingsDlg::OnAlignLeft()
{
    // Left is stored as neither bit, so nothing is set and both are cleared.
    if (m_pGrid)
        SetHeadingAlignment(m_pGrid->GetFocusCell(), 0, HeadingFormatCentre | HeadingFormatRight, TRUE);
}

void CHeadingsDlg::OnAlignCentre()
{
    if (m_pGrid)
        SetHeadingAlignment(m_pGrid->GetFocusCell(), HeadingFormatCentre, HeadingFormatRight, TRUE);
}

void CHeadingsDlg::OnAlignRight()
{
    if (m_pGrid)
        SetHeadingAlignment(m_pGrid->GetFocusCell(), HeadingFormatRight, HeadingFormatCentre, TRUE);
}

void CHeadingsDlg::OnInsertDate()
{
    if (!g_insertDatePrompt)
        return;
    // Brings typed text into m_strReportTitle first, so that the branch without an edit control
    // appends to the current title.
    UpdateData(TRUE);
    CString code;
    if (!g_insertDatePrompt(this, code))
        return;
    // At the end of the selection the title had before the button took the keyboard; a selection
    // is not replaced.
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_HEADINGS_TITLE)) {
        InsertAtLineEditSelectionEnd(edit, code);
        // Reads the edit again, as the inserted code is so far only in the control.
        UpdateData(TRUE);
    } else {
        m_strReportTitle += code;
    }
}

void CHeadingsDlg::OnOK()
{
    UpdateData(TRUE);
    if (m_pGrid) {
        // Stops at the shorter of grid and array. Alignment changes reach m_arrHeadings only here,
        // through HeadingOfCell, so this loop must run before SaveHeadings.
        for (int r = 0; r < m_pGrid->GetRowCount() && r < static_cast<int>(m_arrHeadings.size()); ++r) {
            const CString text = m_pGrid->GetColumnCount() >= 2 ? m_pGrid->GetItemText(r, 1) : CString();
            m_arrHeadings[static_cast<size_t>(r)] = HeadingOfCell(text, GetHeadingFormat(r));
        }
    }
    SaveHeadings();
    CDarkModeDialogEx::OnOK();
}
