/*
 * Lets the user pick two speakers from one congregation's list. OnInitDialog fills both combos and
 * then selects the caller's names through DoDataExchange, which on saving writes the selected
 * texts back to the same members.
 */
#include "weekend/SymposiumDlg.h"

#include "resources/dialogs/WeekendTalkTemplates.h"
#include "ui/MyComboBox.h"
#include "weekend/SpeakerListCombos.h"

namespace {

// The entry of the name, when the list has it; no selection for an empty name or one it lacks
// (not a namesake whose name begins with it: OK would store him).
void SelectSymposiumSpeaker(CMyComboBox& combo, const CString& name)
{
    combo.SetCurSel(name.IsEmpty() ? -1 : combo.FindStringExact(-1, name));
}

CString SymposiumSpeakerOf(const CMyComboBox& combo)
{
    return combo.GetCurSel() >= 0 ? combo.GetLBText(combo.GetCurSel()) : CString();
}

}  // namespace

CWeekendMeetingSymposiumDlg::CWeekendMeetingSymposiumDlg(QWidget* parent)
    : CDarkModeDialogEx(SymposiumDialogTemplate(), parent)
{
}

CMyComboBox* CWeekendMeetingSymposiumDlg::SpeakerCombo(int which) const
{
    // 1 means the first combo; any other value gives the second.
    return GetDlgItemAs<CMyComboBox>(which == 1 ? IDC_SYMPOSIUM_SPEAKER1 : IDC_SYMPOSIUM_SPEAKER2);
}

QWidget* CWeekendMeetingSymposiumDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_SYMPOSIUM_SPEAKER1 || control.id == IDC_SYMPOSIUM_SPEAKER2) {
        auto* combo = new CMyComboBox(parent);
        // Sorting is switched on at creation, before OnInitDialog adds the names.
        combo->SetSorted(true);
        return combo;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CWeekendMeetingSymposiumDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    for (int which : {1, 2}) {
        if (CMyComboBox* combo = SpeakerCombo(which))
            FillSpeakerCombo(*combo, m_strCongregation, false);
    }
    // Must follow the filling, because the names are selected by searching the lists.
    UpdateData(FALSE);
    return TRUE;
}

void CWeekendMeetingSymposiumDlg::DoDataExchange(CDataExchange* pDX)
{
    CMyComboBox* first = SpeakerCombo(1);
    CMyComboBox* second = SpeakerCombo(2);
    // Without both combos the members keep their values.
    if (!first || !second)
        return;
    if (pDX->m_bSaveAndValidate) {
        // No selection is stored as an empty name, so a preset speaker the list lacks comes back
        // empty after OK unless another is chosen.
        m_strSpeaker1 = SymposiumSpeakerOf(*first);
        m_strSpeaker2 = SymposiumSpeakerOf(*second);
    } else {
        SelectSymposiumSpeaker(*first, m_strSpeaker1);
        SelectSymposiumSpeaker(*second, m_strSpeaker2);
    }
}
