/*
 * Shows the talk assignments of two weeks side by side and returns the user's answer as the dialog
 * result. The caller fills m_source and m_target before opening; OnInitDialog copies them to the
 * controls, and nothing is read back.
 */
#include "weekend/SwapTalkDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/WeekendTalkTemplates.h"
#include "platform/afx/Clock.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/MenuBitmaps.h"

#include <QLabel>

namespace {

constexpr UINT IDP_SWAP_TALKS_PICTURE = 25094;

}  // namespace

CSwapTalkAssignmentsDlg::CSwapTalkAssignmentsDlg(QWidget* parent)
    : CDarkModeDialogEx(SwapTalkAssignmentsDialogTemplate(), parent)
{
    const COleDateTime now = GetClock().Now();
    // Both sides start from one clock reading, so their dates are equal and set even if the caller
    // leaves them alone.
    for (Side* side : {&m_source, &m_target}) {
        side->date = now;
        side->meetingTime = now;
    }
    SetHelpTopic(u"mwb-editor-weekend-meeting-swap.html#SWAPPING_TALK_ASSIGNMENTS");
    // Yes and No close the dialog with their own ids, so the caller has to compare the result with
    // IDYES rather than IDOK.
    m_messageMap.OnCommand(IDYES, [this] { EndDialog(IDYES); });
    m_messageMap.OnCommand(IDNO, [this] { EndDialog(IDNO); });
    m_messageMap.OnCommand(IDC_TALK_MOVE_HELP, [this] { OnHelp(); });
}

BOOL CSwapTalkAssignmentsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // Pairs each side with its control ids so that one loop fills both halves; the sides are
    // references, not copies.
    const struct {
        const Side& side;
        int date, symposium, speaker1, speaker2, congregation, number;
    } sides[] = {
        {m_source, IDC_MOVE_SOURCE_DATE, IDC_MOVE_SYMPOSIUM, IDC_MOVE_SPEAKER, IDC_MOVE_SPEAKER2, IDC_MOVE_CONGREGATION,
         IDC_MOVE_TALK_NUMBER},
        {m_target, IDC_MOVE_TARGET_DATE, IDC_SWAP_TARGET_SYMPOSIUM, IDC_SWAP_TARGET_SPEAKER, IDC_SWAP_TARGET_SPEAKER2,
         IDC_SWAP_TARGET_CONGREGATION, IDC_SWAP_TARGET_TALK_NUMBER},
    };
    for (const auto& s : sides) {
        if (auto* date = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(s.date))
            date->SetTime(s.side.date);
        CheckDlgButton(s.symposium, s.side.symposium ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(s.speaker1, s.side.speaker1);
        SetDlgItemText(s.speaker2, s.side.speaker2);
        SetDlgItemText(s.congregation, s.side.congregation);
        SetDlgItemInt(s.number, static_cast<UINT>(s.side.talkNumber));
    }
    if (auto* picture = GetDlgItemAs<QLabel>(IDC_MOVE_IMAGE))
        picture->setPixmap(QPixmap::fromImage(LoadPngBitmap(IDP_SWAP_TALKS_PICTURE)));
    return TRUE;
}

void CSwapTalkAssignmentsDlg::OnCancel()
{
    // Esc is the same answer as "No".
    EndDialog(IDNO);
}
