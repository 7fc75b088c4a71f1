/*
 * Asks which weeks go to a calendar and turns the answer into one flag per week. ChooseWeeks hands
 * over the captions and the current week before DoModal, because OnInitDialog builds the list from
 * them. From then on a change of a tick or of the choice ends in UpdateControls, and OnOK fixes
 * the flags before the base class closes the dialog.
 */
#include "app/UpdateCalendarDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/CalendarTemplates.h"
#include "services/CalendarSettings.h"
#include "ui/DarkModeCheckListBox.h"

#include <QPushButton>

CUpdateCalendarDlg::CUpdateCalendarDlg(int calendarKind, QWidget* parent)
    : CDarkModeDialogEx(UpdateCalendarTemplate(), parent), m_nCalendarKind(calendarKind)
{
    SetHelpTopic(u"mwb-editor-file-menu.html#UPDATE_CALENDARS");
    m_messageMap.OnControl(CLBN_CHKCHANGE, IDC_UCAL_WEEKS, [this] { UpdateControls(); });
    m_messageMap.OnCommand(IDC_UCAL_ALL_WEEKS, [this] { UpdateControls(); });
    m_messageMap.OnCommand(IDC_UCAL_SELECTED_WEEKS, [this] { UpdateControls(); });
}

void CUpdateCalendarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_UCAL_ALL_WEEKS, m_nChoice);
}

BOOL CUpdateCalendarDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    setWindowTitle(LoadText(m_nCalendarKind == 1 ? 516 : 857).ToQString());
    m_pWeeks = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_UCAL_WEEKS);
    // A current week of -1, or one past the captions, matches no row: nothing is ticked and the
    // list isn't scrolled.
    for (std::size_t i = 0; m_pWeeks && i < m_aryWeekTexts.size(); ++i) {
        const int item = m_pWeeks->AddString(m_aryWeekTexts[i]);
        if (static_cast<int>(i) == m_nCurrentWeek) {
            m_pWeeks->SetCheck(item, 1);
            m_nCheckedWeek = item;
        }
    }
    if (m_pWeeks && m_nCheckedWeek >= 0)
        m_pWeeks->scrollToItem(m_pWeeks->item(m_nCheckedWeek));
    // The choice must reach the buttons first, since UpdateControls begins by reading them back
    // into m_nChoice.
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

std::vector<bool> CUpdateCalendarDlg::CheckedWeeks() const
{
    std::vector<bool> checked;
    for (int i = 0; m_pWeeks && i < m_pWeeks->GetCount(); ++i)
        checked.push_back(m_pWeeks->GetCheck(i) == 1);
    return checked;
}

void CUpdateCalendarDlg::UpdateControls()
{
    UpdateData(TRUE);
    const bool allWeeks = m_nChoice == 0;
    if (m_pWeeks)
        m_pWeeks->setEnabled(!allWeeks);
    // "Yes" follows both the choice and the ticks, so it is worked out again after either changes.
    if (auto* yes = GetDlgItemAs<QPushButton>(IDOK))
        yes->setEnabled(CanUpdateCalendars(allWeeks, CheckedWeeks()));
}

void CUpdateCalendarDlg::OnOK()
{
    UpdateData(TRUE);
    m_aryIncludeFlags = BuildUpdateCalendarFlags(m_nChoice == 0, CheckedWeeks());
    CDarkModeDialogEx::OnOK();
}

bool CUpdateCalendarDlg::ChooseWeeks(QWidget* parent, int calendarKind, const std::vector<CString>& captions,
                                     int currentWeek, std::vector<bool>& flags)
{
    CUpdateCalendarDlg dialog(calendarKind, parent);
    dialog.m_aryWeekTexts = captions;
    dialog.m_nCurrentWeek = currentWeek;
    // Emptied before the dialog opens, so that a cancelled one leaves no flags of an earlier call
    // with the caller.
    flags.clear();
    if (dialog.DoModal() != IDOK)
        return false;
    flags = dialog.m_aryIncludeFlags;
    return true;
}

#include "moc_UpdateCalendarDlg.cpp"
