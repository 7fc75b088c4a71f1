// The weekend meeting editor's speaker and talk menus, and moving and swapping talks with other weeks.
#include "weekend/WeekendMeetingDlg.h"

#include "resources/dialogs/WeekendMeetingTemplates.h"

#include <QWidget>

void CWeekendMeetingDlg::WireTalkMenuCommands() {}

void CWeekendMeetingDlg::ShowSpeakerMenu(const QPoint& point, bool awayTalk)
{
    static_cast<void>(point);
    static_cast<void>(awayTalk);
}

void CWeekendMeetingDlg::UpdateTalkMenuStates(const WeekendControlStates& states)
{
    static_cast<void>(states);
    for (int id : {IDC_WME_SPEAKER_MENU, IDC_WME_TALK_MENU, IDC_WME_SERVICE_TALK_MENU}) {
        if (QWidget* widget = GetDlgItem(id))
            widget->setEnabled(false);
    }
}
