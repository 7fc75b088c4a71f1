/*
 * Edits one week's chairman notes on a copy: LoadFromWeek fills the members, DoDataExchange moves
 * the texts and the check box between members and controls, and StoreToWeek writes everything
 * back. The caller loads before showing the dialog, because OnInitDialog enables the living-part
 * fields by the loaded part count, and stores afterwards, because the dialog does not write to the
 * week by itself. The two announcement lists bypass the data exchange: they are edited through a
 * callback set with SetAnnouncementsEditor, and are shown but not editable while none is set.
 */
#include "midweek/reports/ChairmanNotesDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "ui/EditEx.h"
#include "ui/MenuBitmaps.h"
#include "ui/MultilineToolTipCtrl.h"

#include <QIcon>
#include <QPixmap>

namespace {

// One callback shared by all instances of the dialog. Being a function-local static, it is built
// on first use, so it can be set early without depending on the order of static initialisation.
CChristianLifeMinistryChairmanNotesDlg::AnnouncementsEditor& Editor()
{
    static CChristianLifeMinistryChairmanNotesDlg::AnnouncementsEditor editor;
    return editor;
}

}  // namespace

void CChristianLifeMinistryChairmanNotesDlg::SetAnnouncementsEditor(AnnouncementsEditor editor)
{
    Editor() = std::move(editor);
}

CChristianLifeMinistryChairmanNotesDlg::CChristianLifeMinistryChairmanNotesDlg(QWidget* parent)
    : CResizingDialog(CString(u"ChairmanNotes"), IDD_CHAIRMAN_NOTES, parent, false, true)
{
    SetHelpTopic(CString(u"mwb-editor-chairman-notes.html"));
    m_messageMap.OnCommand(IDC_CN_OPENING_ANNOUNCEMENTS, [this] { OnAnnouncements(true); });
    m_messageMap.OnCommand(IDC_CN_CLOSING_ANNOUNCEMENTS, [this] { OnAnnouncements(false); });
    m_messageMap.OnCommand(IDC_CN_HELP, [this] { OnHelp(); });
}

void CChristianLifeMinistryChairmanNotesDlg::LoadFromWeek(const CChristianLifeMinistryEntry& week)
{
    // LivingItemCountIndex counts from zero: an index of 1 gives 2 parts, which enables the second
    // living note and leaves the third disabled.
    m_nLivingParts = week.LivingItemCountIndex + 1;
    m_strOpeningComments = week.OpeningComments;
    m_strClosingComments = week.ClosingComments;
    m_strTreasures1 = week.Treasures1Comments;
    m_strTreasures2 = week.Treasures2Comments;
    m_strLiving1 = week.Living1Comments;
    m_strLiving2 = week.Living2Comments;
    m_strLiving3 = week.Living3Comments;
    m_vecOpeningAnnouncements = week.OpeningAnnouncements;
    m_vecClosingAnnouncements = week.ClosingAnnouncements;
    m_bIncludeNextWeeksStudents = week.IncludeNextWeeksStudents ? TRUE : FALSE;
}

// Writes all three living notes whatever the part count, so the text of a disabled part survives
// the round trip through the dialog.
void CChristianLifeMinistryChairmanNotesDlg::StoreToWeek(CChristianLifeMinistryEntry& week) const
{
    week.OpeningComments = m_strOpeningComments;
    week.ClosingComments = m_strClosingComments;
    week.Treasures1Comments = m_strTreasures1;
    week.Treasures2Comments = m_strTreasures2;
    week.Living1Comments = m_strLiving1;
    week.Living2Comments = m_strLiving2;
    week.Living3Comments = m_strLiving3;
    week.OpeningAnnouncements = m_vecOpeningAnnouncements;
    week.ClosingAnnouncements = m_vecClosingAnnouncements;
    week.IncludeNextWeeksStudents = m_bIncludeNextWeeksStudents != FALSE;
}

QWidget* CChristianLifeMinistryChairmanNotesDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    switch (control.id) {
    case IDC_CN_OPENING:
    case IDC_CN_CLOSING:
    case IDC_CN_TREASURES1:
    case IDC_CN_TREASURES2:
    case IDC_CN_LIVING1:
    case IDC_CN_LIVING2:
    case IDC_CN_LIVING3: {
        // The notes reach the worksheet as HTML: the edits wrap a selection in markup.
        auto* edit = new CEditEx(parent);
        InitDialogMultilineEdit(*edit, control);
        return edit;
    }
    case IDC_CN_OPENING_ANNOUNCEMENTS:
    case IDC_CN_CLOSING_ANNOUNCEMENTS: {
        auto* button = new CMyMFCButton(parent);
        button->setText(QString::fromUtf8(control.caption));
        button->setAutoDefault(true);
        return button;
    }
    default:
        return CResizingDialog::CreateControl(control, parent);
    }
}

BOOL CChristianLifeMinistryChairmanNotesDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    for (int id : {IDC_CN_LIVING2_LABEL, IDC_CN_LIVING2})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(m_nLivingParts >= 2);
    for (int id : {IDC_CN_LIVING3_LABEL, IDC_CN_LIVING3})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(m_nLivingParts >= 3);
    UpdateAnnouncementsButton(IDC_CN_OPENING_ANNOUNCEMENTS, m_vecOpeningAnnouncements);
    UpdateAnnouncementsButton(IDC_CN_CLOSING_ANNOUNCEMENTS, m_vecClosingAnnouncements);
    UpdateData(FALSE);
    return TRUE;
}

void CChristianLifeMinistryChairmanNotesDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CN_OPENING, m_strOpeningComments);
    DDX_Text(pDX, IDC_CN_CLOSING, m_strClosingComments);
    DDX_Text(pDX, IDC_CN_TREASURES1, m_strTreasures1);
    DDX_Text(pDX, IDC_CN_TREASURES2, m_strTreasures2);
    DDX_Text(pDX, IDC_CN_LIVING1, m_strLiving1);
    DDX_Text(pDX, IDC_CN_LIVING2, m_strLiving2);
    DDX_Text(pDX, IDC_CN_LIVING3, m_strLiving3);
    // The check box is exchanged through an int. When loading, the local value goes to the control
    // and the member keeps its state; when saving, a nonzero result becomes TRUE.
    int check = m_bIncludeNextWeeksStudents ? 1 : 0;
    DDX_Check(pDX, IDC_CN_NEXT_WEEKS_STUDENTS, check);
    m_bIncludeNextWeeksStudents = check != 0 ? TRUE : FALSE;
}

void CChristianLifeMinistryChairmanNotesDlg::UpdateAnnouncementsButton(int id, const std::vector<CString>& lines)
{
    auto* button = GetDlgItemAs<CMyMFCButton>(id);
    // Without the button there is nothing to refresh; the lists themselves are kept in the
    // members.
    if (button == nullptr)
        return;
    button->SetTooltipLines(lines);
    // An empty list shows a blank page; a list with lines a page with text.
    button->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(lines.empty() ? 25000 : 25001))));
    // Without the announcements dialog the lists can be shown but not edited.
    button->setEnabled(static_cast<bool>(Editor()));
    button->update();
}

void CChristianLifeMinistryChairmanNotesDlg::OnAnnouncements(bool opening)
{
    if (!Editor())
        return;
    std::vector<CString>& list = opening ? m_vecOpeningAnnouncements : m_vecClosingAnnouncements;
    // The callback works on a copy, so a cancel leaves the list as it was even if lines had
    // already been edited. After OK the button is refreshed, as its tooltip and icon depend on the
    // lines.
    std::vector<CString> copy = list;
    if (!Editor()(this, copy))
        return;
    list = std::move(copy);
    UpdateAnnouncementsButton(opening ? IDC_CN_OPENING_ANNOUNCEMENTS : IDC_CN_CLOSING_ANNOUNCEMENTS, list);
}

#include "moc_ChairmanNotesDlg.cpp"
