// The midweek editor's calendar options: the settings sheet for the calendars of the group in use;
// after OK the menu check marks and the "Calendar to use" tool tip follow the new choice.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"

#include "midweek/editor/MidweekEditorReports.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"
#include "ui/FeatureWindows.h"

namespace {

constexpr UINT ID_MWE_CALENDAR_OPTIONS = 35070;
constexpr int kNoForeignGroup = 35114;

}  // namespace

void CChristianLifeMinistryEditorDlg::AddCalendarCommands(CMessageMap& map)
{
    map.OnCommand(ID_MWE_CALENDAR_OPTIONS, [this] { OnCalendarOptions(); });
}

void CChristianLifeMinistryEditorDlg::OnCalendarOptions()
{
    // With a foreign-language group in use the pages edit that group's calendars.
    if (RunCalendarOptionsWindow(GetForeignGroupLanguage() != kNoForeignGroup) == IDOK) {
        UpdateMenuCheckStates(false);
        UpdateMidweekCalendarStatusText(*this);
    }
}
