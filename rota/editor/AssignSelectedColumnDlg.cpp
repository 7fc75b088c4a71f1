/*
 * Edits a list of actions, each of which fills one assignment's column. Action grid row n shows
 * m_arrActions[n - 1], and the other controls show the action at m_nCurrent. Changes made there
 * are only pending until ApplyChanges writes them to the action or CancelChanges reloads it;
 * meanwhile the action grid, the list buttons and OK are disabled. UpdateControls derives these
 * states and follows every change of the list, the current action or the pending flag.
 * m_arrAssignments must be filled before the dialog opens. OnOK saves the list with its options,
 * while OnCancel saves nothing.
 */
#include "rota/editor/AssignSelectedColumnDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/DutyRotaAutoAssignTemplates.h"
#include "rota/editor/SelectStartingNamesDlg.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsObjects.h"
#include "ui/DarkModeBase.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>

#include <algorithm>

namespace {

// The action grid column that shows a check box image instead of text.
constexpr int kAvoidColumn = 3;

// The duty check of the tools library: Cleaning takes anybody; every other duty a publisher marked
// for it.
bool ToolsAcceptsName(const SingleColumnAction& record, const CString& name)
{
    // The two Cleaning ids are adjacent, and both pass before the library is needed.
    if (record.m_byAssignmentId == AssignCleaning1 || record.m_byAssignmentId == AssignCleaning1 + 1)
        return true;
    // Without the application or its tools library no other duty can be checked, so the name is
    // refused.
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app || !app->m_pToolsLibrary)
        return false;
    IToolsLibraryPtr library = app->m_pToolsLibrary;
    ToolsLib::PublisherPtr publisher;
    if (!ToolsFindPublisher(library, name, publisher) || !publisher)
        return false;
    return IsPublisherAvailableForDuty(record, *publisher);
}

// Ignores a missing grid or one without columns, so OnSize may call it before SetupGrids has run.
void StretchColumns(CGridCtrl* grid)
{
    if (!grid || grid->GetColumnCount() < 1)
        return;
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

}  // namespace

CAssignSelectedColumnDlg::CAssignSelectedColumnDlg(QWidget* parent)
    : CResizingDialog(CString(u"SingleColumn"), IDD_ASSIGN_SINGLE_COLUMN, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-assign-single-column.html"));
    m_dateReference = COleDateTime::GetCurrentTime();
    // The history source and the name check are replaceable members; FillNamesGrid tests each
    // before using it and can do without either.
    m_historySource = [](const SingleColumnAction& record, const COleDateTime& date) {
        return ToolsDutyHistoryOf(SingleColumnIndexOf(record), SingleColumnKindOf(record), date);
    };
    m_acceptName = ToolsAcceptsName;
    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_ASC_HELP, [this] { OnHelp(); });
    map.OnCommand(IDC_ASC_APPLY, [this] { ApplyChanges(); });
    map.OnCommand(IDC_ASC_CANCEL_CHANGES, [this] { CancelChanges(); });
    map.OnCommand(IDC_ASC_ADD, [this] { AddToList(); });
    map.OnCommand(IDC_ASC_DELETE, [this] { DeleteFromList(); });
    map.OnCommand(IDC_ASC_MOVE_UP, [this] { MoveAction(-1); });
    map.OnCommand(IDC_ASC_MOVE_DOWN, [this] { MoveAction(1); });
    map.OnCommand(IDC_ASC_AVOID_CONFLICTS, [this] { SetPending(); });
    // This box is an option of the whole dialog, not of one action, so it refreshes the control
    // states without marking a change as pending.
    map.OnCommand(IDC_ASC_POPULATE_SINGLE, [this] { UpdateControls(); });
}

// Puts a CGridCtrl in place of the two grid controls and leaves the others to the base class. A
// grid the template does not hold stays null, which is why the other methods test the pointers.
QWidget* CAssignSelectedColumnDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_ASC_ACTION_GRID) {
        m_pActionGrid = new CGridCtrl(parent);
        return m_pActionGrid;
    }
    if (control.id == IDC_ASC_CANDIDATE_GRID) {
        m_pCandidateGrid = new CGridCtrl(parent);
        return m_pCandidateGrid;
    }
    return CResizingDialog::CreateControl(control, parent);
}

// UpdateData(TRUE) runs this to read the controls into the members, UpdateData(FALSE) to show the
// members. m_nMeetingsIndex is a list position, one less than the number of meetings.
void CAssignSelectedColumnDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ASC_POPULATE_SINGLE, m_bPopulateSingleColumn);
    DDX_Check(pDX, IDC_ASC_REDISPLAY, m_bRedisplay);
    DDX_Check(pDX, IDC_ASC_SHOW_CONFLICTS, m_bShowConflicts);
    DDX_CBIndex(pDX, IDC_ASC_MEETINGS, m_nMeetingsIndex);
    DDX_Check(pDX, IDC_ASC_AVOID_CONFLICTS, m_bAvoidConflictsCheck);
}

BOOL CAssignSelectedColumnDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (m_arrAssignments.empty()) {
        // Nothing to offer: the command does nothing.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_pAssignment = GetDlgItemAs<QComboBox>(IDC_ASC_ASSIGNMENT);
    if (m_pAssignment) {
        // Each entry carries its index in m_arrAssignments as item data, which SelectedAssignment
        // reads back.
        for (size_t i = 0; i < m_arrAssignments.size(); ++i)
            m_pAssignment->addItem(m_arrAssignments[i].m_strHeading.ToQString(), static_cast<int>(i));
        // activated is emitted only for a choice by the user, so ShowCurrentAction can set the
        // index without marking a change as pending.
        connect(m_pAssignment, qOverload<int>(&QComboBox::activated), this, [this](int) { OnAssignmentChanged(); });
    }
    if (auto* meetings = GetDlgItemAs<QComboBox>(IDC_ASC_MEETINGS)) {
        for (int n = 1; n <= 10; ++n)
            meetings->addItem(QString::number(n));
        connect(meetings, qOverload<int>(&QComboBox::activated), this, [this](int) { SetPending(); });
    }
    SetupGrids();
    if (m_pAssignment) {
        m_pAssignment->setCurrentIndex(0);
        FillNamesGrid(SelectedAssignment(), true);
    }
    UpdateData(FALSE);
    SingleColumnOptions options;
    m_arrActions = LoadActionList(m_arrAssignments, options);
    m_bShowConflicts = options.m_bShowConflicts;
    m_bPopulateSingleColumn = options.m_bPopulateSingleColumn;
    m_bRedisplay = options.m_bRedisplay;
    // With no actions loaded, the list starts from the defaults for the offered assignments.
    if (m_arrActions.empty())
        m_arrActions = DefaultActionList(m_arrAssignments);
    // -1 stands for "no current action"; the methods that use m_nCurrent check for it.
    m_nCurrent = m_arrActions.empty() ? -1 : 0;
    // The loaded options must reach the check boxes here, because UpdateControls reads the boxes
    // back into the members and would otherwise replace the options with the old states.
    UpdateData(FALSE);
    FillActionGrid();
    ShowCurrentAction();
    // Row 0 holds the column titles, so the first action is in row 1. With an empty list the call
    // does nothing.
    SelectActionRow(1);
    m_bChangesPending = false;
    UpdateControls();
    return TRUE;
}

void CAssignSelectedColumnDlg::SetupGrids()
{
    for (CGridCtrl* grid : {m_pActionGrid, m_pCandidateGrid}) {
        if (!grid)
            continue;
        if (IsDarkModeObject())
            DarkModeTools::ApplyDarkGridColors(grid);
        grid->SetEditable(false);
        grid->SetFixedRowCount(1);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->setDragEnabled(false);
    }
    if (m_pActionGrid) {
        m_pActionGrid->SetColumnCount(4);
        // Only the title row for now; FillActionGrid adds a row for each action.
        m_pActionGrid->SetRowCount(1);
        m_pActionGrid->SetItemText(0, 0, LoadText(63));
        m_pActionGrid->SetItemText(0, 1, LoadText(62));
        m_pActionGrid->SetItemText(0, 2, LoadText(4017));
        m_pActionGrid->SetItemText(0, 3, LoadText(4018));
        // WriteActionRow picks the images of this list by index.
        m_pActionGrid->GetModel()->SetImageList(LoadCheckBoxImageList(IsDarkModeObject()));
        StretchColumns(m_pActionGrid);
        // A click on the title row arrives as row 0, which the handler ignores.
        connect(m_pActionGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnActionRowClicked(index.row()); });
    }
    if (m_pCandidateGrid) {
        m_pCandidateGrid->SetColumnCount(2);
        m_pCandidateGrid->SetRowCount(1);
        m_pCandidateGrid->SetItemText(0, 0, LoadText(124));
        m_pCandidateGrid->SetItemText(0, 1, LoadText(62));
        StretchColumns(m_pCandidateGrid);
        connect(m_pCandidateGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnCandidateClicked(index.row()); });
    }
}

void CAssignSelectedColumnDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    StretchColumns(m_pActionGrid);
}

// Returns the chosen entry of m_arrAssignments, or null when nothing is chosen or the stored index
// is out of range. The pointer leads into the vector and holds only while that is unchanged.
const SingleColumnAction* CAssignSelectedColumnDlg::SelectedAssignment() const
{
    if (!m_pAssignment || m_pAssignment->currentIndex() < 0)
        return nullptr;
    const int index = m_pAssignment->currentData().toInt();
    return index >= 0 && index < static_cast<int>(m_arrAssignments.size()) ? &m_arrAssignments[static_cast<size_t>(index)]
                                                                          : nullptr;
}

// Copies one action into its grid row; a row without an action is ignored. It has to run after
// each change to an action, since the grid keeps its own copy of the texts.
void CAssignSelectedColumnDlg::WriteActionRow(int row)
{
    if (!m_pActionGrid || row < 1 || row > static_cast<int>(m_arrActions.size()))
        return;
    const SingleColumnAction& action = m_arrActions[static_cast<size_t>(row - 1)];
    CGridCell heading;
    heading.text = action.m_strHeading;
    heading.state = GVIS_READONLY;
    m_pActionGrid->GetModel()->SetCell(row, 0, heading);
    CGridCell start;
    start.text = action.m_strStartName;
    start.state = GVIS_READONLY;
    m_pActionGrid->GetModel()->SetCell(row, 1, start);
    CGridCell meetings;
    meetings.text.Format(u"%d", static_cast<int>(action.m_byMeetings));
    meetings.state = GVIS_READONLY;
    m_pActionGrid->GetModel()->SetCell(row, 2, meetings);
    CGridCell avoid;
    // Image 2 stands for a set flag, image 1 for a clear one.
    avoid.image = action.m_bAvoidConflicts ? 2 : 1;
    avoid.state = GVIS_READONLY;
    m_pActionGrid->GetModel()->SetCell(row, kAvoidColumn, avoid);
}

void CAssignSelectedColumnDlg::FillActionGrid()
{
    if (!m_pActionGrid)
        return;
    // One row more than there are actions, for the titles: three actions need four rows.
    m_pActionGrid->SetRowCount(static_cast<int>(m_arrActions.size()) + 1);
    for (int row = 1; row <= static_cast<int>(m_arrActions.size()); ++row)
        WriteActionRow(row);
}

void CAssignSelectedColumnDlg::SelectActionRow(int row)
{
    if (!m_pActionGrid || row < 1 || row >= m_pActionGrid->GetRowCount())
        return;
    m_pActionGrid->SetSelectedRange(CCellRange{row, 0, row, 3});
    m_pActionGrid->SetFocusCell(row, 0);
}

// Loads the current action into the controls. UpdateData(FALSE) must come before any
// UpdateControls, which would otherwise read the previous action's values back from the controls.
void CAssignSelectedColumnDlg::ShowCurrentAction()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_arrActions.size()) || !m_pAssignment)
        return;
    const SingleColumnAction& action = m_arrActions[static_cast<size_t>(m_nCurrent)];
    // An action is matched to its assignment by heading, and MatchFixedString ignores case.
    const int found = m_pAssignment->findText(action.m_strHeading.ToQString(), Qt::MatchFixedString);
    if (found < 0)
        return;
    m_pAssignment->setCurrentIndex(found);
    // Turns the stored number into a list position within the ten entries: 3 becomes 2, 0 is
    // raised to 1 and becomes 0, and 12 is cut to 10 and becomes 9.
    m_nMeetingsIndex = std::clamp(static_cast<int>(action.m_byMeetings), 1, 10) - 1;
    m_bAvoidConflictsCheck = action.m_bAvoidConflicts;
    UpdateData(FALSE);
    FillNamesGrid(&action, false);
}

// Lists the candidates for a record, built from its names, the duty history up to the reference
// date source and the name check. With suggestion set the first candidate is selected; without it,
// the record's own start name, if it is listed.
void CAssignSelectedColumnDlg::FillNamesGrid(const SingleColumnAction* record, bool suggestion)
{
    if (!record || !m_pCandidateGrid)
        return;
    // A selection left from the previous names could otherwise be taken by ApplyChanges as the
    // start name.
    m_pCandidateGrid->clearSelection();
    std::vector<std::pair<COleDateTime, CString>> history;
    if (m_historySource)
        history = m_historySource(*record, m_dateReference);
    std::function<bool(const CString&)> accept;
    if (m_acceptName)
        accept = [this, record](const CString& name) { return m_acceptName(*record, name); };
    // A record without a name list counts as one with no names.
    const std::vector<SingleColumnCandidate> rows = BuildSingleColumnCandidates(
        record->m_pNames ? *record->m_pNames : std::vector<CString>(), history, accept);
    m_pCandidateGrid->SetRowCount(static_cast<int>(rows.size()) + 1);
    int select = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        CGridCell date;
        date.state = GVIS_READONLY;
        // A candidate without a valid date gets an empty date cell.
        if (rows[i].date.GetStatus() == COleDateTime::valid)
            date.text = rows[i].date.Format(VAR_DATEVALUEONLY);
        m_pCandidateGrid->GetModel()->SetCell(row, 0, date);
        CGridCell name;
        name.state = GVIS_READONLY;
        name.text = rows[i].name;
        m_pCandidateGrid->GetModel()->SetCell(row, 1, name);
        // Once select is set, later rows with the same name are passed over, so the first match is
        // kept.
        if (select < 0 && !suggestion && !record->m_strStartName.IsEmpty() && rows[i].name == record->m_strStartName)
            select = row;
    }
    if (suggestion && !rows.empty())
        select = 1;
    // select stays -1 when there are no rows or the start name is not among them; then nothing is
    // selected.
    if (select > 0) {
        m_pCandidateGrid->SetSelectedRange(CCellRange{select, 0, select, 1});
        m_pCandidateGrid->EnsureVisible(select, 1);
    }
}

void CAssignSelectedColumnDlg::SetPending()
{
    m_bChangesPending = true;
    UpdateControls();
}

// The candidates belong to an assignment, so they are rebuilt with a new suggestion. The action
// itself keeps its old assignment until ApplyChanges.
void CAssignSelectedColumnDlg::OnAssignmentChanged()
{
    FillNamesGrid(SelectedAssignment(), true);
    SetPending();
}

void CAssignSelectedColumnDlg::OnActionRowClicked(int row)
{
    // While a change is pending the current action must stay the same, or ApplyChanges would write
    // the change into another one.
    if (m_bChangesPending || row < 1 || row > static_cast<int>(m_arrActions.size()))
        return;
    m_nCurrent = row - 1;
    ShowCurrentAction();
    UpdateControls();
}

void CAssignSelectedColumnDlg::OnCandidateClicked(int row)
{
    if (row < 1 || !m_pCandidateGrid || row >= m_pCandidateGrid->GetRowCount())
        return;
    // The name is not stored here: the grid's selection holds it until ApplyChanges reads it.
    SetPending();
}

void CAssignSelectedColumnDlg::ApplyChanges()
{
    UpdateData(TRUE);
    if (m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_arrActions.size())) {
        SingleColumnAction& action = m_arrActions[static_cast<size_t>(m_nCurrent)];
        // Without a chosen assignment the action keeps the one it had.
        if (const SingleColumnAction* record = SelectedAssignment()) {
            action.m_strHeading = record->m_strHeading;
            action.m_byAssignmentId = record->m_byAssignmentId;
            action.m_byTypeKey = record->m_byTypeKey;
            action.m_bBuiltInType = record->m_bBuiltInType;
            // The action fills the new assignment's column from that assignment's own names.
            action.m_pNames = record->m_pNames;
        }
        // The way back from list position to number: 0 becomes 1 and 9 becomes 10. A position of
        // -1, nothing chosen, also gives 1.
        action.m_byMeetings = static_cast<BYTE>(std::clamp(m_nMeetingsIndex, 0, 9) + 1);
        action.m_bAvoidConflicts = m_bAvoidConflictsCheck ? 1 : 0;
        // Emptied first, so an action without a selected candidate ends up with no start name
        // rather than its former one.
        action.m_strStartName.Empty();
        if (m_pCandidateGrid) {
            const CCellRange selected = m_pCandidateGrid->GetSelectedCellRange();
            if (selected.IsValid() && selected.minRow >= 1)
                action.m_strStartName = m_pCandidateGrid->GetItemText(selected.minRow, 1);
        }
        WriteActionRow(m_nCurrent + 1);
    }
    m_bChangesPending = false;
    UpdateControls();
}

// The stored action needs no repair, because pending changes exist only in the controls; reloading
// them from m_arrActions is enough.
void CAssignSelectedColumnDlg::CancelChanges()
{
    m_bChangesPending = false;
    // The action's own values first: the states follow them, not the changes given up.
    ShowCurrentAction();
    UpdateControls();
}

void CAssignSelectedColumnDlg::AddToList()
{
    // front() needs at least one assignment, which holds because OnInitDialog ends the dialog when
    // there is none. The new action is the default for the first assignment and becomes the
    // current one.
    SingleColumnAction action = DefaultActionList({m_arrAssignments.front()}).front();
    m_arrActions.push_back(action);
    m_nCurrent = static_cast<int>(m_arrActions.size()) - 1;
    FillActionGrid();
    SelectActionRow(m_nCurrent + 1);
    ShowCurrentAction();
    UpdateControls();
}

void CAssignSelectedColumnDlg::DeleteFromList()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_arrActions.size()))
        return;
    if (AfxMessageBox(LoadText(98).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_arrActions.erase(m_arrActions.begin() + m_nCurrent);
    // The rows are rebuilt before one is selected, since SelectActionRow checks the row against
    // the grid's row count.
    FillActionGrid();
    if (m_arrActions.empty()) {
        m_nCurrent = -1;
    } else {
        // The next action moves into the freed place and becomes current. After the last one is
        // deleted it is the new last: with index 2 of three deleted, min(2, 1) gives 1.
        m_nCurrent = std::min(m_nCurrent, static_cast<int>(m_arrActions.size()) - 1);
        SelectActionRow(m_nCurrent + 1);
        ShowCurrentAction();
    }
    UpdateControls();
}

// Swaps the current action with its neighbour, -1 for up and 1 for down, and keeps it current. The
// controls need no reload because they still show the same action.
void CAssignSelectedColumnDlg::MoveAction(int delta)
{
    const int from = m_nCurrent;
    const int to = from + delta;
    // from needs its own test: with no current action, -1 + 1 would give the valid target 0.
    if (from < 0 || to < 0 || to >= static_cast<int>(m_arrActions.size()))
        return;
    std::swap(m_arrActions[static_cast<size_t>(from)], m_arrActions[static_cast<size_t>(to)]);
    m_nCurrent = to;
    WriteActionRow(from + 1);
    WriteActionRow(to + 1);
    SelectActionRow(to + 1);
    UpdateControls();
}

void CAssignSelectedColumnDlg::UpdateControls()
{
    // The controls are read first, so a member changed in code must have been shown with
    // UpdateData(FALSE) before this call or its value is lost.
    UpdateData(TRUE);
    auto enable = [this](int id, bool on) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
    };
    // Position 0 means one meeting, so anything above it is two or more.
    if (m_nMeetingsIndex > 0) {
        // Passing over busy brothers is offered only with one meeting per brother.
        m_bAvoidConflictsCheck = 0;
        // The box is cleared along with the member, or the next UpdateData(TRUE) would read the
        // old tick back.
        if (auto* box = GetDlgItemAs<QCheckBox>(IDC_ASC_AVOID_CONFLICTS))
            box->setChecked(false);
    }
    enable(IDC_ASC_AVOID_CONFLICTS, m_nMeetingsIndex <= 0);
    const bool pending = m_bChangesPending;
    const int count = static_cast<int>(m_arrActions.size());
    enable(IDC_ASC_APPLY, pending);
    enable(IDC_ASC_CANCEL_CHANGES, pending);
    // Keeps the user from choosing another action before the change is applied or given up.
    if (m_pActionGrid)
        m_pActionGrid->setEnabled(!pending);
    enable(IDC_ASC_ADD, !pending);
    enable(IDC_ASC_DELETE, !pending && m_nCurrent >= 0);
    enable(IDC_ASC_MOVE_UP, !pending && m_nCurrent > 0);
    // With three actions, index 2 is the last and cannot move down.
    enable(IDC_ASC_MOVE_DOWN, !pending && m_nCurrent >= 0 && m_nCurrent < count - 1);
    enable(IDOK, count > 0 && !pending);
    enable(IDC_ASC_REDISPLAY, m_bPopulateSingleColumn != 0);
}

// Leaves the current action for use after the dialog, null if there is none. The pointer leads
// into m_arrActions, so it holds only until that vector changes or is destroyed.
void CAssignSelectedColumnDlg::FinishActions()
{
    m_pCurrentAction = m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_arrActions.size())
                           ? &m_arrActions[static_cast<size_t>(m_nCurrent)]
                           : nullptr;
}

void CAssignSelectedColumnDlg::OnOK()
{
    // The same condition that enables the OK button, checked again for calls that do not come
    // through the button.
    if (m_arrActions.empty() || m_bChangesPending)
        return;
    // The option boxes are not part of the pending changes, so their latest states are fetched
    // here before saving.
    UpdateData(TRUE);
    SingleColumnOptions options;
    options.m_bShowConflicts = m_bShowConflicts;
    options.m_bPopulateSingleColumn = m_bPopulateSingleColumn;
    options.m_bRedisplay = m_bRedisplay;
    SaveActionList(m_arrActions, options);
    FinishActions();
    CResizingDialog::OnOK();
}

void CAssignSelectedColumnDlg::OnCancel()
{
    // m_pCurrentAction is set on this way out too, though the list is not saved.
    FinishActions();
    CResizingDialog::OnCancel();
}
