// The weekend meeting editor's list of away talks: the talks local speakers give elsewhere that week.
#include "weekend/WeekendMeetingDlg.h"

#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "ui/DarkModeBase.h"
#include "ui/GridCtrl.h"
#include "weekend/core/WeekendRoleHistory.h"

#include <QHeaderView>

namespace {
constexpr UINT WME_STRING_AWAY_DATE = 124;
}

void CWeekendMeetingDlg::WireAwayTalkCommands() {}

void CWeekendMeetingDlg::InitAwayTalksGrid()
{
    const bool dark = IsDarkModeObject();
    if (m_pAwayTalksGrid) {
        m_pAwayTalksGrid->SetEditable(false);
        m_pAwayTalksGrid->SetColumnCount(4);
        m_pAwayTalksGrid->SetFixedRowCount(1);
        m_pAwayTalksGrid->SetItemText(0, 0, LoadText(WME_STRING_AWAY_DATE));
        m_pAwayTalksGrid->SetItemText(0, 1, LoadText(388));
        m_pAwayTalksGrid->SetItemText(0, 2, CString(u"#"));
        m_pAwayTalksGrid->SetItemText(0, 3, LoadText(7163));
        FillAwayTalksGrid();
        m_pAwayTalksGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pAwayTalksGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pAwayTalksGrid->horizontalHeader()->setStretchLastSection(true);
        m_pAwayTalksGrid->AutoSizeColumns();
        if (dark)
            DarkModeTools::ApplyDarkGridColors(m_pAwayTalksGrid);
        connect(m_pAwayTalksGrid, &QAbstractItemView::clicked, this, [this] {
            ShowRoleHistory(kWeekendRoleAwaySpeaker);
            m_pCurrentField = nullptr;
            UpdateControlStates();
        });
    }
}

void CWeekendMeetingDlg::UpdateAwayTalkStates(const WeekendControlStates& states)
{
    static_cast<void>(states);
    for (int id : {IDC_WME_AWAY_ADD, IDC_WME_AWAY_EDIT, IDC_WME_AWAY_DELETE}) {
        if (QWidget* widget = GetDlgItem(id))
            widget->setEnabled(false);
    }
}

void CWeekendMeetingDlg::FillAwayTalksGrid()
{
    if (!m_pAwayTalksGrid)
        return;
    m_pAwayTalksGrid->SetRowCount(1 + static_cast<int>(m_record.AwayTalks.size()));
    int row = 1;
    for (const AwayTalk& talk : m_record.AwayTalks) {
        m_pAwayTalksGrid->SetItemText(row, 0, talk.MeetingDate.Format(VAR_DATEVALUEONLY));
        m_pAwayTalksGrid->SetItemText(row, 1, talk.Speaker);
        m_pAwayTalksGrid->SetItemText(row, 2, talk.TalkNumber);
        m_pAwayTalksGrid->SetItemText(row, 3, talk.Congregation);
        ++row;
    }
}

int CWeekendMeetingDlg::CurrentAwayTalkIndex() const
{
    if (!m_pAwayTalksGrid)
        return -1;
    const int row = m_pAwayTalksGrid->GetFocusCell().row;
    return row >= 1 && row <= static_cast<int>(m_record.AwayTalks.size()) ? row - 1 : -1;
}
