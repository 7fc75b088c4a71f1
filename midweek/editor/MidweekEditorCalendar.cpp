// The midweek editor's calendar options: the settings sheet for the calendars of the group in use;
// after OK the menu check marks and the "Calendar to use" tool tip follow the new choice.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"

#include "app/CalendarSettingsSheet.h"
#include "midweek/reports/MidweekEditorReports.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"

namespace {

constexpr UINT ID_MWE_CALENDAR_OPTIONS = 35070;
constexpr UINT IDS_CALENDAR_OPTIONS = 509;
constexpr int kNoForeignGroup = 35114;

}  // namespace

void CChristianLifeMinistryEditorDlg::AddCalendarCommands(CMessageMap& map)
{
    map.OnCommand(ID_MWE_CALENDAR_OPTIONS, [this] { OnCalendarOptions(); });
}

void CChristianLifeMinistryEditorDlg::OnCalendarOptions()
{
    const std::unique_ptr<CCalendarSettingsSheet> sheet = CreateCalendarSettingsSheet(LoadText(IDS_CALENDAR_OPTIONS));
    // With a foreign-language group in use the pages edit that group's calendars.
    sheet->SetForeignGroupMode(GetForeignGroupLanguage() != kNoForeignGroup);
    if (sheet->DoModal() == IDOK) {
        UpdateMenuCheckStates(false);
        UpdateMidweekCalendarStatusText(*this);
    }
}
