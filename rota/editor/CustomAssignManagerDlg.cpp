/*
 * Edits assignment types in a sorted list, with the fields of the selected line beside it. The
 * lines carry addresses of records that m_types owns, so a record has to be in m_types before its
 * line is added and must outlast that line. Selecting a line fills the description and one of
 * three heading edits from the record; typing sets m_bModified, and Apply writes the edits back or
 * Cancel refills them. m_bShowing is raised while the code itself changes the list or the edits,
 * so that the change handlers ignore it.
 */
#include "rota/editor/CustomAssignManagerDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/CustomAssignmentTemplates.h"
#include "rota/editor/ColumnHeadingsDlg.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "rota/editor/CustomAssignmentDlg.h"
#include "services/HalvornApp.h"
#include "services/LabelsInfoXml.h"
#include "services/Languages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

// Shared by all instances of the window; while it is empty, OnAddAssignment calls DoModal itself.
std::function<INT_PTR(CCustomAssignmentDlg&)> g_addDialogRunner;

// The line holds the record's address rather than an index into m_types, because the sorted list
// and m_types need not have the same order.
constexpr int kRecordRole = Qt::UserRole + 1;

}  // namespace

void CCustomAssignManagerDlg::SetAddDialogRunner(std::function<INT_PTR(CCustomAssignmentDlg&)> runner)
{
    g_addDialogRunner = std::move(runner);
}

CCustomAssignManagerDlg::CCustomAssignManagerDlg(QWidget* parent) : CDarkModeDialogEx(IDD_CUSTOM_ASSIGN_MANAGER, parent)
{
    SetHelpTopic(CString(u"hlvn-options-custom-assign.html"));
    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_CUSTOM_ADD, [this] { OnAddAssignment(); });
    map.OnCommand(IDC_CUSTOM_DELETE, [this] { OnDeleteAssignment(); });
    map.OnCommand(IDC_CUSTOM_APPLY, [this] { OnApplyChanges(); });
    map.OnCommand(IDC_CUSTOM_CANCEL_CHANGES, [this] { OnCancelChanges(); });
    // Close takes the same path as OK, so unapplied changes are asked about there too.
    map.OnCommand(IDC_CUSTOM_CLOSE, [this] { OnOK(); });
    map.OnCommand(IDC_CUSTOM_HELP, [this] { OnHelp(); });
    map.OnCommand(IDC_ALIGN_LEFT, [this] { OnAlignLeft(); });
    map.OnCommand(IDC_ALIGN_CENTRE, [this] { OnAlignCentre(); });
    map.OnCommand(IDC_ALIGN_RIGHT, [this] { OnAlignRight(); });
    map.OnControl(LBN_SELCHANGE, IDC_CUSTOM_LIST, [this] { OnSelChangeList(); });
    // One handler serves the four edits. It is also reached when code fills them, which
    // OnDetailChanged recognises by m_bShowing.
    for (int id : {IDC_CUSTOM_DESCRIPTION, IDC_CUSTOM_HEADING_LEFT, IDC_CUSTOM_HEADING_CENTRE, IDC_CUSTOM_HEADING_RIGHT})
        map.OnControl(EN_CHANGE, static_cast<UINT>(id), [this] { OnDetailChanged(); });
}

CCustomAssignManagerDlg::~CCustomAssignManagerDlg() = default;

BOOL CCustomAssignManagerDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_pList = GetDlgItemAs<QListWidget>(IDC_CUSTOM_LIST);
    m_pDescription = GetDlgItemAs<QLineEdit>(IDC_CUSTOM_DESCRIPTION);
    m_pLeft = GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_LEFT);
    m_pCentre = GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_CENTRE);
    m_pRight = GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_RIGHT);
    if (m_pCentre)
        m_pCentre->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (m_pRight)
        m_pRight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The filter lets the Delete key in the list stand for the Delete button.
    if (m_pList)
        m_pList->installEventFilter(this);
    SetupAlignmentButtons(*this);
    FillAssignmentList();
    // The first line is selected with m_bShowing raised, so OnSelChangeList stays quiet and the
    // fields are filled once, by the direct call below.
    if (m_pList && m_pList->count() > 0) {
        m_bShowing = true;
        m_pList->setCurrentRow(0);
        m_bShowing = false;
        ShowSelectedAssignment(FALSE);
    }
    UpdateButtonStates();
    return TRUE;
}

// Returns the new line so that the caller can select it; its row is not known beforehand because
// the list sorts.
QListWidgetItem* CCustomAssignManagerDlg::AddLine(AssignmentTypeInfo* type)
{
    auto* item = new QListWidgetItem(type->description.ToQString());
    item->setData(kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(type)));
    m_pList->addItem(item);  // the list sorts it into place
    return item;
}

void CCustomAssignManagerDlg::FillAssignmentList()
{
    if (!m_pList)
        return;
    // The old lines go before m_types is replaced; otherwise they would hold addresses of records
    // that no longer exist.
    m_pList->clear();
    m_types = LoadManagedAssignmentTypes();
    for (const auto& type : m_types)
        AddLine(type.get());
}

// Reads the address back from the current line. Without a list or a current line the result is
// null, which callers have to check.
AssignmentTypeInfo* CCustomAssignManagerDlg::GetSelectedType() const
{
    const QListWidgetItem* item = m_pList ? m_pList->currentItem() : nullptr;
    return item ? reinterpret_cast<AssignmentTypeInfo*>(item->data(kRecordRole).value<quintptr>()) : nullptr;
}

// A mark other than '=' or '>' falls to the left edit, so '<' needs no test of its own. The result
// is null if the dialog has no such control.
QLineEdit* CCustomAssignManagerDlg::HeadingEdit(char16_t mark) const
{
    return mark == u'=' ? m_pCentre : (mark == u'>' ? m_pRight : m_pLeft);
}

// Refills the fields from the selected record. TRUE also drops the pending change and updates the
// buttons; FALSE leaves m_bModified as it was and the buttons to the caller. Without a selected
// line the fields keep their text.
void CCustomAssignManagerDlg::ShowSelectedAssignment(BOOL resetModified)
{
    if (const AssignmentTypeInfo* type = GetSelectedType()) {
        // Filling the edits is no change of the user's.
        const bool modified = m_bModified;
        m_bShowing = true;
        if (m_pDescription)
            m_pDescription->setText(type->description.ToQString());
        // The heading text carries its own alignment mark. For a mark of '=' the centre edit gets
        // the text and is shown, while the left and right edits are emptied and hidden.
        m_cAlignment = HeadingAlignmentMark(type->heading);
        for (char16_t mark : {u'<', u'=', u'>'}) {
            if (QLineEdit* edit = HeadingEdit(mark)) {
                edit->setText(mark == m_cAlignment ? HeadingTextOf(type->heading).ToQString() : QString());
                edit->setHidden(mark != m_cAlignment);
            }
        }
        m_bShowing = false;
        m_bModified = modified;
    }
    if (resetModified) {
        m_bModified = false;
        UpdateButtonStates();
    }
}

// Keeps Apply and Cancel open exactly while a change is pending, and Add and Delete open while
// none is, so a list change cannot start over unsaved fields. With an empty list Add is the one
// button of the four left enabled.
void CCustomAssignManagerDlg::UpdateButtonStates()
{
    const auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(on);
    };
    const bool lines = m_pList && m_pList->count() > 0;
    if (!lines) {
        enable(IDC_CUSTOM_ADD, true);
        for (int id : {IDC_CUSTOM_DELETE, IDC_CUSTOM_APPLY, IDC_CUSTOM_CANCEL_CHANGES, IDC_CUSTOM_DESCRIPTION,
                       IDC_CUSTOM_HEADING_LEFT})
            enable(id, false);
        return;
    }
    enable(IDC_CUSTOM_DESCRIPTION, true);
    enable(IDC_CUSTOM_HEADING_LEFT, true);
    enable(IDC_CUSTOM_APPLY, m_bModified);
    enable(IDC_CUSTOM_CANCEL_CHANGES, m_bModified);
    enable(IDC_CUSTOM_ADD, !m_bModified);
    enable(IDC_CUSTOM_DELETE, !m_bModified);
    // This comes last because it overrides the states set above: a built-in type can be neither
    // renamed nor deleted, but its heading stays editable.
    if (const AssignmentTypeInfo* type = GetSelectedType(); type && type->builtIn) {
        enable(IDC_CUSTOM_DESCRIPTION, false);
        enable(IDC_CUSTOM_DELETE, false);
    }
}

// Going to another line drops text that was not applied, since the fields are refilled and
// m_bModified is cleared.
void CCustomAssignManagerDlg::OnSelChangeList()
{
    if (m_bShowing)
        return;
    ShowSelectedAssignment(TRUE);
}

void CCustomAssignManagerDlg::OnDetailChanged()
{
    if (m_bShowing)
        return;
    m_bModified = true;
    UpdateButtonStates();
}

// Moves the heading to the edit of the new alignment. From '<' to '>' the left edit's text is
// copied to the right edit, the left one is hidden and m_cAlignment becomes '>'. The record itself
// waits for Apply.
void CCustomAssignManagerDlg::OnAlign(char16_t mark)
{
    QLineEdit* target = HeadingEdit(mark);
    if (!target)
        return;
    if (mark != m_cAlignment) {
        // The source is looked up by the old mark, so m_cAlignment may change only after the text
        // has been copied.
        QLineEdit* source = HeadingEdit(m_cAlignment);
        m_bShowing = true;
        target->setText(source ? source->text() : QString());
        m_bShowing = false;
        if (source)
            source->hide();
        m_cAlignment = mark;
    }
    target->show();
    m_bModified = true;
    UpdateButtonStates();
}

// Called after a change has been stored, when Cancel could no longer take it back.
void CCustomAssignManagerDlg::ShowCloseButton()
{
    if (QWidget* cancel = GetDlgItem(IDCANCEL))
        cancel->hide();
    if (QWidget* close = GetDlgItem(IDC_CUSTOM_CLOSE))
        close->show();
}

void CCustomAssignManagerDlg::OnApplyChanges()
{
    AssignmentTypeInfo* type = GetSelectedType();
    if (!type)
        return;
    // The visible edit holds the heading, and m_cAlignment supplies the mark that goes with it.
    const QLineEdit* edit = HeadingEdit(m_cAlignment);
    const CString heading = MakeHeading(m_cAlignment, CString(edit ? edit->text() : QString()));
    const CString description(m_pDescription ? m_pDescription->text() : QString());
    if (ApplyAssignmentTypeDetails(*type, heading, description)) {
        // The line moves to the new description's place and stays selected.
        m_bShowing = true;
        // takeItem hands the line over to the caller, so it has to be deleted here. The record
        // stays in m_types and gets a new line.
        delete m_pList->takeItem(m_pList->currentRow());
        QListWidgetItem* item = AddLine(type);
        m_pList->setCurrentItem(item);
        m_bShowing = false;
    }
    m_bModified = false;
    UpdateButtonStates();
    ShowCloseButton();
}

// The record still has the values last applied, so refilling the fields from it is enough to undo.
void CCustomAssignManagerDlg::OnCancelChanges() { ShowSelectedAssignment(TRUE); }

void CCustomAssignManagerDlg::OnAddAssignment()
{
    CCustomAssignmentDlg add(this);
    add.m_strDescription = LoadText(65);
    add.m_strHeading = LoadText(66);
    const INT_PTR result = g_addDialogRunner ? g_addDialogRunner(add) : add.DoModal();
    if (result != IDOK)
        return;
    // The record enters m_types first, since its line needs the address. The container holds
    // pointers to records, so growing it leaves the addresses in other lines valid.
    m_types.push_back(AddCustomAssignmentType(add.m_strDescription, add.m_strHeading));
    m_bShowing = true;
    QListWidgetItem* item = AddLine(m_types.back().get());
    m_pList->setCurrentItem(item);
    m_bShowing = false;
    ShowSelectedAssignment(TRUE);
    if (m_pDescription) {
        m_pDescription->setFocus();
        m_pDescription->selectAll();
    }
    ShowCloseButton();
}

// Checks builtIn again itself, because the Delete key posts this command without asking whether
// the button is enabled.
void CCustomAssignManagerDlg::OnDeleteAssignment()
{
    AssignmentTypeInfo* type = GetSelectedType();
    if (!type || type->builtIn)
        return;
    if (AfxMessageBox(LoadText(57).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int number = type->id;
    // An error can come before or after the deletion was stored, and the stored description tells
    // which. If it already holds the deleted mark, the line is removed although an error was
    // reported.
    try {
        DeleteCustomAssignmentType(number, GetDutyHistoryPath());
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        // Refused before anything was written: the type is still there.
        if (TheApp().GetProfileString(CustomAssignmentSection(number), u"Description", CString())
            != CString(kDeletedCustomAssignment))
            return;
    }
    const int row = m_pList->currentRow();
    m_bShowing = true;
    delete m_pList->takeItem(row);
    // The selection stays at the same row or moves up to the last one. Deleting row 4 of five
    // lines selects row 3; deleting row 1 selects the line that moved up into row 1.
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(std::min(row, m_pList->count() - 1));
    m_bShowing = false;
    if (m_pList->count() > 0)
        ShowSelectedAssignment(FALSE);
    UpdateButtonStates();
    ShowCloseButton();
    // The record goes last, after the line with its address. The comparison uses the address alone
    // and reads nothing from the record.
    m_types.erase(std::remove_if(m_types.begin(), m_types.end(), [type](const auto& t) { return t.get() == type; }),
                  m_types.end());
}

// An enabled Apply button is the sign of a pending change. Yes applies it before closing, No
// closes without it, and Cancel keeps the window open.
void CCustomAssignManagerDlg::OnOK()
{
    const QWidget* apply = GetDlgItem(IDC_CUSTOM_APPLY);
    if (apply && apply->isEnabled()) {
        const int answer = AfxMessageBox(LoadText(1816).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
            OnApplyChanges();
    }
    EndDialog(IDOK);
}

bool CCustomAssignManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Posted rather than called, so the question and the removal of the line come after the
        // list is done with this key press.
        PostCommand(this, IDC_CUSTOM_DELETE);
        return true;
    }
    return CDarkModeDialogEx::eventFilter(watched, event);
}

bool RunCustomAssignmentsDialog(QWidget* parent)
{
    CCustomAssignManagerDlg dialog(parent);
    return dialog.DoModal() == IDOK;
}

void OnCustomAssignmentsCommand(QWidget* parent)
{
    if (!RunCustomAssignmentsDialog(parent))
        return;
    // Without an app object the language test is skipped and the labels file is written with
    // false.
    CHalvornApp* app = AfxGetHalvornApp();
    WriteLabelsInfoXml(app && IsLabelsFileLanguage(app->m_nProgramLanguage));
}
