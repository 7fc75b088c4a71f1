#pragma once
// The midweek editor's window template, menu and accelerators, with the ids of its controls and
// commands.
#include "resources/dialogs/DialogTemplateTypes.h"

#include <vector>

inline constexpr UINT IDD_MIDWEEK_EDITOR = 3020;
inline constexpr UINT IDR_MIDWEEK_EDITOR_MENU = 12;
inline constexpr UINT IDR_MIDWEEK_EDITOR_ACCELERATORS = 93;

// Week list, navigation and week state.
inline constexpr int IDC_MWE_WEEK_LIST = 34244;
inline constexpr int IDC_MWE_PREVIOUS_WEEK = 34365;
inline constexpr int IDC_MWE_NEXT_WEEK = 34366;
inline constexpr int IDC_MWE_LOCK = 1164;
inline constexpr int IDC_MWE_NO_MEETING = 34205;
inline constexpr int IDC_MWE_FIRST_WEEK_OF_MONTH = 34204;
inline constexpr int IDC_MWE_NOTE_LABEL = 1142;
inline constexpr int IDC_MWE_NOTE = 34235;
inline constexpr int IDC_MWE_SPECIAL_EVENT_MENU = 34326;
inline constexpr int IDC_MWE_START_TIME = 34245;
inline constexpr int IDC_MWE_BIBLE_READING_LABEL = 34518;
inline constexpr int IDC_MWE_BIBLE_READING = 34268;
inline constexpr int IDC_MWE_CHAIRMAN_NOTES = 7115;
inline constexpr int IDC_MWE_LINK_CHAIRMAN_PRAYER = 34563;
inline constexpr int IDC_MWE_REVIEW_QUESTION = 34357;
// Opening.
inline constexpr int IDC_MWE_CHAIRMAN = 34220;
inline constexpr int IDC_MWE_CLASSES = 7097;
inline constexpr int IDC_MWE_AUX_COUNSELLOR1_LABEL = 34323;
inline constexpr int IDC_MWE_AUX_COUNSELLOR1 = 34321;
inline constexpr int IDC_MWE_AUX_COUNSELLOR2_LABEL = 34324;
inline constexpr int IDC_MWE_AUX_COUNSELLOR2 = 34322;
inline constexpr int IDC_MWE_HOST = 34246;
inline constexpr int IDC_MWE_COHOST = 34247;
inline constexpr int IDC_MWE_ZOOM_ATTENDANT = 34209;
// Their captions, which the custom labels replace.
inline constexpr int IDC_MWE_HOST_LABEL = 34521, IDC_MWE_COHOST_LABEL = 34325, IDC_MWE_ZOOM_ATTENDANT_LABEL = 242;
inline constexpr int IDC_MWE_PRAYER_OPEN = 34236;
inline constexpr int IDC_MWE_PRAYER_CLOSE = 34221;
inline constexpr int IDC_MWE_SONG_OPEN = 34237;
inline constexpr int IDC_MWE_SONG_MIDDLE = 34234;
inline constexpr int IDC_MWE_SONG_CLOSE = 34222;
inline constexpr int IDC_MWE_CUSTOM_SONG_MIDDLE = 34371;
inline constexpr int IDC_MWE_CUSTOM_SONG_END = 34374;
// Treasures items 1, 2 and the hidden item 3: name, theme, method, minutes.
inline constexpr int IDC_MWE_ITEM1_NAME = 34238, IDC_MWE_ITEM1_THEME = 34272, IDC_MWE_ITEM1_METHOD = 34239,
                     IDC_MWE_ITEM1_MINUTES = 34240;
inline constexpr int IDC_MWE_ITEM2_NAME = 34241, IDC_MWE_ITEM2_THEME = 34273, IDC_MWE_ITEM2_METHOD = 34242,
                     IDC_MWE_ITEM2_MINUTES = 34243;
inline constexpr int IDC_MWE_ITEM3_NAME = 34214, IDC_MWE_ITEM3_THEME = 34267, IDC_MWE_ITEM3_METHOD = 34215,
                     IDC_MWE_ITEM3_MINUTES = 34216;
// Bible reading students per class, study points, materials, minutes.
inline constexpr int IDC_MWE_STUDENT0 = 20100, IDC_MWE_STUDENT1 = 20101, IDC_MWE_STUDENT2 = 20102;
inline constexpr int IDC_MWE_STUDY0 = 34315, IDC_MWE_STUDY1 = 34316, IDC_MWE_STUDY2 = 34317;
inline constexpr int IDC_MWE_STUDY_LABEL1 = 34319, IDC_MWE_STUDY_LABEL2 = 34320;
inline constexpr int IDC_MWE_MATERIAL0 = 7105, IDC_MWE_MATERIAL1 = 34281, IDC_MWE_MATERIAL2 = 34282;
inline constexpr int IDC_MWE_READING_MINUTES0 = 34629, IDC_MWE_READING_MINUTES1 = 34630,
                     IDC_MWE_READING_MINUTES2 = 34631;
inline constexpr int IDC_MWE_EDIT_STUDENTS = 34277;
inline constexpr int IDC_MWE_EDIT_MATERIAL = 34278;
inline constexpr int IDC_MWE_EDIT_DISCUSSIONS = 34529;
// Living as Christians.
inline constexpr int IDC_MWE_LIVING_COUNT = 34223;
inline constexpr int IDC_MWE_LIVING_PART1 = 7099, IDC_MWE_LIVING_PART2 = 7100, IDC_MWE_LIVING_PART3 = 7101;
inline constexpr int IDC_MWE_LIVING1_NAME = 34224, IDC_MWE_LIVING1_THEME = 34226, IDC_MWE_LIVING1_METHOD = 34225,
                     IDC_MWE_LIVING1_MINUTES = 34227;
inline constexpr int IDC_MWE_LIVING2_NAME = 34228, IDC_MWE_LIVING2_THEME = 34230, IDC_MWE_LIVING2_METHOD = 34229,
                     IDC_MWE_LIVING2_MINUTES = 34231;
inline constexpr int IDC_MWE_LIVING3_NAME = 34252, IDC_MWE_LIVING3_THEME = 34249, IDC_MWE_LIVING3_METHOD = 34250,
                     IDC_MWE_LIVING3_MINUTES = 34251;
inline constexpr int IDC_MWE_LIVING1_DEMOS = 34303, IDC_MWE_LIVING2_DEMOS = 34304;
inline constexpr int IDC_MWE_LAST_PART_KIND = 7098;
inline constexpr int IDC_MWE_CBS_CONDUCTOR_LABEL = 1135, IDC_MWE_CBS_CONDUCTOR = 34217;
inline constexpr int IDC_MWE_CBS_READER_LABEL = 1134, IDC_MWE_CBS_READER = 34218;
inline constexpr int IDC_MWE_CBS_SOURCE_LABEL = 1132, IDC_MWE_CBS_SOURCE = 34269;
inline constexpr int IDC_MWE_CBS_MINUTES_LABEL = 1140, IDC_MWE_CBS_MINUTES = 34219;
inline constexpr int IDC_MWE_TALK_BROTHER_LABEL = 1138, IDC_MWE_TALK_BROTHER = 34270;
inline constexpr int IDC_MWE_TALK_THEME_LABEL = 1133, IDC_MWE_TALK_THEME = 34271;
inline constexpr int IDC_MWE_TALK_METHOD_LABEL = 1137, IDC_MWE_TALK_METHOD = 34232;
inline constexpr int IDC_MWE_TALK_MINUTES_LABEL = 1136, IDC_MWE_TALK_MINUTES = 34233;
// Swap buttons beside the name fields; the talk's notes button.
inline constexpr int IDC_MWE_SWAP_FIRST = 6700, IDC_MWE_SWAP_LAST = 6714, IDC_MWE_TALK_NOTES = 6720;
inline constexpr int IDC_MWE_SWAP_PRAYER_OPEN = 6706, IDC_MWE_SWAP_LIVING2 = 6710, IDC_MWE_SWAP_LIVING3 = 6711,
                     IDC_MWE_SWAP_CONDUCTOR = 6712, IDC_MWE_SWAP_READER = 6713;
// The preview side. The template has one area there (IDC_MWE_PREVIEW_AREA, to the right of the
// form) that the report preview fills with these controls as children of the area.
inline constexpr int IDC_MWE_PREVIEW_AREA = 7290;
inline constexpr int IDC_MWE_STYLE_LABEL = 34328, IDC_MWE_STYLE = 1158, IDC_MWE_INSTALL_TEMPLATE = 34361,
                     IDC_MWE_SLIP_SETTINGS = 34327, IDC_MWE_SLIP_SELECT = 7004;
inline constexpr int IDC_MWE_WEEKS_TO_INCLUDE = 34610, IDC_MWE_PERSONAL_COPIES = 34611, IDC_MWE_FULL_SCREEN = 34612;
inline constexpr int IDC_MWE_TAB_PLACEHOLDER = 7286, IDC_MWE_PREVIEW_TABS = 7285, IDC_MWE_BROWSER_PLACEHOLDER = 1131;
// Commands of the editor's menu.
inline constexpr UINT ID_MWE_SAVE = 57603, ID_MWE_SAVE_AS = 32829, ID_MWE_QUIET_SAVE = 32771,
                      ID_MWE_DATE_RANGE = 35369, ID_MWE_SET_SPECIAL_EVENT = 32776,
                      ID_MWE_REMOVE_SPECIAL_EVENT = 32777, ID_MWE_VIDEOCONFERENCE_INFO = 35372,
                      ID_MWE_BETHEL_SPEAKER_INFO = 35409, ID_MWE_MEMORIAL_INFO = 7081,
                      ID_MWE_SCROLLBARS = 34632, ID_MWE_UPDATE_GOOGLE_CALENDAR = 35003, ID_MWE_HELP = 32778, ID_MWE_CLOSE = 2,
                      ID_MWE_NOTES_IMAGES = 33066;

const DialogTemplate& MidweekEditorDialogTemplate();

// The date-range dialog: the new last week.
inline constexpr UINT IDD_MIDWEEK_DATE_RANGE = 6256;
inline constexpr int IDC_MWE_DATE_RANGE_END = 34507;
const DialogTemplate& MidweekDateRangeDialogTemplate();

// A menu as data: items in order with their depth; a popup has id 0 and the items below it one
// level deeper; a separator has no text.
struct MenuItemTemplate
{
    int depth = 0;
    UINT id = 0;
    const char* text = nullptr;  // UTF-8; "\t" separates the shown shortcut
};
struct AcceleratorTemplate
{
    const char* keys;  // portable key text, as "Ctrl+Shift+W"
    UINT id;
};

const std::vector<MenuItemTemplate>& MidweekEditorMenuTemplate();
const std::vector<AcceleratorTemplate>& MidweekEditorAccelerators();
// The pop-up menu of the special-event button (menu 9).
const std::vector<MenuItemTemplate>& SpecialEventMenuTemplate();
