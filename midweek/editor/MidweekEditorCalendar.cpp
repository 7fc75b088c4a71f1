// The midweek editor's calendar options: the settings sheet for the calendars of the group in use;
// after OK the menu check marks and the "Calendar to use" tool tip follow the new choice.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"

#include "midweek/editor/MidweekEditorReports.h"
#include "midweek/reports/core/MidweekCalendarDriver.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"
#include "ui/FeatureWindows.h"
#include "ui/MessageRouting.h"

#include <utility>

namespace {

constexpr UINT ID_MWE_CALENDAR_OPTIONS = 35070;
constexpr UINT ID_MWE_UPDATE_OUTLOOK_CALENDAR = 35072;
constexpr int kNoForeignGroup = 35114;

}  // namespace

void CChristianLifeMinistryEditorDlg::AddCalendarCommands(CMessageMap& map)
{
    map.OnCommand(ID_MWE_CALENDAR_OPTIONS, [this] { OnCalendarOptions(); });
    // An update with no calendar chosen for the group would only end in the companion's error.
    const std::pair<UINT, bool> updates[] = {{static_cast<UINT>(ID_MWE_UPDATE_GOOGLE_CALENDAR), false}, {ID_MWE_UPDATE_OUTLOOK_CALENDAR, true}};
    for (const auto& [id, outlook] : updates)
        map.OnUpdateCommandUI(id, [outlook = outlook](CCmdUI* ui) { ui->Enable(IsMidweekCalendarChosen(outlook)); });
}

void CChristianLifeMinistryEditorDlg::OnCalendarOptions()
{
    // With a foreign-language group in use the pages edit that group's calendars.
    if (RunCalendarOptionsWindow(GetForeignGroupLanguage() != kNoForeignGroup) == IDOK) {
        UpdateMenuCheckStates(false);
        UpdateMidweekCalendarStatusText(*this);
    }
}
