/*
 * Shows a planned move of a talk and lets the user change just its meeting time. The caller fills
 * the members before the window opens; OnInitDialog then works out a time for the target week and
 * puts everything on screen. On the way back only the time and the override tick are read, so the
 * other members leave the window as they came.
 */
#include "weekend/MoveTalkDlg.h"

#include "platform/com/ComError.h"
#include "resources/dialogs/WeekendTalkTemplates.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/MenuBitmaps.h"
#include "weekend/core/AwayTalkForm.h"
#include "weekend/core/SpeakerLists.h"
#include "weekend/core/TalkMoves.h"

#include <QLabel>

namespace {

constexpr UINT IDP_MOVE_TALK_PICTURE = 25093;

}  // namespace

CMoveTalkAssignmentDlg::CMoveTalkAssignmentDlg(QWidget* parent) : CDarkModeDialogEx(MoveTalkAssignmentDialogTemplate(), parent)
{
    // A starting value only: OnInitDialog replaces it with the proposed time.
    m_dtMeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    SetHelpTopic(u"mwb-editor-weekend-meeting-swap.html#MOVING_TALK_ASSIGNMENT");
    m_messageMap.OnCommand(IDC_MOVE_OVERRIDE_TIME, [this] { OnOverrideTime(); });
    m_messageMap.OnCommand(IDC_TALK_MOVE_HELP, [this] { OnHelp(); });
}

void CMoveTalkAssignmentDlg::DoDataExchange(CDataExchange* pDX)
{
    auto* source = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_SOURCE_DATE);
    auto* target = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TARGET_DATE);
    auto* time = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TIME);
    if (pDX->m_bSaveAndValidate) {
        // Only the time and the override are the user's; the rest is shown.
        if (time) {
            COleDateTime picked;
            time->GetTime(picked);
            m_dtMeetingTime = MeetingTimeOfDay(picked);
        }
        // The early return keeps the display-only members from being touched when the controls are
        // read.
        m_bOverrideTime = IsDlgButtonChecked(IDC_MOVE_OVERRIDE_TIME) == BST_CHECKED;
        return;
    }
    if (source)
        source->SetTime(m_dtSourceDate);
    if (target)
        target->SetTime(m_dtTargetDate);
    if (time)
        time->SetTime(m_dtMeetingTime);
    SetDlgItemText(IDC_MOVE_SPEAKER, m_strSpeaker1);
    SetDlgItemText(IDC_MOVE_SPEAKER2, m_strSpeaker2);
    SetDlgItemText(IDC_MOVE_CONGREGATION, m_strCongregation);
    SetDlgItemInt(IDC_MOVE_TALK_NUMBER, static_cast<UINT>(m_nTalkNumber));
    CheckDlgButton(IDC_MOVE_SYMPOSIUM, m_bSymposium ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MOVE_OVERRIDE_TIME, m_bOverrideTime ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CMoveTalkAssignmentDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* time = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TIME))
        time->SetFormat(u"H:mm");
    // Needs the congregation, the away flag and the target date, so these must be set before
    // DoModal. A time or override tick set by the caller is lost here, as both start afresh at
    // each opening.
    m_dtMeetingTime = ProposeMoveMeetingTime(WeekendToolsLibrary(), m_strCongregation, m_bAwayTalk, m_dtTargetDate);
    m_bOverrideTime = false;
    UpdateData(FALSE);
    // Matches the override flag cleared above; OnOverrideTime unlocks the field when the user
    // ticks the box.
    if (QWidget* time = GetDlgItem(IDC_MOVE_TIME))
        time->setEnabled(false);
    if (auto* picture = GetDlgItemAs<QLabel>(IDC_MOVE_IMAGE))
        picture->setPixmap(QPixmap::fromImage(LoadPngBitmap(IDP_MOVE_TALK_PICTURE)));
    return TRUE;
}

void CMoveTalkAssignmentDlg::OnOverrideTime()
{
    // The tick must reach m_bOverrideTime before the time field is enabled or disabled by it.
    UpdateData(TRUE);
    if (QWidget* time = GetDlgItem(IDC_MOVE_TIME))
        time->setEnabled(m_bOverrideTime);
}
