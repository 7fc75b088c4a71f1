/*
 * Lets the user maintain a list of texts with check boxes and hands the ticked ones back to the
 * caller. OnInitDialog fills the list box from the stored texts and ticks those in m_vecChosen.
 * From then on the list box is the only working copy: adding, editing and deleting change nothing
 * else until OnOK stores the texts and rewrites m_vecChosen. The edit and delete buttons depend on
 * the selection and the number of rows, so UpdateButtons has to run after a change to either.
 */
#include "midweek/dialogs/AnnouncementsDlg.h"

#include "midweek/dialogs/core/Announcements.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/EditTextDlg.h"

#include <QListWidget>

namespace {
constexpr UINT IDS_ARE_YOU_SURE = 98;
}

CAnnouncementsDlg::CAnnouncementsDlg(QWidget* parent) : CDarkModeDialogEx(IDD_ANNOUNCEMENTS, parent)
{
    m_messageMap.OnCommand(IDC_ANNOUNCE_ADD, [this] { OnAdd(); });
    m_messageMap.OnCommand(IDC_ANNOUNCE_EDIT, [this] { OnEdit(); });
    m_messageMap.OnCommand(IDC_ANNOUNCE_DELETE, [this] { OnDelete(); });
    m_messageMap.OnCommand(IDC_ANNOUNCE_DELETE_ALL, [this] { OnDeleteAll(); });
    m_messageMap.OnControl(LBN_SELCHANGE, IDC_ANNOUNCE_LIST, [this] { UpdateButtons(); });
}

DarkModeTools::CDarkModeCheckListBox* CAnnouncementsDlg::GetList() const
{
    return GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_ANNOUNCE_LIST);
}

BOOL CAnnouncementsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    for (const CString& text : LoadStoredAnnouncements())
        AddSorted(text);
    // Matching ignores case and stops at the first hit. A chosen text that is no longer among the
    // stored ones is added and ticked, so it isn't lost, and OK stores it again.
    for (const CString& chosen : m_vecChosen) {
        int found = -1;
        for (int n = 0; n < list->GetCount() && found < 0; ++n) {
            if (list->GetText(n).CompareNoCase(chosen) == 0)
                found = n;
        }
        if (found < 0)
            found = AddSorted(chosen);
        list->SetCheck(found, 1);
    }
    UpdateButtons();
    return TRUE;
}

int CAnnouncementsDlg::AddSorted(const CString& text)
{
    // The list is sorted: the text takes its place.
    return GetList()->AddString(text);
}

void CAnnouncementsDlg::UpdateButtons()
{
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    // Qt keeps the current row apart from the selection, so a row can be current with nothing
    // selected; both are required.
    const bool selected = list->GetCurSel() >= 0 && !list->selectedItems().isEmpty();
    GetDlgItem(IDC_ANNOUNCE_EDIT)->setEnabled(selected);
    GetDlgItem(IDC_ANNOUNCE_DELETE)->setEnabled(selected);
    GetDlgItem(IDC_ANNOUNCE_DELETE_ALL)->setEnabled(list->GetCount() >= 2);
}

bool CAnnouncementsDlg::RunTextEditor(CEditTextDlg& editor)
{
    return editor.DoModal() == IDOK;
}

void CAnnouncementsDlg::OnAdd()
{
    CEditTextDlg editor(this);
    editor.m_bHideInsertDate = true;
    editor.m_nInsertDateMode = 2;
    if (RunTextEditor(editor)) {
        DarkModeTools::CDarkModeCheckListBox* list = GetList();
        // The list decides the position, so the returned row, not the last one, is selected and
        // ticked.
        const int index = AddSorted(editor.m_strText);
        list->SetCurSel(index);
        list->SetCheck(index, 1);
    }
    UpdateButtons();
}

void CAnnouncementsDlg::OnEdit()
{
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    const int index = list->GetCurSel();
    // A double click also leads here without going through the button, so its disabled state is
    // not enough.
    if (index < 0 || list->selectedItems().isEmpty())
        return;
    CEditTextDlg editor(this);
    editor.m_bHideInsertDate = true;
    editor.m_nInsertDateMode = 2;
    editor.m_strText = list->GetText(index);
    if (RunTextEditor(editor)) {
        // Replaced where it stands, unticked.
        list->DeleteString(index);
        list->InsertString(index, editor.m_strText);
        list->SetCurSel(index);
    }
    UpdateButtons();
}

void CAnnouncementsDlg::OnDelete()
{
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    const int index = list->GetCurSel();
    if (index < 0 || list->selectedItems().isEmpty())
        return;
    if (AfxMessageBox(LoadText(IDS_ARE_YOU_SURE).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    list->DeleteString(index);
    // The following text moves up into the freed row and is selected; after the last row it is the
    // new last one. With three rows, deleting row 2 leaves two and selects row 1.
    if (list->GetCount() > 0)
        list->SetCurSel(index < list->GetCount() ? index : list->GetCount() - 1);
    UpdateButtons();
}

void CAnnouncementsDlg::OnDeleteAll()
{
    if (AfxMessageBox(LoadText(IDS_ARE_YOU_SURE).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    GetList()->ResetContent();
    UpdateButtons();
}

void CAnnouncementsDlg::OnOK()
{
    DarkModeTools::CDarkModeCheckListBox* list = GetList();
    std::vector<CString> texts;
    std::vector<CString> ticked;
    for (int n = 0; n < list->GetCount(); ++n) {
        texts.push_back(list->GetText(n));
        if (list->GetCheck(n) == 1)
            ticked.push_back(list->GetText(n));
    }
    StoreAnnouncements(texts);
    // Written only on OK, so any other way out leaves the caller's choice as it was.
    m_vecChosen = ticked;
    EndDialog(IDOK);
}

#include "moc_AnnouncementsDlg.cpp"
