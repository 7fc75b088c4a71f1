// The weekend meeting editor's list of away talks: the talks local speakers give elsewhere that week.
#include "weekend/WeekendMeetingDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "ui/DarkModeBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "weekend/AwayTalkDlg.h"
#include "weekend/core/AwayTalkForm.h"
#include "weekend/core/WeekendRoleHistory.h"

#include <QCursor>
#include <QHeaderView>
#include <QScrollBar>

#include <gsl/gsl>

namespace {
constexpr UINT AWAY_STRING_DATE = 124;
constexpr UINT AWAY_STRING_THEME = 83;
constexpr UINT AWAY_STRING_ARE_YOU_SURE = 98;
constexpr UINT AWAY_STRING_SPEAKER = 388;
constexpr UINT AWAY_STRING_CONGREGATION = 854;
// Columns 0 to 2 hold the date, speaker and congregation. The theme column takes up the spare
// width in ResizeAwayTalksGrid, and the last column carries only the menu picture, so it gets no
// heading text.
constexpr int AWAY_COLUMN_THEME = 3;
constexpr int AWAY_COLUMN_MENU = 4;
constexpr int AWAY_COLUMN_COUNT = 5;
// The menu picture of the editor's small menu buttons; magenta is its transparent key.
constexpr UINT AWAY_MENU_PNG_LIGHT = 25010;
constexpr UINT AWAY_MENU_PNG_DARK = 25045;
constexpr QRgb AWAY_MENU_KEY = 0xFFFF00FF;
}  // namespace

void CWeekendMeetingDlg::WireAwayTalkCommands()
{
    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_WME_AWAY_ADD, [this] { OnAddAwayTalk(); });
    map.OnCommand(IDC_WME_AWAY_EDIT, [this] { OnEditAwayTalk(); });
    map.OnCommand(IDC_WME_AWAY_DELETE, [this] { OnDeleteAwayTalk(); });
}

// Row 0 is the heading, so talk i of m_record.AwayTalks stands in row i + 1, and the other methods
// convert between the two by that offset. Without a grid nothing is set up or connected.
void CWeekendMeetingDlg::InitAwayTalksGrid()
{
    if (!m_pAwayTalksGrid)
        return;
    CGridCtrl& grid = *m_pAwayTalksGrid;
    grid.SetEditable(false);
    grid.SetColumnCount(AWAY_COLUMN_COUNT);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetItemText(0, 0, LoadText(AWAY_STRING_DATE));
    grid.SetItemText(0, 1, LoadText(AWAY_STRING_SPEAKER));
    grid.SetItemText(0, 2, LoadText(AWAY_STRING_CONGREGATION));
    grid.SetItemText(0, AWAY_COLUMN_THEME, LoadText(AWAY_STRING_THEME));
    // The button picture is drawn larger; the list holds it at 16 x 16.
    QImage menu = LoadPngBitmap(IsDarkModeObject() ? AWAY_MENU_PNG_DARK : AWAY_MENU_PNG_LIGHT);
    if (!menu.isNull() && menu.size() != QSize(16, 16))
        menu = menu.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    grid.GetModel()->SetImageList(MakeImageList(menu, 16, AWAY_MENU_KEY));
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are matched to m_record.AwayTalks by position alone, so sorting the view would make
    // Edit and Delete act on the wrong talk.
    grid.setSortingEnabled(false);
    grid.horizontalHeader()->setStretchLastSection(false);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (IsDarkModeObject())
        DarkModeTools::ApplyDarkGridColors(&grid);
    FillAwayTalksGrid();

    connect(&grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { OnAwayTalksGridClick(index.row(), index.column()); });
    // The heading row lies in a pane of its own.
    connect(&grid, &CGridCtrl::fixedCellClicked, this, [this](int row, int col) { OnAwayTalksGridClick(row, col); });
    // A double click on a talk sends the Edit button's own command, so both ways end in
    // OnEditAwayTalk. A row that holds no talk is ignored.
    connect(&grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (IsAwayTalkRow(index.row()))
            PostCommand(this, IDC_WME_AWAY_EDIT);
    });
}

void CWeekendMeetingDlg::UpdateAwayTalkStates(const WeekendControlStates& states)
{
    // Edit and Delete need a current talk as well as the flag in the states; Add depends on
    // neither.
    const bool editDelete = states.AwayTalkEditDelete && CurrentAwayTalkIndex() >= 0;
    const auto enable = [this](int id, bool on) {
        if (QWidget* widget = GetDlgItem(id))
            widget->setEnabled(on);
    };
    enable(IDC_WME_AWAY_ADD, true);
    enable(IDC_WME_AWAY_EDIT, editDelete);
    enable(IDC_WME_AWAY_DELETE, editDelete);
}

// Writes the whole list anew from the record, for use after changes that may touch more than one
// talk. The row count is set first because SetAwayTalkRow ignores rows the grid does not have:
// three talks need four rows, and the talks go into rows 1 to 3.
void CWeekendMeetingDlg::FillAwayTalksGrid()
{
    if (!m_pAwayTalksGrid)
        return;
    m_pAwayTalksGrid->SetRowCount(1 + static_cast<int>(m_record.AwayTalks.size()));
    int row = 1;
    for (const AwayTalk& talk : m_record.AwayTalks)
        SetAwayTalkRow(row++, talk);
    ResizeAwayTalksGrid();
}

void CWeekendMeetingDlg::SetAwayTalkRow(int row, const AwayTalk& talk)
{
    if (!m_pAwayTalksGrid || row < 1 || row >= m_pAwayTalksGrid->GetRowCount())
        return;
    // The four texts fill columns 0 to 3 in the order of the headings; the menu picture's column
    // is set apart, by image index.
    const std::array<CString, 4> texts = AwayTalkRowTexts(talk, m_talks);
    for (int col = 0; col < static_cast<int>(texts.size()); ++col)
        m_pAwayTalksGrid->SetItemText(row, col, texts[gsl::narrow<size_t>(col)]);
    m_pAwayTalksGrid->GetModel()->SetItemImage(row, AWAY_COLUMN_MENU, 0);
}

void CWeekendMeetingDlg::ResizeAwayTalksGrid()
{
    if (!m_pAwayTalksGrid)
        return;
    CGridCtrl& grid = *m_pAwayTalksGrid;
    // Each column is first fitted to its content, then the theme column alone is adjusted to the
    // room left. This has to run again whenever rows or texts change, since both the fitted widths
    // and the need for a scroll bar may differ.
    grid.AutoSizeColumns();
    if (grid.GetColumnCount() <= AWAY_COLUMN_THEME)
        return;
    std::vector<int> widths;
    int height = 0;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        widths.push_back(grid.GetColumnWidth(col));
    for (int row = 0; row < grid.GetRowCount(); ++row)
        height += grid.GetRowHeight(row);
    // The room inside the frame, less a vertical scroll bar once the rows no longer fit: the bar
    // may not have appeared yet when rows were just added.
    const QSize room = grid.maximumViewportSize();
    int client = room.width();
    if (height > room.height() && grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        client -= grid.verticalScrollBar()->sizeHint().width();
    // A negative result means there is no width to apply, and the theme column keeps its fitted
    // one.
    const int width = FillingColumnWidth(widths, client, AWAY_COLUMN_THEME);
    if (width >= 0)
        grid.SetColumnWidth(AWAY_COLUMN_THEME, width);
    grid.doItemsLayout();
}

// Turns the grid's focus row into an index in m_record.AwayTalks, or -1 when no talk is current.
// With two talks, row 2 gives 1, while row 0, row 3 and a focus row of -1 all give -1. Callers
// must test for -1 before indexing.
int CWeekendMeetingDlg::CurrentAwayTalkIndex() const
{
    if (!m_pAwayTalksGrid)
        return -1;
    const int row = m_pAwayTalksGrid->GetFocusCell().row;
    return row >= 1 && row <= static_cast<int>(m_record.AwayTalks.size()) ? row - 1 : -1;
}

bool CWeekendMeetingDlg::IsAwayTalkRow(int row) const
{
    return row >= 1 && row <= static_cast<int>(m_record.AwayTalks.size());
}

void CWeekendMeetingDlg::OnAwayTalksGridClick(int row, int col)
{
    if (!m_pAwayTalksGrid)
        return;
    const bool dataRow = IsAwayTalkRow(row);
    // A click on the heading leaves no current talk for Edit and Delete to act on.
    if (!dataRow)
        m_pAwayTalksGrid->setCurrentIndex(QModelIndex());
    if (QWidget* edit = GetDlgItem(IDC_WME_AWAY_EDIT))
        edit->setEnabled(dataRow);
    if (QWidget* remove = GetDlgItem(IDC_WME_AWAY_DELETE))
        remove->setEnabled(dataRow);
    ShowRoleHistory(kWeekendRoleAwaySpeaker);
    m_pCurrentField = nullptr;
    // The menu finds its talk through CurrentAwayTalkIndex, not through the row passed here, so it
    // relies on the clicked row being the current one.
    if (dataRow && col == AWAY_COLUMN_MENU)
        ShowSpeakerMenu(QCursor::pos(), true);
}

void CWeekendMeetingDlg::OnAddAwayTalk()
{
    if (AddAwayTalkWithDialog(this, m_record.MeetingDate, m_record.AwayTalks) != IDOK || !m_pAwayTalksGrid)
        return;
    // The old row count is the index of the new last row. With two talks there are three rows, so
    // the added talk, now at the back of the record's list, goes into row 3.
    const int row = m_pAwayTalksGrid->GetRowCount();
    m_pAwayTalksGrid->SetRowCount(row + 1);
    SetAwayTalkRow(row, m_record.AwayTalks.back());
    ResizeAwayTalksGrid();
    UpdateControlStates();
}

void CWeekendMeetingDlg::OnEditAwayTalk()
{
    const int index = CurrentAwayTalkIndex();
    if (index < 0)
        return;
    // The dialog works on the record's own talk through this reference, so after IDOK only its row
    // has to be rewritten.
    AwayTalk& talk = m_record.AwayTalks[gsl::narrow<size_t>(index)];
    if (EditAwayTalkWithDialog(this, talk) != IDOK)
        return;
    SetAwayTalkRow(index + 1, talk);
    ResizeAwayTalksGrid();
}

void CWeekendMeetingDlg::OnDeleteAwayTalk()
{
    const int index = CurrentAwayTalkIndex();
    if (index < 0)
        return;
    if (AfxMessageBox(LoadText(AWAY_STRING_ARE_YOU_SURE).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The talk and its row must go together to keep the offset of one. Deleting index 1 of three
    // talks removes row 2; the former third talk then has index 1 and moves up to row 2.
    m_record.AwayTalks.erase(m_record.AwayTalks.begin() + index);
    if (m_pAwayTalksGrid) {
        m_pAwayTalksGrid->GetModel()->DeleteRow(index + 1);
        // No row stays current: Edit and Delete wait for the next click.
        m_pAwayTalksGrid->setCurrentIndex(QModelIndex());
        m_pAwayTalksGrid->clearSelection();
        ResizeAwayTalksGrid();
    }
    UpdateControlStates();
}
