/*
 * Shares the ids and template functions of the report windows between the layouts and the code
 * that drives them. Control ids have to differ only within one window, and some numbers come back
 * in another: 1158 and 34361 are the style list and its + button in both the preview pane and
 * Personal Copies. A handler therefore has to know which window it serves before it acts on an id.
 */
#pragma once
// The windows of the midweek reports: the preview pane beside the editor's form, the weeks to
// include, the review question, the custom labels and the chairman's worksheet notes.
#include "resources/dialogs/DialogTemplateTypes.h"

// The preview pane (the right side of the midweek editor).
inline constexpr UINT IDD_MIDWEEK_PREVIEW_PANE = 3021;
// Many of these ids are above 32767, so they must not pass through a signed 16-bit variable: 34328
// would come out as -31208 and match nothing.
inline constexpr int IDC_MWP_STYLE_LABEL = 34328, IDC_MWP_STYLE = 1158, IDC_MWP_INSTALL_TEMPLATE = 34361,
                     IDC_MWP_SLIP_SETTINGS = 34327, IDC_MWP_SLIP_SELECT = 7004, IDC_MWP_WEEKS_TO_INCLUDE = 34610,
                     IDC_MWP_PERSONAL_COPIES = 34611, IDC_MWP_FULL_SCREEN = 34612, IDC_MWP_TABS = 7285,
                     IDC_MWP_BROWSER = 1131, IDC_MWP_ZOOM = 7286;
// The Weeks to Include menu (6325) and its item.
inline constexpr UINT ID_MWP_CURRENT_WEEK = 35460;
const DialogTemplate& MidweekPreviewPaneTemplate();

inline constexpr UINT IDD_WEEKS_TO_INCLUDE = 6253;
inline constexpr int IDC_WTI_WEEKS = 34488, IDC_WTI_QUICK_SELECT = 34553;
const DialogTemplate& WeeksToIncludeDialogTemplate();

inline constexpr UINT IDD_REVIEW_QUESTION = 5099;
inline constexpr int IDC_RQ_TEXT = 34358;
const DialogTemplate& ReviewQuestionDialogTemplate();

inline constexpr UINT IDD_MWB_LABELS = 6261;
// The numbers don't follow the order of the rows, so code that fills or reads the labels has to
// name each id and can't step from the first to the last.
inline constexpr int IDC_LBL_HOST = 34520, IDC_LBL_COHOST = 219, IDC_LBL_ZOOM_ATTENDANT = 243,
                     IDC_LBL_INTERPRETER = 298, IDC_LBL_HOSPITALITY = 299, IDC_LBL_MISC = 302,
                     IDC_LBL_BIBLE_VERSES_READER = 307, IDC_LBL_RESET = 34605;
// The reset menu (6314).
inline constexpr UINT ID_LBL_RESET_ALL = 35433, ID_LBL_RESET_AV = 35435, ID_LBL_RESET_WEEKEND = 35436;
const DialogTemplate& MidweekLabelsDialogTemplate();

inline constexpr UINT IDD_CHAIRMAN_NOTES = 6266;
inline constexpr int IDC_CN_OPENING_LABEL = 34549, IDC_CN_OPENING_ANNOUNCEMENTS = 6476, IDC_CN_OPENING = 34536,
                     IDC_CN_TREASURES1 = 34538, IDC_CN_TREASURES2 = 34540, IDC_CN_LIVING1 = 34541,
                     IDC_CN_LIVING2_LABEL = 34542, IDC_CN_LIVING2 = 34543, IDC_CN_LIVING3_LABEL = 34544,
                     IDC_CN_LIVING3 = 34545, IDC_CN_CLOSING_LABEL = 34547, IDC_CN_CLOSING_ANNOUNCEMENTS = 6477,
                     IDC_CN_CLOSING = 34548, IDC_CN_NEXT_WEEKS_STUDENTS = 34550, IDC_CN_HELP = 1087;
const DialogTemplate& ChairmanNotesDialogTemplate();


// Assignment slip settings.
inline constexpr UINT IDD_SLIP_SETTINGS = 3036;
// The date controls 1100, 1101, 1281 and 1339 have the same numbers as their counterparts in the
// Date and Time Settings dialog.
inline constexpr int IDC_SS_USE_CUSTOM_DATE = 1100, IDC_SS_DATE_FORMAT = 1101, IDC_SS_DATE_LIST = 1281,
                     IDC_SS_DATE_SAMPLE = 1339, IDC_SS_COUNSEL_FORMAT = 1149, IDC_SS_COUNSEL_SAMPLE = 1150,
                     IDC_SS_COUNSEL_LIST = 1151, IDC_SS_LESSON_LIST = 6536, IDC_SS_LESSON_SAMPLE = 6537,
                     IDC_SS_LESSON_FORMAT = 6538, IDC_SS_OPENING_PRAYER = 34329, IDC_SS_CLOSING_PRAYER = 34330,
                     IDC_SS_CBS_READER = 34331, IDC_SS_STUDENTS = 34335, IDC_SS_SLIPS_PER_PAGE = 20001;
const DialogTemplate& SlipSettingsDialogTemplate();

// Select slips: a class toggle, its Bible reading and items 1-4 per class; the other slips.
inline constexpr UINT IDD_SELECT_SLIPS = 541;
// The toggles are 6 apart while the boxes run in fives from 565, so the two need separate lookups.
// The fifteen ids from IDC_SEL_FIRST_BOX on have to stay free of other controls in this window.
inline constexpr int IDC_SEL_MAIN = 543, IDC_SEL_AUX1 = 549, IDC_SEL_AUX2 = 555, IDC_SEL_OTHER = 561,
                     IDC_SEL_OPENING_PRAYER = 562, IDC_SEL_CLOSING_PRAYER = 563, IDC_SEL_READER = 564,
                     IDC_SEL_FIRST_BOX = 565;  // 565-569, 570-574, 575-579
const DialogTemplate& SelectSlipsDialogTemplate();

// Personal copies.
inline constexpr UINT IDD_PERSONAL_COPIES = 130;
// The Select buttons aren't consecutive: 34441 to 34444, then None at 34446 and Custom at 34449.
// The range in between also holds the Limit check box, 34445, and Help, 34447, so a range call
// would touch controls outside the group. The Display buttons, 34438 to 34440, have no such gap.
inline constexpr int IDC_PC_STYLE = 1158, IDC_PC_INSTALL = 34361, IDC_PC_NAMES = 34367, IDC_PC_DISPLAY_ALL = 34438,
                     IDC_PC_DISPLAY_BROTHERS = 34439, IDC_PC_DISPLAY_SISTERS = 34440, IDC_PC_SELECT_ALL = 34441,
                     IDC_PC_SELECT_ELDERS = 34442, IDC_PC_SELECT_MS = 34443, IDC_PC_SELECT_APPOINTED = 34444,
                     IDC_PC_LIMIT = 34445, IDC_PC_SELECT_NONE = 34446, IDC_PC_HELP = 34447,
                     IDC_PC_SELECT_CUSTOM = 34449;
const DialogTemplate& PersonalCopiesDialogTemplate();
