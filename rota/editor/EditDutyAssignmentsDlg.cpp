/*
 * Lets the user open a saved duty report, pick one of its meeting dates and change the names
 * assigned to the duties of that date. The report is loaded into a hidden report editor, and the
 * dialog works on that editor's rota. Names typed in the grid first go to a working list for the
 * shown date, are then stored in the rota, and reach the file only when the hidden editor saves.
 * The working list must therefore be stored before another date is shown or the report is saved.
 */
#include "rota/editor/EditDutyAssignmentsDlg.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/DutyToolsTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/core/DutyRota.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/GridCtrl.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QSignalBlocker>

namespace {

constexpr int kNameColumn = 1;

// While this is empty the dialog runs modally; a function set here runs in place of DoModal.
std::function<INT_PTR(CEditDutyAssignmentsDlg&)> g_editDutyRunner;

}  // namespace

CEditDutyAssignmentsDlg::CEditDutyAssignmentsDlg(QWidget* parent) : CDarkModeDialogEx(IDD_EDIT_DUTY_ASSIGNMENTS, parent)
{
    SetHelpTopic(CString(u"mwb-editor-edit-duty-assign.html"));
    // Choosing a file opens it at once. The filling flag keeps the dialog's own writes to the path
    // box from opening a report again.
    m_messageMap.OnControl(EN_CHANGE, IDC_DUTY_REPORT_FILE, [this] {
        if (!m_bFilling)
            OpenReportFile();
    });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_DUTY_MEETING_DATE, [this] { OnSelchangeMeetingDate(); });
    m_messageMap.OnCommand(IDC_DUTY_CLOSE_REPORT, [this] { OnCloseReport(); });
    m_messageMap.OnCommand(IDC_DUTY_TOOLS_HELP, [this] { OnHelp(); });
}

// CloseEditor may already have run from OnDestroy; a second call finds no editor and does nothing.
CEditDutyAssignmentsDlg::~CEditDutyAssignmentsDlg() { CloseEditor(); }

QWidget* CEditDutyAssignmentsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_DUTY_GRID) {
        m_pGrid = new CGridCtrl(parent);
        m_pGrid->setObjectName(QStringLiteral("DutyAssignGrid"));
        return m_pGrid;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

void CEditDutyAssignmentsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    // The check box is exchanged through an int, so the bool member is converted before and after,
    // which serves both directions.
    int update = m_bUpdateCalendars ? 1 : 0;
    DDX_Check(pDX, IDC_DUTY_UPDATE_CALENDARS, update);
    m_bUpdateCalendars = update != 0;
    DDX_Text(pDX, IDC_DUTY_REPORT_FILE, m_strReportFile);
    DDX_CBIndex(pDX, IDC_DUTY_MEETING_DATE, m_nMeetingDate);
}

BOOL CEditDutyAssignmentsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_pDates = GetDlgItemAs<QComboBox>(IDC_DUTY_MEETING_DATE);
    m_pPath = GetDlgItemAs<DarkModeTools::CDarkModeEditBrowseCtrl>(IDC_DUTY_REPORT_FILE);
    if (m_pPath) {
        m_pPath->EnableFileBrowseButton(CString(u"tmbl"), LoadText(31));
        // The path can't be typed, so the change handler doesn't try to open a half-written path
        // at every keystroke.
        m_pPath->setReadOnly(true);
    }
    if (m_pGrid) {
        m_pGrid->SetEditable(true);
        m_pGrid->setSelectionMode(QAbstractItemView::NoSelection);
        m_pGrid->setDragEnabled(false);
        m_pGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_pGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        connect(m_pGrid, &CGridCtrl::cellChanged, this, [this](int row, int col) {
            // Ignores cells written by the dialog itself, the duty column and the heading row.
            // Grid row 1 belongs to the first assignment, so an edit in row 3 changes
            // m_assignments[2].
            if (m_bFilling || col != kNameColumn || row < 1 || static_cast<size_t>(row) > m_assignments.size())
                return;
            m_assignments[static_cast<size_t>(row - 1)].text = m_pGrid->GetItemText(row, col);
            m_bGridModified = true;
            UpdateControlStates();
        });
    }
    // The path must be in its control before OpenReportFile runs, because that method reads it
    // back from there once the window exists.
    WritePath();
    UpdateControlStates();
    OpenReportFile();
    return TRUE;
}

void CEditDutyAssignmentsDlg::WritePath()
{
    m_bFilling = true;
    UpdateData(FALSE);
    m_bFilling = false;
}

void CEditDutyAssignmentsDlg::CloseEditor()
{
    // The rota pointer was taken from the editor, so it is cleared before the editor is destroyed.
    m_pRotaGrid = nullptr;
    if (m_pRotaEditor) {
        m_pRotaEditor->DestroyWindow();
        m_pRotaEditor.reset();
    }
}

// Replaces any open report with the file named in the path box. An empty path or a missing file
// opens nothing and leaves the current state as it is. The member pointers are set only after the
// new editor has loaded its document, so a failed load leaves no report open.
void CEditDutyAssignmentsDlg::OpenReportFile()
{
    if (IsWindowCreated())
        m_strReportFile = GetDlgItemText(IDC_DUTY_REPORT_FILE);
    if (!m_strReportFile.IsEmpty() && QFileInfo(m_strReportFile.ToQString()).isFile()) {
        CloseEditor();
        auto editor = std::make_unique<CCreateReportDlg>();
        editor->SetReportFile(m_strReportFile, CString(QFileInfo(m_strReportFile.ToQString()).fileName()));
        editor->m_bHidden = 1;
        editor->Create(this);
        // A document that cannot be read leaves the editor without its path: nothing is open.
        if (!editor->m_strFilePath.IsEmpty()) {
            m_pRotaEditor = std::move(editor);
            m_pRotaGrid = &m_pRotaEditor->GetRota();
            FillDatesAndDuties();
            int weeklyDay = 1;
            if (CHalvornApp* app = AfxGetHalvornApp())
                weeklyDay = app->GetProfileInt(app->GetScheduleTypeSection(CString(u"Options")), u"WeeklyDay", 1);
            // A stored weekday outside 0 to 6 falls back to 1; a setting of 9, for example, is
            // read as 1.
            if (weeklyDay < 0 || weeklyDay > 6)
                weeklyDay = 1;
            m_nMeetingDate = FindMeetingDateIndex(*m_pRotaGrid, m_dtMeetingDate, weeklyDay);
            if (m_pDates)
                m_pDates->setCurrentIndex(m_nMeetingDate);
            // Without a matching date the index is negative, and the grid keeps the duties with
            // empty names from FillDatesAndDuties.
            if (m_nMeetingDate >= 0)
                ShowDateAssignments();
        } else {
            // The hidden editor keeps quiet: the user learns here why nothing opened.
            const CString error = editor->GetLoadError();
            editor->DestroyWindow();
            if (!error.IsEmpty())
                AfxMessageBox(error.ToQString(), MB_ICONERROR);
        }
    }
    UpdateControlStates();
}

void CEditDutyAssignmentsDlg::FillDatesAndDuties()
{
    if (!m_pRotaGrid)
        return;
    if (m_pDates) {
        const QSignalBlocker block(m_pDates);
        m_pDates->clear();
        for (const CString& text : MeetingDateTexts(*m_pRotaGrid))
            m_pDates->addItem(text.ToQString());
        // Qt selects the first item added to an empty combo box, so the selection is removed again
        // while signals are still blocked.
        m_pDates->setCurrentIndex(-1);
    }
    // Until a date is chosen the duties stand with empty names.
    m_assignments = DateAssignments(*m_pRotaGrid, -1);
    ShowDateAssignments();
}

// Rebuilds the grid from the rota for the chosen date, or from the present list when none is
// chosen. This discards unstored edits and clears the modified flag, so callers store the old date
// first.
void CEditDutyAssignmentsDlg::ShowDateAssignments()
{
    if (!m_pRotaGrid || !m_pGrid)
        return;
    if (m_nMeetingDate >= 0)
        m_assignments = DateAssignments(*m_pRotaGrid, m_nMeetingDate);
    m_bFilling = true;
    CGridModel* grid = m_pGrid->GetModel();
    grid->SetRowCount(0);
    grid->SetColumnCount(2);
    // One row more than there are duties, for the headings: five duties give six rows.
    grid->SetRowCount(static_cast<int>(m_assignments.size()) + 1);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(0);
    grid->SetItemText(0, 0, LoadText(63));
    grid->SetItemText(0, 1, CString(u"Name"));
    for (size_t i = 0; i < m_assignments.size(); ++i) {
        const DutyDateAssignment& duty = m_assignments[i];
        const int row = static_cast<int>(i) + 1;
        CGridCell heading;
        heading.text = duty.heading;
        heading.data = duty.column;
        heading.state = GVIS_READONLY;
        grid->SetCell(row, 0, heading);
        CGridCell name;
        name.text = duty.text;
        if (duty.readOnly) {
            name.state = GVIS_READONLY;
        } else {
            name.kind = GridCellKind::DropDown;
            for (const CString& option : duty.options)
                name.options.append(option.ToQString());
            name.optionsOnly = false;
        }
        grid->SetCell(row, 1, name);
    }
    m_bFilling = false;
    m_bGridModified = false;
}

void CEditDutyAssignmentsDlg::StoreDateAssignments()
{
    // Untouched assignments are not written back, so merely looking at a date leaves the rota
    // alone.
    if (!m_pRotaGrid || m_nMeetingDate < 0 || !m_bGridModified)
        return;
    ::StoreDateAssignments(*m_pRotaGrid, m_nMeetingDate, m_assignments);
}

void CEditDutyAssignmentsDlg::OnSelchangeMeetingDate()
{
    // m_nMeetingDate still holds the previous date here, so the edits go to the date they were
    // typed for. Taking the new index first would store them under the wrong date.
    StoreDateAssignments();
    m_nMeetingDate = m_pDates ? m_pDates->currentIndex() : -1;
    ShowDateAssignments();
    UpdateControlStates();
}

bool CEditDutyAssignmentsDlg::IsModified() const
{
    // Edits of the shown date count through the grid flag; edits of dates left earlier are already
    // in the rota and count through its own state.
    return m_bGridModified || (m_pRotaGrid && m_pRotaGrid->IsModified());
}

void CEditDutyAssignmentsDlg::UpdateControlStates()
{
    if (!IsWindowCreated())
        return;
    const bool open = m_pRotaGrid != nullptr;
    // The path is locked while a report is open; closing the report frees it for another choice.
    if (m_pPath)
        m_pPath->setEnabled(!open);
    for (int id : {IDC_DUTY_UPDATE_CALENDARS, IDC_DUTY_CLOSE_REPORT, IDC_DUTY_MEETING_DATE, IDC_DUTY_GRID}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(open);
    }
    if (QWidget* save = GetDlgItem(IDOK))
        save->setEnabled(open && IsModified());
}

bool CEditDutyAssignmentsDlg::SaveReport()
{
    // With no report open there is nothing to save, which counts as success.
    if (!m_pRotaEditor)
        return true;
    bool saved = false;
    try {
        saved = m_pRotaEditor->SaveReportFile(m_strReportFile, m_bUpdateCalendars);
        if (saved)
            WaitForFileReadable(m_strReportFile);
    } catch (const CException& e) {
        e.ReportError();
        return false;
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONSTOP);
        return false;
    }
    if (!saved) {
        CString text;
        text.FormatMessage(LoadText(46960), m_strReportFile.GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
        return false;
    }
    // Cleared only after a successful save, so a failed one still leaves the edits marked as
    // unsaved.
    m_bGridModified = false;
    return true;
}

void CEditDutyAssignmentsDlg::OnOK()
{
    UpdateData(TRUE);
    StoreDateAssignments();
    // A failed save keeps the dialog and the edits, so that nothing typed is lost.
    if (!SaveReport()) {
        UpdateControlStates();
        return;
    }
    CDarkModeDialogEx::OnOK();
}

void CEditDutyAssignmentsDlg::OnCancel()
{
    // Yes saves and then closes, No closes without saving, and Cancel or a failed save keeps the
    // dialog open.
    if (IsModified()) {
        const int answer = AfxMessageBox(LoadText(4136).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            StoreDateAssignments();
            // Brings in the current state of the calendar check box, which SaveReport passes on.
            UpdateData(TRUE);
            if (!SaveReport())
                return;
        }
    }
    CDarkModeDialogEx::OnCancel();
}

bool CEditDutyAssignmentsDlg::KeepUnsavedWorkAside()
{
    if (!m_pRotaEditor || !IsModified())
        return false;
    // The grid's edits must be in the rota before the editor puts it aside, or the names of the
    // shown date would be left out.
    StoreDateAssignments();
    UpdateData(TRUE);
    m_pRotaEditor->KeepRotaAside();
    return false;
}

void CEditDutyAssignmentsDlg::OnCloseReport()
{
    if (IsModified()) {
        const int answer = AfxMessageBox(LoadText(4136).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            StoreDateAssignments();
            UpdateData(TRUE);
            if (!SaveReport())
                return;
        }
    }
    CloseEditor();
    m_assignments.clear();
    m_bGridModified = false;
    if (m_pGrid) {
        m_pGrid->GetModel()->SetRowCount(0);
    }
    if (m_pDates) {
        // Clearing the list changes its current index; blocked signals keep that from running the
        // date handler during the reset.
        const QSignalBlocker block(m_pDates);
        m_pDates->clear();
    }
    m_nMeetingDate = -1;
    m_strReportFile.Empty();
    // Comes after the date and path are reset, since it copies those members into the controls.
    WritePath();
    UpdateControlStates();
}

void CEditDutyAssignmentsDlg::OnDestroy()
{
    CDarkModeDialogEx::OnDestroy();
    CloseEditor();
}

void SetEditDutyAssignmentsRunner(std::function<INT_PTR(CEditDutyAssignmentsDlg&)> runner)
{
    // Passing an empty function brings back the modal dialog.
    g_editDutyRunner = std::move(runner);
}

CString RunEditDutyAssignments(QWidget* parent, const COleDateTime& meetingDate, const CString& reportFile)
{
    CEditDutyAssignmentsDlg dialog(parent);
    // The date and path are set before the dialog runs, because its initialisation opens the
    // report and looks up the date.
    dialog.m_dtMeetingDate = meetingDate;
    dialog.m_strReportFile = reportFile;
    if (g_editDutyRunner)
        g_editDutyRunner(dialog);
    else
        dialog.DoModal();
    // This is the path the dialog ended with, whichever way it was closed; it is empty if the user
    // closed the report and opened no other.
    return dialog.m_strReportFile;
}
