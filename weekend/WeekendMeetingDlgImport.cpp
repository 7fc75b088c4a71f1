// The weekend meeting editor's Import: a talk arrangement from the other talks program's database.
#include "weekend/WeekendMeetingDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "ui/MyComboBox.h"
#include "weekend/PublicTalkImportDlg.h"
#include "weekend/core/TalkImport.h"

#include <QWidget>

namespace {

constexpr UINT kImportTalkUnavailableTip = 9890;

}  // namespace

void CWeekendMeetingDlg::WireImportCommands()
{
    m_messageMap.OnCommand(IDC_WME_IMPORT, [this] { OnImportTalk(); });
}

void CWeekendMeetingDlg::UpdateImportStates(const WeekendControlStates& states)
{
    if (QWidget* widget = GetDlgItem(IDC_WME_IMPORT)) {
        widget->setEnabled(states.ImportButton);
        // Greyed for want of the other program: say why. A past week needs no words.
        widget->setToolTip(states.ImportCongregationsCommand ? QString()
                                                             : LoadText(kImportTalkUnavailableTip).ToQString());
    }
}

COleDateTime CWeekendMeetingDlg::ImportWeekDate() const
{
    if (const CChristianLifeMinistryEntry* week = GetCurrentWeekRecord();
        week && week->WeekDate.GetStatus() == COleDateTime::valid)
        return week->WeekDate;
    return m_record.MeetingDate;
}

void CWeekendMeetingDlg::OnImportTalk()
{
    CPublicTalkImportDlg dialog(this);
    dialog.m_weekDate = ImportWeekDate();
    if (dialog.DoModal() != IDOK)
        return;
    // The talk chosen in the theme list counts as the editor's, like every other control's value.
    ReadTalkFromThemeList();
    PublicTalkInfo imported;
    if (!dialog.FillPublicTalkInfo(imported))
        return;
    MergeImportedTalk(m_record, imported, dialog.GetChosenHomeTalk() >= 0);

    if (CMyComboBox* speakers = SpeakerList())
        FillCongregationSpeakersCombo(*speakers, m_record.PublicTalkCongregation);
    LoadSpeakerTalks();
    FillTalkCombo();
    ShowTalkTheme();
    UpdateData(FALSE);
    FillAwayTalksGrid();
    // The markers and the talk history follow the talk shown now.
    OnThemeChanged();
    HighlightTalkHistory();
    UpdateControlStates();
}
