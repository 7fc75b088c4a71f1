/*
 * Lets the user choose, for the assignments in a list owned by the opener, the name with which
 * each one's rotation starts. The assignment grid shows one row per list element with a combo of
 * candidates; clicking a row rebuilds the name grid from that combo's options, the history and the
 * reference date. Clicking a person there writes the name into the combo of the row last clicked,
 * held in m_nFocusRow. The list itself stays untouched until OnOK passes the combo texts to
 * ApplyStartingNames. Row 0 of both grids is the header, so grid row r belongs to list element r -
 * 1. The opener sets the list, history and week before the dialog initialises.
 */
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSelectNamesDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "preview/core/TalkCategoryCodes.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/HistoryLookupLines.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeBase.h"
#include "ui/DemoLookupDlg.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/SortedLists.h"

#include <QHeaderView>

namespace {

constexpr int kDateColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kLookupColumn = 2;

}  // namespace

CChristianLifeMinistryAutoAssignSelectNamesDlg::CChristianLifeMinistryAutoAssignSelectNamesDlg(QWidget* parent)
    : CResizingDialog(CString(u"MWBAutoAssignSelectNamesDlg"), IDD_AUTO_ASSIGN_SELECT_NAMES, parent, false, true)
{
    SetHelpTopic(CString(u"mwb-editor-auto-assign-names"));
    m_messageMap.OnCommand(IDC_SSN_HELP, [this] { OnHelp(); });
    // Kept as a replaceable function. The default fills the lookup before DoModal, which returns
    // once the user closes it.
    m_showLookup = [this](const COleDateTime& reference, const std::vector<COleDateTime>& dates) {
        CDemoLookupDlg lookup(this);
        lookup.m_dtReference = reference;
        lookup.m_dates = dates;
        lookup.m_bDatesMode = true;
        lookup.DoModal();
    };
}

QWidget* CChristianLifeMinistryAutoAssignSelectNamesDlg::CreateControl(const DialogControlTemplate& control,
                                                                       QWidget* parent)
{
    // The dialog keeps plain pointers to its two grids, which belong to their Qt parent. They stay
    // null if the template has no such control, which OnInitDialog checks.
    if (control.id == IDC_SSN_ASSIGNMENT_GRID) {
        m_pAssignmentGrid = new CGridCtrl(parent);
        return m_pAssignmentGrid;
    }
    if (control.id == IDC_SSN_NAME_GRID) {
        m_pNameGrid = new CGridCtrl(parent);
        return m_pNameGrid;
    }
    return CResizingDialog::CreateControl(control, parent);
}

COleDateTime CChristianLifeMinistryAutoAssignSelectNamesDlg::ReferenceDate() const
{
    // A week whose date is not valid counts as no week at all.
    if (m_pReferenceWeek != nullptr && m_pReferenceWeek->WeekDate.GetStatus() == COleDateTime::valid) {
        return m_pReferenceWeek->WeekDate;
    }
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Drops the time of day, so 14:35 today becomes 0:00 today and calls made at different hours
    // give the same value.
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

BOOL CChristianLifeMinistryAutoAssignSelectNamesDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (m_pAssignmentGrid == nullptr || m_pNameGrid == nullptr) {
        return TRUE;
    }
    SetupGrids();
    FillAssignmentGrid();
    // The first assignment starts in focus, so the name grid is filled before any click. m_nKind
    // has to be set before FillNameGrid, which reads it to build the rows.
    if (m_pAssignments != nullptr && !m_pAssignments->empty()) {
        m_nKind = StartingNameColumnKind(m_pAssignments->front().column);
        m_nFocusRow = 1;
        m_pAssignmentGrid->SetFocusCell(1, 1);
        FillNameGrid(1);
    }
    return TRUE;
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::SetupGrids()
{
    // Settings common to both grids: one header row, and column and row sizes the user cannot
    // drag.
    for (CGridCtrl* grid : {m_pNameGrid, m_pAssignmentGrid}) {
        if (IsDarkModeObject()) {
            DarkModeTools::ApplyDarkGridColors(grid);
        }
        grid->SetFixedRowCount(1);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->setDragEnabled(false);
    }
    m_pNameGrid->SetEditable(false);
    m_pNameGrid->SetColumnCount(3);
    m_pNameGrid->SetRowCount(1);
    m_pNameGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pNameGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pNameGrid->setShowGrid(false);
    m_pNameGrid->SetItemText(0, kDateColumn, LoadText(124));
    m_pNameGrid->SetItemText(0, kNameColumn, LoadText(881));
    m_pNameGrid->SetItemText(0, kLookupColumn, LoadText(894));
    // 0 blank, 1 an eye, 2 an eye with a plus.
    m_pNameGrid->GetModel()->SetImageList(LoadGridImageList(20205));
    // Connected to clicks and not to selection changes, so moving through the names with the keys
    // does not choose one.
    connect(m_pNameGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { ClickName(index.row(), index.column()); });

    // The starting names are chosen in the combo cells; nothing else is edited or selected.
    m_pAssignmentGrid->SetEditable(true);
    m_pAssignmentGrid->SetColumnCount(2);
    m_pAssignmentGrid->SetRowCount(1);
    m_pAssignmentGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_pAssignmentGrid->SetItemText(0, 0, LoadText(63));
    m_pAssignmentGrid->SetItemText(0, 1, LoadText(62));
    connect(m_pAssignmentGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { ClickAssignmentRow(index.row()); });
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::FillAssignmentGrid()
{
    // A null list counts as empty and leaves just the header row.
    const int count = m_pAssignments != nullptr ? static_cast<int>(m_pAssignments->size()) : 0;
    m_pAssignmentGrid->SetRowCount(count + 1);
    CHalvornApp* app = AfxGetHalvornApp();
    const bool foreign = GetForeignGroupLanguage() != GROUP_COMMAND_NONE;
    // Holds the text of the first failure. Later ones leave it alone because it is no longer
    // empty, so ten failing calls still give one message.
    CString failure;
    for (int i = 0; i < count; ++i) {
        const AutoAssignItem& item = (*m_pAssignments)[static_cast<size_t>(i)];
        CGridCell label;
        label.text = GetAssignmentColumnLabel(item.column);
        label.data = item.column;
        label.state = GVIS_READONLY;
        m_pAssignmentGrid->GetModel()->SetCell(i + 1, 0, label);

        CStringArray names;
        if (app != nullptr && app->m_pToolsLibrary) {
            // A failing library leaves this assignment without candidates; the user hears once.
            try {
                ThrowIfFailed(ToolsInstance(app->m_pToolsLibrary)
                                  .GetPublishersWithAssignment(item.assignmentFlag, foreign, true, names));
            } catch (const _com_error& e) {
                // A call that failed part way may have added some names already; they are dropped
                // so that the combo does not offer an incomplete list.
                names.RemoveAll();
                if (failure.IsEmpty()) {
                    failure = e.ErrorMessage();
                }
            }
        }
        // The cell gets options but no text, so the row opens without a chosen name even if its
        // item already has a starting name.
        CGridCell combo;
        combo.kind = GridCellKind::DropDown;
        combo.optionsOnly = true;
        for (INT_PTR n = 0; n < names.GetSize(); ++n) {
            combo.options << names[n].ToQString();
        }
        // FillNameGrid reads the candidates back from these options, so this order also decides
        // how people without a date are listed there.
        SortListTexts(combo.options);
        m_pAssignmentGrid->GetModel()->SetCell(i + 1, 1, combo);
    }
    m_pAssignmentGrid->AutoSizeColumns();
    StretchLastColumn(m_pAssignmentGrid);
    // Shown after the loop, when the remaining assignments have their candidates and the grid is
    // complete.
    if (!failure.IsEmpty()) {
        AfxMessageBox(failure.ToQString(), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::ClickAssignmentRow(int row)
{
    // Row 0 is the header. With 5 assignments rows 1 to 5 pass, and row 5 reads element 4.
    if (m_pAssignments == nullptr || row < 1 || row > static_cast<int>(m_pAssignments->size())) {
        return;
    }
    // ClickName writes into this row and looks up dates of this kind, so both must be up to date
    // before the names are shown.
    m_nFocusRow = row;
    m_nKind = StartingNameColumnKind((*m_pAssignments)[static_cast<size_t>(row - 1)].column);
    FillNameGrid(row);
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::FillNameGrid(int row)
{
    const CGridCell* combo = m_pAssignmentGrid->GetModel()->GetCell(row, 1);
    std::vector<CString> candidates;
    // The candidates come from the combo and not from a second library call, so both grids offer
    // the same people.
    if (combo != nullptr) {
        for (const QString& name : combo->options) {
            candidates.push_back(CString(name));
        }
    }
    const auto rows = BuildStartingNameRows(m_NameHistory, candidates, ReferenceDate(), m_nKind);
    // The rows are about to hold other people; a selection left over would mark someone the user
    // did not pick.
    m_pNameGrid->clearSelection();
    m_pNameGrid->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const StartingNameRow& r = rows[i];
        const int gridRow = static_cast<int>(i) + 1;
        CGridCell date;
        date.state = GVIS_READONLY;
        // Without a date the cell keeps its default data, which the sort below relies on.
        if (r.hasDate) {
            date.text = FormatLookupDate(r.lastDate);
            date.data = DateToKey(r.lastDate);
        }
        m_pNameGrid->GetModel()->SetCell(gridRow, kDateColumn, date);
        CGridCell name;
        name.state = GVIS_READONLY;
        name.text = r.name;
        m_pNameGrid->GetModel()->SetCell(gridRow, kNameColumn, name);
        CGridCell lookup;
        lookup.state = GVIS_READONLY;
        if (r.lookup != StartingNameLookup::None) {
            // A later assignment of the kind shows in bold with the eye and plus.
            lookup.text = LoadText(894);
            lookup.image = r.lookup == StartingNameLookup::Later ? 2 : 1;
            lookup.bold = r.lookup == StartingNameLookup::Later;
        }
        m_pNameGrid->GetModel()->SetCell(gridRow, kLookupColumn, lookup);
    }
    // By the date keys of column 0, the longest ago first; the rows without a date (key 0) keep
    // their place on top, in the order of the names list.
    m_pNameGrid->GetModel()->SortCells(kDateColumn, true, [](const CGridCell& a, const CGridCell& b) {
        return CompareGridCellsByData(&a, &b, 0);
    });
    // Takes the focus off the cells, so no person looks chosen after a refill.
    m_pNameGrid->SetFocusCell(-1, -1);
    m_pNameGrid->AutoSizeColumns();
    StretchLastColumn(m_pNameGrid);
    m_pNameGrid->viewport()->update();
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::ClickName(int row, int col)
{
    // Skips the header and rows past the end.
    if (row < 1 || row >= m_pNameGrid->GetRowCount()) {
        return;
    }
    const CString name = m_pNameGrid->GetItemText(row, kNameColumn);
    // With an empty list the assignment grid has one row, the header; m_nFocusRow is then 1, the
    // test 1 < 1 fails and nothing is written.
    if (m_nFocusRow >= 1 && m_nFocusRow < m_pAssignmentGrid->GetRowCount()) {
        m_pAssignmentGrid->SetItemText(m_nFocusRow, 1, name);
    }
    // A click in the lookup column chooses the person as well and then opens the history.
    if (col == kLookupColumn) {
        const auto dates = StartingNameLookupDates(m_NameHistory, name, m_nKind);
        // No dates of this kind means no window. The function is tested too, since calling an
        // empty std::function throws.
        if (!dates.empty() && m_showLookup) {
            m_showLookup(ReferenceDate(), dates);
        }
    }
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::StretchLastColumn(CGridCtrl* grid)
{
    // Both tests matter to OnSize, which can run before the grid exists or before SetupGrids has
    // given it columns.
    if (grid == nullptr || grid->GetColumnCount() == 0) {
        return;
    }
    // The last column takes what the others leave of the grid's width, also after a scroll bar
    // comes or goes: a column wider than that would let a click slide the first one partly out of
    // view ("ost" for "Host"). Switched off and on again, the header fits it to the columns now.
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setStretchLastSection(true);
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    StretchLastColumn(m_pNameGrid);
}

void CChristianLifeMinistryAutoAssignSelectNamesDlg::OnOK()
{
    if (m_pAssignments != nullptr && m_pAssignmentGrid != nullptr) {
        std::vector<CString> chosen;
        // The assignment grid is not sorted in this class, so chosen[0] belongs to the first
        // assignment, chosen[1] to the second and so on. A row without a name still adds an empty
        // string; leaving it out would move later names onto the wrong assignments.
        for (int row = 1; row < m_pAssignmentGrid->GetRowCount(); ++row) {
            chosen.push_back(m_pAssignmentGrid->GetItemText(row, 1));
        }
        ApplyStartingNames(*m_pAssignments, chosen);
    }
    EndDialog(IDOK);
}

#include "moc_ChristianLifeMinistryAutoAssignSelectNamesDlg.cpp"
