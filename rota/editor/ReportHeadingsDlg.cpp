/*
 * Edits a report title and a one-column grid that holds a line for each heading of the rota.
 * Opening copies the lines into the grid: text and column number go into the cells, the format
 * flags into m_lineFormats. The alignment buttons change a line's flags and its look together, and
 * OnClickedOk writes the title and the lines back to the opener's objects. The opener must set
 * those pointers and the widths before the dialog opens.
 */
#include "rota/editor/ReportHeadingsDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DutyRotaReportTemplates.h"
#include "rota/editor/ColumnHeadingsDlg.h"
#include "rota/editor/core/ColumnHeadings.h"
#include "rota/reports/InsertDateDlg.h"
#include "services/Help.h"
#include "ui/EditEx.h"
#include "ui/GridCtrl.h"

#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>

namespace {

// Shared by all instances of the dialog; while it is empty, OnInsertDate runs the real date
// dialog.
std::function<bool(QWidget*, CString&)> g_reportInsertDatePrompt;

// Centre is tested first, so it wins if both bits are set; with neither bit the heading is aligned
// left.
Qt::Alignment ReportHeadingAlignment(DWORD format)
{
    return (format & HeadingFormatCentre) ? Qt::AlignHCenter : ((format & HeadingFormatRight) ? Qt::AlignRight : Qt::AlignLeft);
}

}  // namespace

void CReportHeadingsDlg::SetInsertDatePrompt(std::function<bool(QWidget*, CString&)> prompt)
{
    g_reportInsertDatePrompt = std::move(prompt);
}

CReportHeadingsDlg::CReportHeadingsDlg(QWidget* parent) : CDarkModeDialogEx(IDD_REPORT_HEADINGS, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-context-menu.html#EDIT_HEADINGS"));
    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_RH_INSERT_DATE, [this] { OnInsertDate(); });
    map.OnCommand(IDC_RH_ALIGN_LEFT, [this] { OnAlignLeft(); });
    map.OnCommand(IDC_RH_ALIGN_CENTRE, [this] { OnAlignCentre(); });
    map.OnCommand(IDC_RH_ALIGN_RIGHT, [this] { OnAlignRight(); });
    map.OnCommand(IDC_RH_HELP, [] { ShowHelpTopic(CString(u"tmbl-editor-context-menu.html#EDIT_HEADINGS")); });
}

QWidget* CReportHeadingsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_RH_GRID) {
        // The Qt parent owns the grid; m_pGrid only refers to it.
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

void CReportHeadingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RH_TITLE, m_strReportTitle);
}

BOOL CReportHeadingsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (m_pGrid) {
        CGridModel* model = m_pGrid->GetModel();
        model->SetColumnCount(1);
        model->SetRowCount(1);
        // Row 0 holds the caption and is fixed, so the heading lines start at row 1.
        model->SetFixedRowCount(1);
        model->SetFixedColumnCount(0);
        model->SetItemText(0, 0, LoadText(120));
        if (m_pEditorGrid) {
            for (const ReportHeadingLine& line : GetReportHeadingLines(*m_pEditorGrid, m_vecEditorWidths)) {
                const int row = model->GetRowCount();
                model->SetRowCount(row + 1);
                model->SetItemText(row, 0, line.text);
                // The source column is kept with the line because the row number need not equal
                // it: row 2 may stand for column 3.
                model->SetItemData(row, 0, line.column);
                model->SetItemAlignment(row, 0, ReportHeadingAlignment(line.format) | Qt::AlignVCenter);
                // One format is added for each row, which keeps the rule that grid row r uses
                // m_lineFormats[r - 1].
                m_lineFormats.push_back(line.format);
            }
        }
        m_pGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_pGrid->horizontalHeader()->hide();
        m_pGrid->verticalHeader()->hide();
        m_pGrid->resizeRowToContents(0);
    }
    SetupAlignmentButtons(*this);
    // The title must be in the member before UpdateData(FALSE) copies it to the control.
    if (m_pDocumentTitle)
        m_strReportTitle = *m_pDocumentTitle;
    UpdateData(FALSE);
    KeepLineEditSelectionEnd(GetDlgItemAs<QLineEdit>(IDC_RH_TITLE));
    if (m_pGrid && m_pGrid->GetRowCount() > 1)
        m_pGrid->SetFocusCell(1, 0);
    return TRUE;
}

DWORD CReportHeadingsDlg::GetLineFormat(int row) const
{
    // With three lines, rows 1 to 3 read indexes 0 to 2, while rows 0 and 4 give 0, the format of
    // a left-aligned heading.
    return row >= 1 && row <= static_cast<int>(m_lineFormats.size()) ? m_lineFormats[static_cast<size_t>(row - 1)] : 0;
}

void CReportHeadingsDlg::SetHeadingAlignment(const CCellID& cell, DWORD setBits, DWORD clearBits)
{
    // Row 0 and a focus cell that is not on a line are ignored, since neither has a stored format.
    if (!m_pGrid || cell.row < 1 || cell.row > static_cast<int>(m_lineFormats.size()))
        return;
    DWORD& format = m_lineFormats[static_cast<size_t>(cell.row - 1)];
    format = AlignHeadingFormat(format, setBits, clearBits);
    m_pGrid->GetModel()->SetItemAlignment(cell.row, 0, ReportHeadingAlignment(format) | Qt::AlignVCenter);
    m_pGrid->viewport()->update();
}

void CReportHeadingsDlg::OnAlignLeft()
{
    // Left has no bit of its own: it is the absence of the other two, so both are cleared.
    if (m_pGrid)
        SetHeadingAlignment(m_pGrid->GetFocusCell(), 0, HeadingFormatCentre | HeadingFormatRight);
}

void CReportHeadingsDlg::OnAlignCentre()
{
    // Clearing the opposite bit keeps centre and right from being set together.
    if (m_pGrid)
        SetHeadingAlignment(m_pGrid->GetFocusCell(), HeadingFormatCentre, HeadingFormatRight);
}

void CReportHeadingsDlg::OnAlignRight()
{
    if (m_pGrid)
        SetHeadingAlignment(m_pGrid->GetFocusCell(), HeadingFormatRight, HeadingFormatCentre);
}

void CReportHeadingsDlg::OnInsertDate()
{
    // Picks up what the user has typed, so that the branch without a line edit appends to the
    // current title.
    UpdateData(TRUE);
    CString code;
    const bool chosen = g_reportInsertDatePrompt ? g_reportInsertDatePrompt(this, code)
                                                 : RunInsertDateDialog(this, InsertDateRota, code);
    if (!chosen || code.IsEmpty())
        return;
    // At the end of the selection the title had before the button took the keyboard; a selection
    // is not replaced.
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_RH_TITLE)) {
        InsertAtLineEditSelectionEnd(edit, code);
        // The insertion changed the control only, so the member is read from it again.
        UpdateData(TRUE);
    } else {
        m_strReportTitle += code;
    }
}

void CReportHeadingsDlg::OnClickedOk()
{
    UpdateData(TRUE);
    if (m_pDocumentTitle)
        *m_pDocumentTitle = m_strReportTitle;
    if (m_pEditorGrid && m_pGrid) {
        std::vector<ReportHeadingLine> lines;
        // The lines are rebuilt from row 1 on, with the text from the grid, the flags from
        // m_lineFormats and the column from the item data, so each one returns to the column it
        // came from.
        for (int r = 1; r < m_pGrid->GetRowCount(); ++r)
            lines.push_back({m_pGrid->GetItemText(r, 0), GetLineFormat(r), static_cast<int>(m_pGrid->GetItemData(r, 0))});
        ApplyReportHeadings(*m_pEditorGrid, lines, m_strReportTitle);
    }
    EndDialog(IDOK);
}
