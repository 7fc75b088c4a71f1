/*
 * Shows validation findings for a set of weeks in a modeless grid and tells the owner window which
 * week to display. RunValidation is the entry point: it creates or reuses the window, gathers
 * findings into m_errors and fills the grid, or destroys the window when there are none. Row 0 is
 * the header, so finding n sits in row n + 1, and RemoveRow has to keep grid and vector in step.
 * Selecting or removing a row posts the week index stored in column 1 to the owner. OK, Cancel and
 * the close button all ask about exporting and then hide the window.
 */
#include "midweek/dialogs/ChristianLifeMinistryValidationDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/HalvornApp.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <limits>

namespace {

// The remove icon: a red circle with a white cross.
QPixmap RemoveIcon()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is cleared before drawing; the corners outside
    // the circle stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD9, 0x2B, 0x2B));
    // The half-pixel inset keeps the smoothed edge of the circle inside the 16 x 16 pixmap.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(11, 11));
    painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    return pixmap;
}

// Draws the remove icon over the normal cell, so selection and background still come from the base
// class. Row 0 is the header and gets no icon. It only paints; the click is handled by the dialog.
class RemoveIconDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.row() < 1)
            return;
        // Built at the first paint and then shared by all cells. A QPixmap needs the running GUI
        // application, so it must not be created during static initialisation.
        static const QPixmap icon = RemoveIcon();
        const QRect area = option.rect;
        // Centres the icon: a cell 26 wide and 20 high gives offsets of 5 and 2 pixels.
        painter->drawPixmap(area.x() + (area.width() - 16) / 2, area.y() + (area.height() - 16) / 2, icon);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(24, 20));
    }
};

}  // namespace

CChristianLifeMinistryValidationDlg::CChristianLifeMinistryValidationDlg()
    : CResizingDialog(u"MWBValidation", IDD_MWB_VALIDATION, nullptr, true, true)
{
    SetHelpTopic(u"mwb-editor-data-validation.html");
    m_messageMap.OnCommand(IDC_VALIDATION_HELP, [this] { OnHelp(); });
}

CChristianLifeMinistryValidationDlg::~CChristianLifeMinistryValidationDlg()
{
    DestroyWindow();
}

// Keeps the owner for PostToOwner and makes the dialog a window of its own, although it has a
// parent. Returns FALSE if the window could not be created; the caller then discards the object.
BOOL CChristianLifeMinistryValidationDlg::CreateModeless(QWidget* owner)
{
    m_pOwner = owner;
    setWindowFlag(Qt::Window, true);
    if (!Create(owner))
        return FALSE;
    // Centred over the owner until a saved position says otherwise.
    if (owner != nullptr && !ReadWindowPlacement(m_strLayoutKey).IsComplete()) {
        const QRect area = owner->frameGeometry();
        // With the owner centred at (600, 400) and a dialog of 400 x 300, the top left corner goes
        // to (400, 250).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return TRUE;
}

QWidget* CChristianLifeMinistryValidationDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // m_pGrid is set only here, while the template's controls are being created. The other methods
    // test it for null in case the grid was not made.
    if (control.id == IDC_VALIDATION_GRID) {
        m_pGrid = new CGridCtrl(parent);
        m_pGrid->setObjectName(QStringLiteral("ValidationErrorsGrid"));
        return m_pGrid;
    }
    return CResizingDialog::CreateControl(control, parent);
}

BOOL CChristianLifeMinistryValidationDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (m_pGrid == nullptr)
        return TRUE;
    m_pGrid->SetEditable(false);
    m_pGrid->SetColumnCount(3);
    m_pGrid->SetRowCount(1);
    m_pGrid->SetFixedRowCount(1);
    m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pGrid->setFocusPolicy(Qt::ClickFocus);
    m_pGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The view does not take ownership of a delegate, so the grid is passed as its parent and
    // deletes it.
    m_pGrid->setItemDelegateForColumn(0, new RemoveIconDelegate(m_pGrid));
    m_pGrid->SetItemText(0, 1, CString(u"Week of Meeting"));
    m_pGrid->SetItemText(0, 2, CString(u"Validation Error"));

    connect(m_pGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() >= 1 && index.column() == 0)
            RemoveRow(index.row());
    });
    // Follows the current row rather than clicks, so moving with the keyboard selects the week as
    // well.
    connect(m_pGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() >= 1)
                    OnSelectionChanged(current.row());
            });
    return TRUE;
}

void CChristianLifeMinistryValidationDlg::ValidateWeek(int nWeekIndex, CChristianLifeMinistryEntry* pWeek)
{
    // The grid addresses rows by int, header row included.
    if (m_errors.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max() - 1))
        return;
    ::ValidateWeek(m_errors, nWeekIndex, pWeek);
}

bool CChristianLifeMinistryValidationDlg::IsStudyPointSet(CChristianLifeMinistryEntry* pWeek, int nItem)
{
    return ::IsStudyPointSet(pWeek, nItem);
}

CString CChristianLifeMinistryValidationDlg::GetValidationErrorText(int nCode)
{
    return ::GetValidationErrorText(nCode);
}

void CChristianLifeMinistryValidationDlg::FillErrorGrid()
{
    if (m_pGrid == nullptr)
        return;
    const int rows = static_cast<int>(std::min<std::size_t>(m_errors.size(), std::numeric_limits<int>::max() - 1));
    // One row more than the findings, for the header: 3 findings make 4 rows. Setting the count
    // also drops rows left from an earlier run.
    m_pGrid->SetRowCount(rows + 1);
    for (int n = 0; n < rows; ++n) {
        const ValidationError& error = m_errors[static_cast<std::size_t>(n)];
        m_pGrid->SetItemText(n + 1, 0, CString());
        m_pGrid->SetItemText(n + 1, 1, error.dtWeek.Format(VAR_DATEVALUEONLY));
        // The week index travels with the row as item data, so RemoveRow and OnSelectionChanged
        // can read it from the grid without going to m_errors.
        m_pGrid->SetItemData(n + 1, 1, error.nWeekIndex);
        m_pGrid->SetItemText(n + 1, 2, GetValidationErrorText(error.nErrorCode));
    }
    m_pGrid->resizeRowsToContents();
    m_pGrid->AutoSizeColumns();
    // Comes after AutoSizeColumns so that the icon column, whose cells have no text, ends up with
    // this width.
    m_pGrid->SetColumnWidth(0, 26);
    // The last column takes the rest of the width, and no more: also once the rows need the
    // vertical scroll bar, which takes its width from the rows' (a wider column scrolled sideways,
    // and a click on a row then scrolled the remove icons out of view).
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
}

// Returns true only when no finding was made, and the holder is then empty. After false, a filled
// holder means that findings are on display, an empty one that the window could not be created. A
// window kept from an earlier run is reused with its findings cleared, so they do not add up.
bool CChristianLifeMinistryValidationDlg::RunValidation(std::unique_ptr<CChristianLifeMinistryValidationDlg>& holder,
                                                        QWidget* owner,
                                                        const std::vector<std::pair<int, CChristianLifeMinistryEntry*>>& weeks)
{
    if (holder) {
        holder->ClearErrors();
        holder->show();
        holder->raise();
    } else {
        holder = std::make_unique<CChristianLifeMinistryValidationDlg>();
        if (!holder->CreateModeless(owner)) {
            holder.reset();
            return false;
        }
        holder->show();
        holder->repaint();
    }
    for (const auto& [index, week] : weeks) {
        if (week != nullptr)
            holder->ValidateWeek(index, week);
    }
    if (!holder->m_errors.empty()) {
        holder->FillErrorGrid();
        return false;
    }
    holder->DestroyWindow();
    holder.reset();
    return true;
}

void CChristianLifeMinistryValidationDlg::RemoveRow(int row)
{
    if (m_pGrid == nullptr || row < 1 || row >= m_pGrid->GetRowCount())
        return;
    // Taken before the deletion, which may change the selection. It is put back by row number, so
    // the row that moves up becomes selected; if that number is now past the end, nothing is
    // restored.
    const CCellRange selection = m_pGrid->GetSelectedCellRange();
    m_pGrid->GetModel()->DeleteRow(row);
    // Grid row 3 belongs to m_errors[2], because the header takes row 0.
    const auto errorIndex = static_cast<std::size_t>(row - 1);
    if (errorIndex < m_errors.size())
        m_errors.erase(m_errors.begin() + static_cast<std::ptrdiff_t>(errorIndex));
    if (selection.minRow >= 1 && selection.minRow < m_pGrid->GetRowCount())
        m_pGrid->SetSelectedRange(CCellRange{selection.minRow, 0, selection.minRow, 2});
    m_pGrid->viewport()->update();

    if (m_pGrid->GetRowCount() <= 1) {
        // Only the header is left. The command is posted, not called, so the question in OnOK
        // comes up after this click has been handled.
        PostCommand(this, IDOK);
        return;
    }
    // The row that moved up into place, or the new last row when the bottom one went.
    const int shown = row < m_pGrid->GetRowCount() ? row : m_pGrid->GetRowCount() - 1;
    PostToOwner(TheApp().UWM_SELECT_MEETING_DATE, static_cast<WPARAM>(m_pGrid->GetItemData(shown, 1)));
}

void CChristianLifeMinistryValidationDlg::OnSelectionChanged(int row)
{
    if (m_pGrid == nullptr || row < 1)
        return;
    const LPARAM week = row < m_pGrid->GetRowCount() ? m_pGrid->GetItemData(row, 1) : 0;
    PostToOwner(TheApp().UWM_SELECT_MEETING_DATE, static_cast<WPARAM>(week));
}

void CChristianLifeMinistryValidationDlg::PostToOwner(UINT message, WPARAM wParam)
{
    // Without an owner the message goes to the Qt parent. A message number of 0 is dropped.
    QObject* target = m_pOwner != nullptr ? static_cast<QObject*>(m_pOwner) : parent();
    if (target != nullptr && message != 0)
        PostMessage(target, message, wParam, 0);
}

void CChristianLifeMinistryValidationDlg::AskExportAndHide()
{
    // The request is posted, so the window is hidden before the owner handles it. Any answer other
    // than Yes just hides the window.
    if (AfxMessageBox(QStringLiteral("Export again without validating?"), MB_YESNO | MB_ICONQUESTION) == IDYES)
        PostToOwner(TheApp().UWM_EXPORT_TO_XML, 0);
    // A modeless window closes by hiding: the editor keeps the object and its findings.
    hide();
}

void CChristianLifeMinistryValidationDlg::OnOK() { AskExportAndHide(); }

void CChristianLifeMinistryValidationDlg::OnCancel() { AskExportAndHide(); }

void CChristianLifeMinistryValidationDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event stops Qt from closing the window itself; AskExportAndHide does the
    // hiding.
    event->ignore();
    AskExportAndHide();
}

#include "moc_ChristianLifeMinistryValidationDlg.cpp"
