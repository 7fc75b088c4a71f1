/*
 * Moves publishers between field service groups with two lists, each showing the members of the
 * group chosen in the combo above it. Moves and group changes are collected in m_edits while the
 * lists and combos are updated to match; OK passes the collected edits to the tools library
 * through Apply. The left combo also has a blank entry that shows everyone outside the right
 * group, so changing the right group can change the left list too. Item data carries the group
 * numbers, and UpdateButtons has to follow every change of choice or content because it decides
 * which commands are allowed.
 */
#include "databases/FieldServiceGroupManagerDlg.h"

#include "databases/DatabaseReportViewerDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/HalvornApp.h"
#include "ui/ComboBox.h"
#include "ui/EditTextDlg.h"
#include "ui/MessageRouting.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>

namespace {

// Shared by all windows of this class; while it is empty, the built-in text dialog asks for the
// name.
CFieldServiceGroupManagerDlg::NamePrompt g_groupNamePrompt;

// Returns a reference to the application's own pointer, or to a static empty one when there is no
// application, so callers always have an object to pass on.
IToolsLibraryPtr& GroupManagerLibrary()
{
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

int PromptGroupName(QWidget* parent, CString& name)
{
    // The hook replaces the dialog completely: its result and name are used as they come, without
    // the trimming done below. On Cancel the built-in dialog leaves the name unchanged.
    if (g_groupNamePrompt)
        return g_groupNamePrompt(parent, name);
    CEditTextDlg dialog(parent);
    dialog.m_strText = name;
    dialog.m_bHideInsertDate = true;
    dialog.m_bEnterIsOk = true;
    const int result = static_cast<int>(dialog.DoModal());
    if (result == IDOK)
        name = dialog.m_strText.Trim();
    return result;
}

// Returns copies of the texts, so callers can delete list items while looping over the result.
// Names come from the bottom up: with rows 1 and 4 selected, row 4 is first.
QStringList GroupSelectedNames(const QListWidget* list)
{
    QStringList names;
    for (int i = list->count() - 1; i >= 0; --i) {
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    }
    return names;
}

// takeItem hands ownership of the item to the caller, hence the delete. Every entry with exactly
// this text goes.
void RemoveGroupListItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    for (QListWidgetItem* item : found)
        delete list->takeItem(list->row(item));
}

}  // namespace

void CFieldServiceGroupManagerDlg::SetNamePrompt(NamePrompt prompt) { g_groupNamePrompt = std::move(prompt); }

CFieldServiceGroupManagerDlg::CFieldServiceGroupManagerDlg(QWidget* parent)
    : CDarkModeDialogEx(FieldServiceGroupManagerDialogTemplate(), parent)
{
    SetHelpTopic(u"hlvn-group-manager.html");
    CMessageMap& map = m_messageMap;
    map.OnControl(CBN_SELCHANGE, IDC_FSG_LEFT_COMBO, [this] { FillLeftList(); });
    map.OnControl(CBN_SELCHANGE, IDC_FSG_RIGHT_COMBO, [this] { FillRightList(); });
    map.OnControl(LBN_SELCHANGE, IDC_FSG_LEFT_LIST, [this] { UpdateButtons(); });
    map.OnControl(LBN_SELCHANGE, IDC_FSG_RIGHT_LIST, [this] { UpdateButtons(); });
    map.OnCommand(IDC_FSG_ADD, [this] { AddSelected(); });
    map.OnCommand(IDC_FSG_REMOVE, [this] { RemoveSelected(); });
    map.OnCommand(IDC_FSG_ADD_GROUP, [this] { AddGroup(); });
    map.OnCommand(IDC_FSG_EDIT_GROUP, [this] { EditGroup(); });
    map.OnCommand(IDC_FSG_DELETE_GROUP, [this] { DeleteGroup(); });
    map.OnCommand(IDC_FSG_RESET, [this] { LoadGroups(); });
    map.OnCommand(IDC_FSG_HELP, [this] { OnHelp(); });
    // DoModal returns only after the publishers window has closed, so the reload picks up the data
    // as it stands then.
    map.OnCommand(ID_FSG_PUBLISHERS, [this] {
        CPublishersDatabaseDlg publishers(this);
        publishers.DoModal();
        LoadGroups();
    });
    map.OnCommand(ID_FSG_REPORT_VIEWER, [this] {
        CDatabaseReportViewerDlg viewer(this);
        viewer.m_nReportKind = PublisherDB;
        viewer.DoModal();
    });
}

QWidget* CFieldServiceGroupManagerDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.kind == DlgCtrl::ComboBox) {
        auto* combo = new CComboBox(parent);
        // In a sorted combo a new entry lands at its alphabetical place, so item data must be set
        // at the index AddString returns, never at the end.
        combo->SetSorted(true);
        return combo;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

QListWidget* CFieldServiceGroupManagerDlg::LeftList() const { return GetDlgItemAs<QListWidget>(IDC_FSG_LEFT_LIST); }
QListWidget* CFieldServiceGroupManagerDlg::RightList() const { return GetDlgItemAs<QListWidget>(IDC_FSG_RIGHT_LIST); }
CComboBox* CFieldServiceGroupManagerDlg::LeftCombo() const { return GetDlgItemAs<CComboBox>(IDC_FSG_LEFT_COMBO); }
CComboBox* CFieldServiceGroupManagerDlg::RightCombo() const { return GetDlgItemAs<CComboBox>(IDC_FSG_RIGHT_COMBO); }

// Gives -1 both for no selection and for the blank left entry, whose stored data is -1; callers
// that must tell them apart check GetCurSel as well. The cast through intptr_t restores the sign
// of the stored value.
int CFieldServiceGroupManagerDlg::ComboData(const CComboBox* combo) const
{
    const int sel = combo->GetCurSel();
    return sel < 0 ? -1 : static_cast<int>(static_cast<intptr_t>(combo->GetItemData(sel)));
}

BOOL CFieldServiceGroupManagerDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    auto* bar = new QMenuBar(this);
    QMenu* database = bar->addMenu(QStringLiteral("&Database"));
    QAction* publishers = CreateCommandAction(CString(u"Publishers"), ID_FSG_PUBLISHERS, database);
    database->addAction(publishers);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(CreateCommandAction(CString(u"Report Viewer"), ID_FSG_REPORT_VIEWER, view));
    SetMenu(bar);
    SetMenuItemBitmap(m_menuBitmaps, database, ID_FSG_PUBLISHERS, 20264, false, false);
    SetMenuItemBitmap(m_menuBitmaps, view, ID_FSG_REPORT_VIEWER, 20267, false, false);
    // Opened from the publishers window: that window is open already.
    if (parentWidget() && qobject_cast<CPublishersDatabaseDlg*>(parentWidget()))
        publishers->setEnabled(false);
    try {
        LoadGroups();
    } catch (const _com_error& e) {
        // A failed load is reported, but the window still opens.
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    return TRUE;
}

// Starts over from the library's data, both on opening and on Reset. Both combos get their
// selection before either list is filled, because FillLeftList also reads the right group.
void CFieldServiceGroupManagerDlg::LoadGroups()
{
    m_edits.Load(GroupManagerLibrary());
    CComboBox* left = LeftCombo();
    CComboBox* right = RightCombo();
    left->ResetContent();
    right->ResetContent();
    for (const GroupEdit& group : m_edits.Groups()) {
        left->SetItemData(left->AddString(group.name), static_cast<DWORD_PTR>(group.number));
        right->SetItemData(right->AddString(group.name), static_cast<DWORD_PTR>(group.number));
    }
    // Sorting is off while the blank entry is put at index 0, which FillRightList relies on. The
    // left combo then holds -1 for the blank entry, 0 for the text added below and positive
    // numbers for groups; the right combo holds groups only.
    left->SetSorted(false);
    left->InsertString(0, CString());
    left->SetItemData(0, static_cast<DWORD_PTR>(-1));
    left->SetSorted(true);
    left->SetItemData(left->AddString(LoadText(1726)), 0);
    left->SetCurSel(0);
    right->SetCurSel(0);
    FillLeftList();
    FillRightList();
    if (!m_strInitialPublisher.IsEmpty()) {
        for (int i = 0; i < LeftList()->count(); ++i) {
            // Names are compared without regard to case, and only the left list is searched.
            if (CString(LeftList()->item(i)->text()).CompareNoCase(m_strInitialPublisher) == 0)
                LeftList()->item(i)->setSelected(true);
        }
    }
    UpdateButtons();
}

void CFieldServiceGroupManagerDlg::FillLeftList()
{
    if (LeftCombo()->GetCurSel() < 0)
        return;
    QListWidget* list = LeftList();
    list->clear();
    for (const CString& name : m_edits.MembersOf(ComboData(LeftCombo())))
        list->addItem(name.ToQString());
    // With the blank entry chosen, the right group's members are taken out again so that no name
    // stands on both sides.
    if (ComboData(LeftCombo()) == -1 && RightCombo()->GetCurSel() >= 0) {
        for (const CString& name : m_edits.MembersOf(ComboData(RightCombo()))) {
            if (ComboData(RightCombo()) > 0)
                RemoveGroupListItem(list, name.ToQString());
        }
    }
    UpdateButtons();
}

void CFieldServiceGroupManagerDlg::FillRightList()
{
    if (RightCombo()->GetCurSel() < 0) {
        UpdateButtons();
        return;
    }
    const int group = ComboData(RightCombo());
    QListWidget* right = RightList();
    right->clear();
    for (const GroupMember& m : m_edits.Members()) {
        if (m.group == group)
            right->addItem(m.name.ToQString());
    }
    // Tests the position rather than the data, so the blank entry has to remain first in the
    // sorted combo.
    if (LeftCombo()->GetCurSel() == 0) {
        // The left side shows everyone outside the right group.
        QListWidget* left = LeftList();
        // Corrects the left list instead of refilling it. When the right side changes from group 2
        // to group 5, the members of 2 are added, those of 5 are removed, and the other rows keep
        // their selection.
        for (const GroupMember& m : m_edits.Members()) {
            const bool inRight = m.group == group;
            const bool listed = !left->findItems(m.name.ToQString(), Qt::MatchExactly).isEmpty();
            if (inRight && listed)
                RemoveGroupListItem(left, m.name.ToQString());
            else if (!inRight && !listed)
                left->addItem(m.name.ToQString());
        }
    }
    UpdateButtons();
}

void CFieldServiceGroupManagerDlg::UpdateButtons()
{
    // With the same group on both sides a move would have no target, so both move buttons are off.
    const bool differ = LeftCombo()->currentText() != RightCombo()->currentText();
    GetDlgItem(IDC_FSG_ADD)->setEnabled(differ && !LeftList()->selectedItems().isEmpty());
    GetDlgItem(IDC_FSG_REMOVE)->setEnabled(differ && !RightList()->selectedItems().isEmpty());
    const bool isGroup = ComboData(LeftCombo()) > 0;
    GetDlgItem(IDC_FSG_EDIT_GROUP)->setEnabled(isGroup);
    // Only a group without members can be deleted, so DeleteGroup has nobody to reassign. The
    // blank entry and the one with data 0 can be neither renamed nor deleted.
    GetDlgItem(IDC_FSG_DELETE_GROUP)->setEnabled(isGroup && LeftList()->count() == 0);
    GetDlgItem(IDC_FSG_RESET)->setEnabled(m_edits.AnyMemberChanged());
}

void CFieldServiceGroupManagerDlg::AddSelected()
{
    // The names are collected before the loop, since each pass deletes its row from the left list.
    const QStringList names = GroupSelectedNames(LeftList());
    if (names.isEmpty() || RightCombo()->GetCurSel() < 0)
        return;
    const int group = ComboData(RightCombo());
    for (const QString& name : names) {
        RightList()->addItem(name);
        m_edits.MoveMember(CString(name), group);
        RemoveGroupListItem(LeftList(), name);
    }
    UpdateButtons();
}

void CFieldServiceGroupManagerDlg::RemoveSelected()
{
    const QStringList names = GroupSelectedNames(RightList());
    if (names.isEmpty())
        return;
    const int left = ComboData(LeftCombo());
    // The blank entry and the one with data 0 are not groups, so taking someone out with either
    // chosen records -1. With group 3 on the left, the person moves into group 3 instead.
    const int group = left <= 0 ? -1 : left;
    for (const QString& name : names) {
        LeftList()->addItem(name);
        m_edits.MoveMember(CString(name), group);
        RemoveGroupListItem(RightList(), name);
    }
    UpdateButtons();
}

void CFieldServiceGroupManagerDlg::AddGroup()
{
    CString name;
    if (PromptGroupName(this, name) != IDOK || name.IsEmpty())
        return;
    const int number = m_edits.AddGroup(name);
    // A negative number means the group was not added; the message is shown and the combos stay as
    // they were.
    if (number < 0) {
        AfxMessageBox(LoadText(1847).ToQString(), MB_ICONEXCLAMATION);
        return;
    }
    LeftCombo()->SetItemData(LeftCombo()->AddString(name), static_cast<DWORD_PTR>(number));
    RightCombo()->SetItemData(RightCombo()->AddString(name), static_cast<DWORD_PTR>(number));
    // The first group ever added finds the right combo without a selection; choosing it gives
    // AddSelected a target.
    if (RightCombo()->GetCurSel() < 0) {
        RightCombo()->SetCurSel(0);
        FillRightList();
    }
    UpdateButtons();
}

void CFieldServiceGroupManagerDlg::EditGroup()
{
    const CString oldName(LeftCombo()->currentText());
    CString name = oldName;
    if (PromptGroupName(this, name) != IDOK || name.IsEmpty())
        return;
    // The rename is tried in m_edits first, so a refused name leaves both combos untouched.
    if (!m_edits.RenameGroup(oldName, name)) {
        AfxMessageBox(LoadText(1847).ToQString(), MB_ICONEXCLAMATION);
        return;
    }
    // Deletes and adds the entry again rather than changing its text, so that it moves to its new
    // alphabetical place. The group number is read before the deletion and set on the new entry,
    // and the entry is selected again only if it was selected before.
    const auto replace = [&](CComboBox* combo) {
        const int index = combo->FindStringExact(-1, oldName);
        if (index < 0)
            return -1;
        const bool selected = combo->GetCurSel() == index;
        const DWORD_PTR data = combo->GetItemData(index);
        combo->DeleteString(index);
        const int added = combo->AddString(name);
        combo->SetItemData(added, data);
        if (selected)
            combo->SetCurSel(added);
        return added;
    };
    const int left = replace(LeftCombo());
    LeftCombo()->SetCurSel(left);
    replace(RightCombo());
    UpdateButtons();
}

void CFieldServiceGroupManagerDlg::DeleteGroup()
{
    if (AfxMessageBox(LoadText(1848).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Taken before the combo changes, because the same name is needed to find the entry on the
    // right.
    const CString name(LeftCombo()->currentText());
    m_edits.DeleteGroup(name);
    LeftCombo()->DeleteString(LeftCombo()->FindStringExact(-1, name));
    LeftCombo()->SetCurSel(0);
    const int right = RightCombo()->FindStringExact(-1, name);
    if (right >= 0) {
        RightCombo()->DeleteString(right);
        // The right side goes back to its first group, even if the deleted one was not selected
        // there.
        if (RightCombo()->GetCount() > 0)
            RightCombo()->SetCurSel(0);
    }
    FillLeftList();
    FillRightList();
}

void CFieldServiceGroupManagerDlg::OnOK()
{
    bool ok = false;
    try {
        // A false result and an exception end in the same message, which carries the library's own
        // failure text. The window then stays open with the edits still in m_edits.
        ok = m_edits.Apply(GroupManagerLibrary());
    } catch (const _com_error& e) {
        ok = false;
        (void)e;
    }
    if (!ok) {
        CString text;
        // Format takes variable arguments, so the text is passed as a plain character pointer and
        // not as a CString object.
        text.Format(LoadText(46894), ToolsLibraryFailureText(GroupManagerLibrary()).GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
        return;
    }
    CDarkModeDialogEx::OnOK();
}
