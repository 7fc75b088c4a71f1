/*
 * Turns a list of weeks into check boxes and hands the choice back as one flag per week. The
 * caller fills the public week texts, months and flags before the dialog opens; OnInitDialog
 * builds the boxes from them, OnQuickSelect rewrites the ticks from one choice, and OnOK reads the
 * boxes back into the flags. Weeks, months, flags and list items share one index, so their order
 * must stay the same.
 */
#include "midweek/dialogs/ChristianLifeMinistryWeeksToPrint.h"

#include "midweek/reports/core/WeeksToInclude.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "ui/DarkModeCheckListBox.h"

#include <QComboBox>

CChristianLifeMinistryWeeksToPrint::CChristianLifeMinistryWeeksToPrint(QWidget* parent)
    : CDarkModeDialogEx(IDD_WEEKS_TO_INCLUDE, parent)
{
    SetHelpTopic(CString(u"mwb-editor-file-menu.html#PRINT_PREVIEW"));
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_WTI_QUICK_SELECT, [this] { OnQuickSelect(); });
}

BOOL CChristianLifeMinistryWeeksToPrint::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_pList = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_WTI_WEEKS);
    m_pQuickSelect = GetDlgItemAs<QComboBox>(IDC_WTI_QUICK_SELECT);
    // Flags that do not match the weeks in number are dropped and every week starts ticked: 5
    // weeks with 4 flags give 5 ticks.
    const bool noFlags = m_aryIncludeFlags.size() != m_aryWeeks.size();
    if (noFlags)
        m_aryIncludeFlags.clear();
    for (std::size_t i = 0; i < m_aryWeeks.size(); ++i) {
        if (m_pList == nullptr)
            break;
        const int item = m_pList->AddString(m_aryWeeks[i]);
        m_pList->SetCheck(item, noFlags || m_aryIncludeFlags[i] ? 1 : 0);
        m_pList->SetItemData(item, static_cast<DWORD_PTR>(i < m_aryMonths.size() ? m_aryMonths[i] : -1));
        if (noFlags)
            m_aryIncludeFlags.push_back(true);
    }
    // A short month list is padded with -1, so that the quick select has one month per week to
    // work on.
    m_aryMonths.resize(m_aryWeeks.size(), -1);
    if (m_pList && m_nCurrentPosition >= 0 && m_nCurrentPosition < m_pList->GetCount())
        m_pList->scrollToItem(m_pList->item(m_nCurrentPosition));
    if (m_pQuickSelect) {
        // Qt selects the first item added to an empty combo box; with signals on, that could run
        // OnQuickSelect and overwrite the ticks just set.
        const QSignalBlocker block(m_pQuickSelect);
        for (const QuickSelectEntry& entry : BuildQuickSelectEntries(m_aryMonths, GetClock().Now().GetYear()))
            m_pQuickSelect->addItem(entry.text.ToQString(), entry.data);
        // A month choice is not restored: the list opens without a selection then.
        const bool shown = m_nQuickSelect == kQuickSelectAll || m_nQuickSelect == kQuickSelectNone;
        m_pQuickSelect->setCurrentIndex(shown ? m_pQuickSelect->findData(m_nQuickSelect) : -1);
    }
    if (!m_strTitle.IsEmpty())
        setWindowTitle(m_strTitle.ToQString());
    return TRUE;
}

void CChristianLifeMinistryWeeksToPrint::OnQuickSelect()
{
    if (m_pQuickSelect == nullptr || m_pList == nullptr || m_pQuickSelect->currentIndex() < 0)
        return;
    const int data = m_pQuickSelect->currentData().toInt();
    std::vector<bool> ticks;
    m_nQuickSelect = ApplyQuickSelect(data, m_aryMonths, ticks);
    for (int i = 0; i < m_pList->GetCount() && i < static_cast<int>(ticks.size()); ++i)
        m_pList->SetCheck(i, ticks[static_cast<std::size_t>(i)] ? 1 : 0);
}

void CChristianLifeMinistryWeeksToPrint::OnOK()
{
    if (m_pList) {
        m_aryIncludeFlags.assign(static_cast<std::size_t>(m_pList->GetCount()), false);
        // A box in any state but 1 counts as not ticked.
        for (int i = 0; i < m_pList->GetCount(); ++i)
            m_aryIncludeFlags[static_cast<std::size_t>(i)] = m_pList->GetCheck(i) == 1;
    }
    CDarkModeDialogEx::OnOK();
}

#include "moc_ChristianLifeMinistryWeeksToPrint.cpp"
