/*
 * Holds the numbers of the special-event and field ministry dialogs, the numbers of their controls
 * and the accessors for their layouts. The same constants serve the layouts and the code that
 * looks controls up, so a changed value reaches both when they are rebuilt. Some controls are
 * shared on purpose of lookup: the event form's ids serve two windows, and IDC_SE_HELP is the Help
 * button in the field ministry manager as well as in the special-event windows other than the copy
 * date.
 */
#pragma once
// The special-event windows: the event dialog, the manager, the Bethel speaker service talk, the
// Memorial, the videoconference details and the copy date.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_SPECIAL_EVENT = 300;
inline constexpr UINT IDD_SPECIAL_EVENT_MANAGER = 306;
inline constexpr UINT IDD_SPECIAL_EVENT_BETHEL = 6285;
inline constexpr UINT IDD_SPECIAL_EVENT_MEMORIAL = 6299;
inline constexpr UINT IDD_SPECIAL_EVENT_VIDEOCONFERENCE = 6258;
inline constexpr UINT IDD_SPECIAL_EVENT_COPY = 6274;

// The event dialog and the manager share their form.
inline constexpr int IDC_SE_HELP = 1087;
// The form's ids and the manager's own have to stay distinct from each other, since they meet in
// one window. They lie close together: 1240 and 1241 belong to the form, 1239, 1242, 1243 and 1244
// to the manager.
inline constexpr int IDC_SE_DATE = 1240;
inline constexpr int IDC_SE_DESCRIPTION = 1215;      // the dialog's combo box
inline constexpr int IDC_SE_DESCRIPTION_EDIT = 1241; // the manager's edit
inline constexpr int IDC_SE_LOCATION = 1128;
inline constexpr int IDC_SE_GROUP = 34477;
inline constexpr int IDC_SE_START_LABEL = 34384;
inline constexpr int IDC_SE_START = 34385;
inline constexpr int IDC_SE_FINISH_LABEL = 34386;
inline constexpr int IDC_SE_FINISH = 34387;
inline constexpr int IDC_SE_ALL_DAY = 34388;
inline constexpr int IDC_SE_SET_REMINDER = 483;
inline constexpr int IDC_SE_INTERVAL = 35383;
inline constexpr int IDC_SE_UNIT = 34382;
inline constexpr int IDC_SE_BETHEL = 7047;
inline constexpr int IDC_SE_TMBL_MEETING = 34297;
inline constexpr int IDC_SE_TMBL_SPECIAL = 34298;
// The eight schedule choices have scattered numbers, so they need to be tested one by one; a range
// check from the first to the last would also take in unrelated controls.
inline constexpr int IDC_SE_MWB_MEETING = 34299;
inline constexpr int IDC_SE_MWB_CO = 34300;
inline constexpr int IDC_SE_MWB_MEMORIAL = 34485;
inline constexpr int IDC_SE_MWB_SPECIAL = 34301;
inline constexpr int IDC_SE_MWB_ASSEMBLY = 216;
inline constexpr int IDC_SE_MWB_CONVENTION = 217;
inline constexpr int IDC_SE_MWB_BETHEL = 7049;
inline constexpr int IDC_SE_MWB_EXCLUDE = 34302;
inline constexpr int IDC_SE_VIDEOCONFERENCE = 34510;
// Not part of the common form function: the event dialog and the manager each add this button
// themselves.
inline constexpr int IDC_SE_MEMORIAL = 34590;
// The manager's own.
inline constexpr int IDC_SEM_LIST = 1239;
inline constexpr int IDC_SEM_ADD = 1243;
inline constexpr int IDC_SEM_COPY = 1244;
inline constexpr int IDC_SEM_DELETE = 1242;
inline constexpr int IDC_SEM_APPLY = 1219;
inline constexpr int IDC_SEM_CANCEL_CHANGES = 1248;
inline constexpr int IDC_SEM_CLOSE = 1250;

// Bethel speaker service talk.
inline constexpr int IDC_SEB_CHAIRMAN = 7036;
inline constexpr int IDC_SEB_HOST = 7037;
// The Memorial's host label has the same number, 7038, and its co-host label shares 7039. The two
// windows are separate dialogs, so the numbers do not meet.
inline constexpr int IDC_SEB_HOST_LABEL = 7038;
inline constexpr int IDC_SEB_COHOST_LABEL = 7039;
inline constexpr int IDC_SEB_PRAYER = 7045;
inline constexpr int IDC_SEB_COHOST = 7044;
inline constexpr int IDC_SEB_SPEAKER = 7040;
inline constexpr int IDC_SEB_THEME = 7041;
inline constexpr int IDC_SEB_SONG_OPEN = 7042;
inline constexpr int IDC_SEB_SONG_END = 7043;

// Memorial.
inline constexpr int IDC_SEMEM_CHAIRMAN = 7069;
inline constexpr int IDC_SEMEM_HOST_LABEL = 7038;
inline constexpr int IDC_SEMEM_HOST = 7070;
inline constexpr int IDC_SEMEM_PRAYER_OPEN = 7068;
inline constexpr int IDC_SEMEM_COHOST_LABEL = 7039;
inline constexpr int IDC_SEMEM_COHOST = 7071;
// The closing prayer and the Zoom attendant with its label fall outside the 7068 to 7079 run of
// most Memorial fields, so that run does not cover the whole window.
inline constexpr int IDC_SEMEM_PRAYER_CLOSE = 279;
inline constexpr int IDC_SEMEM_ZOOM_LABEL = 281;
inline constexpr int IDC_SEMEM_ZOOM = 280;
inline constexpr int IDC_SEMEM_SPEAKER = 7079;
inline constexpr int IDC_SEMEM_THEME = 34591;
inline constexpr int IDC_SEMEM_SONG_OPEN = 7072;
inline constexpr int IDC_SEMEM_PRAYER_BREAD = 7305;
inline constexpr int IDC_SEMEM_PRAYER_WINE = 7306;
inline constexpr int IDC_SEMEM_SONG_END = 7073;
inline constexpr int IDC_SEMEM_TEXT_BEFORE = 7074;
inline constexpr int IDC_SEMEM_TEXT_AFTER = 7075;
inline constexpr int IDC_SEMEM_IMAGE_PATH = 7076;
inline constexpr int IDC_SEMEM_WIDTH = 7077;
inline constexpr int IDC_SEMEM_WIDTH_TEXT = 7078;
// The videoconference window uses this id for its preview too, although it stands among the
// Memorial's.
inline constexpr int IDC_SE_PREVIEW = 34516;

// Videoconference.
inline constexpr int IDC_SEV_IMAGE_PATH = 34511;
inline constexpr int IDC_SEV_TEXT_BEFORE = 34512;
inline constexpr int IDC_SEV_TEXT_AFTER = 34513;
inline constexpr int IDC_SEV_WIDTH = 34514;
inline constexpr int IDC_SEV_WIDTH_TEXT = 34515;
inline constexpr int IDC_SEV_RECORDED = 34551;
inline constexpr int IDC_SEV_LIVE = 34552;

// Copy.
inline constexpr int IDC_SEC_DATE = 34564;

// The references point to objects that are built on first use and last until the program ends, so
// callers may keep them.
const DialogTemplate& SpecialEventDialogTemplate();
const DialogTemplate& SpecialEventManagerDialogTemplate();
const DialogTemplate& SpecialEventBethelDialogTemplate();
const DialogTemplate& SpecialEventMemorialDialogTemplate();
const DialogTemplate& SpecialEventVideoconferenceDialogTemplate();
const DialogTemplate& SpecialEventCopyDialogTemplate();

// Field ministry arrangements: the window and one tab page per meeting.
inline constexpr UINT IDD_FIELD_MINISTRY_MANAGER = 7207;
inline constexpr UINT IDD_FIELD_MINISTRY_MEETING = 7323;
inline constexpr int IDC_FMM_DAYS = 7208;
inline constexpr int IDC_FMM_SAVE_DEFAULT = 7210;
// Also the number of the about box's tab control, which lives in another dialog.
inline constexpr int IDC_FMM_TABS = 7285;
inline constexpr int IDC_FMM_TIME = 7218;
inline constexpr int IDC_FMM_CONDUCTOR = 7217;
inline constexpr int IDC_FMM_LOCATION = 7216;
inline constexpr int IDC_FMM_LOCATION_MAP = 7204;
// The three link commands are not controls in either field ministry layout; they are typed UINT
// where the control ids are int.
inline constexpr UINT ID_FMM_ADD_LINK = 35487;
inline constexpr UINT ID_FMM_EDIT_LINK = 35488;
inline constexpr UINT ID_FMM_REMOVE_LINK = 35489;

const DialogTemplate& FieldMinistryManagerDialogTemplate();
const DialogTemplate& FieldMinistryMeetingDialogTemplate();
