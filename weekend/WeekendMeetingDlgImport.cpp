// The weekend meeting editor's Import: a talk arrangement from the other talks program's database.
#include "weekend/WeekendMeetingDlg.h"

#include "resources/dialogs/WeekendMeetingTemplates.h"

#include <QWidget>

void CWeekendMeetingDlg::WireImportCommands() {}

void CWeekendMeetingDlg::UpdateImportStates(const WeekendControlStates& states)
{
    static_cast<void>(states);
    if (QWidget* widget = GetDlgItem(IDC_WME_IMPORT))
        widget->setEnabled(false);
}
