/*
 * Lets the user pick talks from another program's database and copies them into a week's record.
 * Opening the window lists the talks and preselects those of the week; OnOK keeps only the ids of
 * the chosen ones. The caller then calls FillPublicTalkInfo on the same object, which reads the
 * full talks by those ids through the connection the dialog still holds.
 */
#include "weekend/PublicTalkImportDlg.h"

#include "midweek/data/AwayTalk.h"
#include "midweek/data/PublicTalkInfo.h"
#include "midweek/data/WeekMeetingServices.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/PublicTalkImportTemplates.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/PersistentWaitCursor.h"
#include "weekend/core/TalkImport.h"

namespace {

constexpr UINT kTalkImportDatabaseMissing = 9890;

}  // namespace

CPublicTalkImportDlg::CPublicTalkImportDlg(QWidget* parent)
    : CDarkModeDialogEx(PublicTalkImportDialogTemplate(), parent)
{
    SetHelpTopic(CString(u"mwb-editor-weekend-meeting.html#IMPORT"));
}

CComboBox* CPublicTalkImportDlg::HomeTalkList() const { return GetDlgItemAs<CComboBox>(IDC_TALK_IMPORT_HOME); }

DarkModeTools::CDarkModeCheckListBox* CPublicTalkImportDlg::AwayTalkList() const
{
    return GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_TALK_IMPORT_AWAY);
}

QWidget* CPublicTalkImportDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_TALK_IMPORT_HOME || control.id == IDC_TALK_IMPORT_AWAY_STORE) {
        auto* combo = new CComboBox(parent);
        combo->setMaxVisibleItems(15);
        return combo;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CPublicTalkImportDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    FillTalkLists();
    // OK stays disabled unless both lists were read completely.
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_bDatabaseRead);
    return TRUE;
}

// The store combo takes all away talks, and the check list gets only the rows that match the week,
// already ticked. A missing control or a closed database leaves m_bDatabaseRead false.
void CPublicTalkImportDlg::FillTalkLists()
{
    CComboBox* home = HomeTalkList();
    auto* store = GetDlgItemAs<CComboBox>(IDC_TALK_IMPORT_AWAY_STORE);
    DarkModeTools::CDarkModeCheckListBox* away = AwayTalkList();
    if (!home || !store || !away)
        return;
    if (!m_database.IsOpen()) {
        // An unreadable file or a missing driver the reader has already told about.
        if (!CKVDXDatabase::DatabaseExists())
            AfxMessageBox(LoadText(kTalkImportDatabaseMissing).ToQString(), MB_ICONERROR);
        return;
    }
    const auto fill = [](CComboBox& combo, const std::vector<TalkComboEntry>& entries) {
        combo.ResetContent();
        // The id is attached to the index AddString returns, so text and id stay together. The
        // matches below are used as row positions, so these combos must keep the order of the
        // entries.
        for (const TalkComboEntry& entry : entries)
            combo.SetItemData(combo.AddString(entry.text), static_cast<DWORD_PTR>(entry.id));
        combo.SetCurSel(-1);
    };
    try {
        CPersistentWaitCursor wait;
        std::vector<TalkComboEntry> entries;
        std::vector<int> matches;
        m_database.FillTalkCombo(entries, CString(u"Home Talks"), CString(u"Last Given"), CString(u"Speaker"),
                                 CString(u"Congregation"), matches, m_weekDate);
        fill(*home, entries);
        // Only the first match can be selected here, while the away list takes every one: with
        // matches 3 and 7, home selects row 3, but away copies rows 3 and 7.
        if (!matches.empty())
            home->SetCurSel(matches.front());
        m_database.FillTalkCombo(entries, CString(u"Away Talks"), CString(u"Talk Date"), CString(u"Brother"),
                                 CString(u"Congregation"), matches, m_weekDate);
        fill(*store, entries);
        away->ResetContent();
        for (int position : matches) {
            const int item = away->AddString(store->GetLBText(position));
            away->SetCheck(item, BST_CHECKED);
            away->SetItemData(item, store->GetItemData(position));
        }
        // Set last, so that an exception in either query leaves it false.
        m_bDatabaseRead = true;
    } catch (const Odbc::CDBException& e) {
        home->ResetContent();
        store->ResetContent();
        away->ResetContent();
        ReportSiblingDatabaseError(e);
    }
}

void CPublicTalkImportDlg::OnOK()
{
    if (!m_bDatabaseRead)
        return;
    // Starts from nothing, so choices from an earlier OK do not add up.
    m_nHomeTalk = -1;
    m_awayTalks.clear();
    // Row 0 does not count as a talk: it gives -1, just as no selection does, while row 3 gives
    // the id stored with it.
    if (CComboBox* home = HomeTalkList(); home && home->GetCurSel() > 0)
        m_nHomeTalk = static_cast<int>(home->GetItemData(home->GetCurSel()));
    if (DarkModeTools::CDarkModeCheckListBox* away = AwayTalkList()) {
        for (int i = 0; i < away->GetCount(); ++i) {
            if (away->GetCheck(i) == BST_CHECKED)
                m_awayTalks.push_back(static_cast<int>(away->GetItemData(i)));
        }
    }
    CDarkModeDialogEx::OnOK();
}

bool CPublicTalkImportDlg::FillPublicTalkInfo(PublicTalkInfo& record)
{
    // All work is done on a copy that is assigned at the very end, so a failed read, a refused
    // talk or an exception from the meeting times leaves the caller's record as it was.
    PublicTalkInfo imported = record;
    try {
        CPersistentWaitCursor wait;
        if (m_nHomeTalk >= 0)
            m_database.ReadHomeTalk(m_nHomeTalk, imported);
        // The away talks are replaced, not added to: with none ticked the list ends up empty. The
        // home talk differs, as the record's own stays when none was chosen.
        imported.AwayTalks.clear();
        for (int id : m_awayTalks) {
            AwayTalk talk;
            m_database.ReadAwayTalk(id, talk);
            imported.AwayTalks.push_back(talk);
        }
    } catch (const Odbc::CDBException& e) {
        ReportSiblingDatabaseError(e);
        return false;
    }
    // Checked before the times are set and the record is written; a non-empty text names the
    // obstacle and rejects the whole import, not just one talk.
    if (const CString unstorable = UnstorableImportedTalk(imported, m_nHomeTalk >= 0); !unstorable.IsEmpty()) {
        CString text;
        text.Format(u"The talks were not imported: %s.", unstorable.GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
        return false;
    }
    SetImportedMeetingTimes(imported, m_nHomeTalk >= 0, GetWeekMeetingServices());
    record = imported;
    return true;
}
