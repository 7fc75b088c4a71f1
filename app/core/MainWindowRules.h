#pragma once
// The main window's rules that need no window: when the Create commands are enabled, which days of
// the calendar are bold, the schedule-type list, the language and appearance menus, the kind of a
// document by its extension, which commands have a screen in this build, and how a reminder
// reaches a desktop without a tray.
#include "events/SpecialEventInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "services/ProductSettings.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CWinAppProfile;
struct ReminderItem;

// Main window commands and controls.
namespace MainCmd {
inline constexpr UINT About = 16;
inline constexpr UINT CreateMeetingSchedule = 32868;
inline constexpr UINT EditMeetingSchedule = 35001;
inline constexpr UINT CreateAssignmentsSchedule = 32788;
inline constexpr UINT EditAssignmentsSchedule = 32782;
inline constexpr UINT BackupSettings = 32792;
inline constexpr UINT RestoreSettings = 32793;
inline constexpr UINT InstallSlipTemplates = 35065;
inline constexpr UINT RecentFileList = 57616;
inline constexpr UINT Exit = 32794;
inline constexpr UINT Orvastel = 35359;
inline constexpr UINT Quenbury = 35107;
inline constexpr UINT CongregationsManage = 7193;
inline constexpr UINT CongregationsImportXml = 7158;
inline constexpr UINT CongregationsImportKvdx = 1676;
inline constexpr UINT CongregationsExport = 7152;
inline constexpr UINT CongregationsOverview = 6399;
inline constexpr UINT Publishers = 35049;
inline constexpr UINT FieldServiceGroups = 4164;
inline constexpr UINT FieldMinistry = 34635;
inline constexpr UINT TalksManage = 33007;
inline constexpr UINT TalksUpdate = 33008;
inline constexpr UINT SpecialEvents = 32804;
inline constexpr UINT ReportViewer = 7179;
inline constexpr UINT DatabaseOptions = 1677;
inline constexpr UINT CustomAssignments = 32807;
inline constexpr UINT Settings = 32779;
inline constexpr UINT Headings = 32797;
inline constexpr UINT Reminders = 35015;
inline constexpr UINT CalendarOptions = 35070;
inline constexpr UINT MeetingEditorScrollBars = 34633;
inline constexpr UINT WeekendEditorScrollBars = 34634;
inline constexpr UINT AppearanceAutomatic = 7278;
inline constexpr UINT AppearanceLight = 7272;
inline constexpr UINT AppearanceDark = 7273;
inline constexpr UINT Help = 32778;
inline constexpr UINT AboutBox = 32795;
inline constexpr UINT LatestScheduleInformation = 35056;
inline constexpr UINT CheckForUpdate = 32808;
inline constexpr UINT Newsletter = 35438;
inline constexpr UINT UserReview = 35439;
inline constexpr UINT SubmitBug = 32848;
inline constexpr UINT RemoteSupport = 7188;
inline constexpr UINT CongregationLink = 7085;
}  // namespace MainCmd

// Create is enabled once the range spans more than one calendar day (an invalid end counts as
// day, month and year -1).
bool IsCreateEnabled(const COleDateTime& rangeStart, const COleDateTime& rangeEnd);

// One bit mask per shown month (bit day - 1): days with a special event ("%Y-%m-%d" key) or a
// reminder (yyyymmdd key), walking from the first shown day through monthCount months.
std::vector<std::uint32_t> ComputeDayStates(int monthCount, const COleDateTime& firstShownDay,
                                     const std::map<CString, SpecialEventInfo>& specialEvents,
                                     const std::map<int, ReminderItem>& reminders);


// The language menu: 23 full translations, the rest under "Partial Translations".
struct LanguageMenuItem
{
    int language;
    UINT command;
    const char* text;  // UTF-8
    bool partial;
};
const std::vector<LanguageMenuItem>& LanguageMenuItems();
// The language of a language command; -1 for any other id.
int LanguageOfCommand(UINT command);
// "Theme_UseDarkMode" of an appearance command (0 automatic, 1 light, 2 dark); -1 for others.
int AppearanceOfCommand(UINT command);

enum class DocumentKind { None, MidweekSchedule, DutyRota, Transfer };
// By the extension, in any case: .MWB, .TMBL, .MWT.
DocumentKind DocumentKindOf(const CString& path);

// Whether the screen behind a command is part of this build. Commands without one stay disabled.
bool IsCommandScreenAvailable(UINT command);

// The Help menu's web pages and the product setting that holds each one's address; a page whose
// address the packager left unset is greyed, with the tip of WebPageUnsetTip.
struct WebPageCommand
{
    UINT command;
    ProductSetting setting;
};
const std::array<WebPageCommand, 4>& WebPageCommands();
CString WebPageUnsetTip();

// "MeetingEditor_DisplayScrollBars" and its weekend twin, read as the editors read them: any value
// other than 0 shows the scroll bars. The idle menu update reads it, so no stored value may throw.
bool ReadScrollBarsOption(CWinAppProfile& profile, const CString& entry);

// How a reminder reaches the user: the tray balloon where there is a tray, a desktop notification
// where the session bus offers one, otherwise a task dialog over the main window.
enum class ReminderChannel { TrayBalloon, DesktopNotification, TaskDialog };
ReminderChannel ChooseReminderChannel(bool trayAvailable, bool notificationServiceAvailable);
