/*
 * Edits up to three demonstration items, with up to four participants each, on a working copy of
 * the data. m_form is loaded from m_DemoInfo when the dialog opens; ReadControls copies the
 * controls into it and ShowValues copies it back, so a handler reads first, then changes the form,
 * then shows it. m_bShowing blocks reading while the controls are being filled. Names are chosen
 * by running the student picker, which receives the history lines added by the opener. OK compares
 * the form with the snapshot m_shown and writes to m_DemoInfo when they differ.
 */
#include "platform/afx/MessageBox.h"
#include "midweek/dialogs/DemonstrationsDlg.h"

#include "midweek/dialogs/DemoPickerDlg.h"
#include "midweek/dialogs/core/AssignHistoryView.h"
#include "midweek/dialogs/core/CustomisedLists.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"

#include <QComboBox>
#include <QLineEdit>

CDemonstrationsDlg::CDemonstrationsDlg(QWidget* parent) : CDarkModeDialogEx(IDD_DEMONSTRATIONS, parent)
{
    m_DemoInfo.CreateItems();
    SetHelpTopic(CString(u"mwb-editor-manage-demos.html"));
    m_messageMap.OnCommand(IDC_DEMO_HELP, [this] { OnHelp(); });
    // The count decides what is enabled but changes no other value, so nothing needs to be shown
    // again.
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_DEMO_COUNT, [this] {
        ReadControls();
        EnableControls();
    });
    for (int a = 0; a < 3; ++a) {
        m_messageMap.OnControl(CBN_SELCHANGE, static_cast<UINT>(DemoParticipantsComboId(a)), [this] {
            ReadControls();
            ShowValues();
            EnableControls();
        });
        m_messageMap.OnControl(CBN_SELCHANGE, static_cast<UINT>(DemoTypeComboId(a)), [this, a] { OnTypeChanged(a); });
        for (int p = 0; p < 4; ++p) {
            // The handlers run long after the loop has ended, so a and p are captured by value.
            m_messageMap.OnCommand(static_cast<UINT>(DemoSelectButtonId(a, p)),
                                   [this, a, p] { OnSelectParticipant(a, p); });
        }
    }
    // The message number is held by the application object, so without that object there is
    // nothing to register.
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        m_messageMap.OnMessage(app->UWM_DELETE_NAME_HISTORY,
                               [this](WPARAM w, LPARAM l) { return OnDeleteNameHistory(w, l); });
    }
    m_runPicker = [](CDemoPickerDlg& picker) { return picker.DoModal(); };
}

// Load comes after FillCombos, so the loaded data replaces anything that was read while the lists
// were being filled. The controls are read back once before the snapshot is taken, so that a value
// they cannot show as stored does not later count as a change made by the user.
BOOL CDemonstrationsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    FillCombos();
    m_form.Load(m_DemoInfo);
    ShowValues();
    ReadControls();
    m_shown = m_form;
    EnableControls();
    m_history.SortByDate();
    return TRUE;
}

// The position of an entry is the value kept in the form: the index of the count is the number
// itself, the index of a type is the item's kind, and the participants entry "3" is kept as
// participantIndex 2. Reordering the entries would change what existing values mean.
void CDemonstrationsDlg::FillCombos()
{
    if (auto* count = GetDlgItemAs<QComboBox>(IDC_DEMO_COUNT)) {
        count->clear();
        for (const char* n : {"0", "1", "2", "3"}) {
            count->addItem(QString::fromLatin1(n));
        }
    }
    const CCustomisedLists lists;
    // Kept in a member because ApplyType needs the same roles when a type changes.
    m_roles = DemonstrationRoleEntries(lists.m_arrAssignment);
    for (int a = 0; a < 3; ++a) {
        if (auto* type = GetDlgItemAs<QComboBox>(DemoTypeComboId(a))) {
            type->clear();
            for (const UINT id : {872u, 873u, 874u}) {
                type->addItem(LoadText(id).ToQString());
            }
        }
        if (auto* participants = GetDlgItemAs<QComboBox>(DemoParticipantsComboId(a))) {
            participants->clear();
            for (const char* n : {"1", "2", "3", "4"}) {
                participants->addItem(QString::fromLatin1(n));
            }
        }
        for (int p = 0; p < 4; ++p) {
            if (auto* role = GetDlgItemAs<QComboBox>(DemoRoleComboId(a, p))) {
                role->clear();
                for (INT_PTR i = 0; i < m_roles.GetSize(); ++i) {
                    role->addItem(m_roles[i].ToQString());
                }
            }
        }
    }
}

void CDemonstrationsDlg::ReadControls()
{
    // A half-filled dialog must not overwrite the form it is being filled from.
    if (m_bShowing) {
        return;
    }
    if (auto* count = GetDlgItemAs<QComboBox>(IDC_DEMO_COUNT)) {
        // With nothing selected the index is -1, which is taken as no assignments.
        m_form.assignmentCount = std::max(0, count->currentIndex());
    }
    for (int a = 0; a < 3; ++a) {
        DemonstrationAssignment& d = m_form.assignments[static_cast<size_t>(a)];
        // Without a selection the form keeps the kind it had.
        if (auto* type = GetDlgItemAs<QComboBox>(DemoTypeComboId(a)); type && type->currentIndex() >= 0) {
            d.kind = type->currentIndex();
        }
        d.prefix = GetDlgItemText(DemoPrefixEditId(a));
        if (auto* participants = GetDlgItemAs<QComboBox>(DemoParticipantsComboId(a));
            participants && participants->currentIndex() >= 0) {
            d.participantIndex = participants->currentIndex();
        }
        for (int p = 0; p < 4; ++p) {
            if (auto* role = GetDlgItemAs<QComboBox>(DemoRoleComboId(a, p))) {
                d.roles[static_cast<size_t>(p)] = CString(role->currentText());
            }
            d.names[static_cast<size_t>(p)] = GetDlgItemText(DemoNameEditId(a, p));
        }
    }
}

void CDemonstrationsDlg::ShowValues()
{
    m_bShowing = true;
    if (auto* count = GetDlgItemAs<QComboBox>(IDC_DEMO_COUNT)) {
        count->setCurrentIndex(m_form.assignmentCount);
    }
    for (int a = 0; a < 3; ++a) {
        const DemonstrationAssignment& d = m_form.assignments[static_cast<size_t>(a)];
        if (auto* type = GetDlgItemAs<QComboBox>(DemoTypeComboId(a))) {
            type->setCurrentIndex(d.kind);
        }
        SetDlgItemText(DemoPrefixEditId(a), d.prefix);
        if (auto* participants = GetDlgItemAs<QComboBox>(DemoParticipantsComboId(a))) {
            participants->setCurrentIndex(d.participantIndex);
        }
        for (int p = 0; p < 4; ++p) {
            if (auto* role = GetDlgItemAs<QComboBox>(DemoRoleComboId(a, p))) {
                // The text as stored, chosen from the list when it is there.
                const QString text = d.roles[static_cast<size_t>(p)].ToQString();
                const int found = role->findText(text, Qt::MatchFixedString);
                // A text that is not in the list gives -1 and clears the selection. Setting the
                // index also replaces the edit text, so the stored text goes in last; the search
                // ignores case, and this keeps the stored capitals.
                role->setCurrentIndex(found);
                role->setEditText(text);
            }
            SetDlgItemText(DemoNameEditId(a, p), d.names[static_cast<size_t>(p)]);
        }
    }
    m_bShowing = false;
}

// The states come from m_form and not from the controls, so changed controls must be read first.
// The name edits are in neither list and keep their state.
void CDemonstrationsDlg::EnableControls()
{
    for (int a = 0; a < 3; ++a) {
        const bool on = m_form.IsAssignmentEnabled(a);
        for (const int id : {DemoGroupId(a), DemoTypeLabelId(a), DemoTypeComboId(a), DemoPrefixLabelId(a),
                             DemoPrefixEditId(a), DemoParticipantsLabelId(a), DemoParticipantsComboId(a)}) {
            if (QWidget* w = GetDlgItem(id)) {
                w->setEnabled(on);
            }
        }
        for (int p = 0; p < 4; ++p) {
            const bool participant = m_form.IsParticipantEnabled(a, p);
            for (const int id : {DemoParticipantLabelId(a, p), DemoRoleComboId(a, p), DemoSelectButtonId(a, p)}) {
                if (QWidget* w = GetDlgItem(id)) {
                    w->setEnabled(participant);
                }
            }
        }
    }
}

void CDemonstrationsDlg::OnTypeChanged(int assignment)
{
    ReadControls();
    auto* type = GetDlgItemAs<QComboBox>(DemoTypeComboId(assignment));
    if (type == nullptr || type->currentIndex() < 0) {
        return;
    }
    // ReadControls has already put the new type into the form, so ApplyType cannot learn the
    // previous one from there.
    m_form.ApplyType(assignment, type->currentIndex(), m_roles);
    ShowValues();
    EnableControls();
}

void CDemonstrationsDlg::OnSelectParticipant(int assignment, int participant)
{
    // Pending edits are read first, since ShowValues below rewrites the other fields from the
    // form.
    ReadControls();
    // Each assignment takes three slots, counted from 13: the first participant of the second
    // assignment gets 13 + 3 + 0 = 16. The fourth participant shares the slot of the third, so the
    // last assignment ends at 13 + 6 + 2 = 21.
    const int slot = 13 + assignment * 3 + std::min(participant, 2);
    CDemoPickerDlg picker(this, PickerTypeDemonstration, slot, m_dtMeeting, nullptr);
    picker.SetHistoryLines(m_history.Lines());
    if (m_runPicker(picker) != IDOK) {
        return;
    }
    m_form.assignments[static_cast<size_t>(assignment)].names[static_cast<size_t>(participant)] =
        picker.m_strSelectedName;
    ShowValues();
}

// wParam carries the address of a CString with the name, so the sender must keep that string alive
// until the message has been handled.
LRESULT CDemonstrationsDlg::OnDeleteNameHistory(WPARAM wParam, LPARAM)
{
    if (m_pHistoryRecords == nullptr || wParam == 0) {
        return 0;
    }
    // The same marking as the history viewer's own.
    MarkNameDeletedInHistory(*m_pHistoryRecords, *reinterpret_cast<const CString*>(wParam));
    return 0;
}

void CDemonstrationsDlg::OnOK()
{
    ReadControls();
    // If nothing differs, m_DemoInfo stays exactly as the opener gave it.
    m_bChanged = !(m_form == m_shown);
    if (m_bChanged)
        m_form.Save(m_DemoInfo);
    CDarkModeDialogEx::OnOK();
}

void CDemonstrationsDlg::OnDestroy()
{
    CDarkModeDialogEx::OnDestroy();
    // The history is emptied along with the window, so the opener has to add the lines again
    // before another DoModal.
    m_history = CDemonstrationHistory();
}

#include "moc_DemonstrationsDlg.cpp"
