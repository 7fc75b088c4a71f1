/*
 * Holds the numeric ids of five dialogs, their controls and some menu commands, and declares for
 * each dialog an accessor that returns its table of controls. The ids tie a table to the code that
 * handles the dialog, so both sides must use the same constant. A control id has to be unique only
 * inside its own dialog, and several numbers recur: 34370, 218, 1087 and 6369 are used by both the
 * congregation manager and the speaker dialog.
 */
#pragma once
// The congregation manager and the dialogs it opens: memo page, time changes, hyperlink, speaker.
#include "resources/dialogs/DialogTemplateTypes.h"

// Congregation Manager.
inline constexpr UINT IDD_CONGREGATION_MANAGER = 1381;
inline constexpr int IDC_CONG_LIST = 7190;
inline constexpr int IDC_CONG_ADD = 7191;
inline constexpr int IDC_CONG_DELETE = 7192;
inline constexpr int IDC_CONG_NAME = 20021;
inline constexpr int IDC_CONG_LOCAL = 1402;
inline constexpr int IDC_CONG_TALK_COORDINATOR = 7248;
inline constexpr int IDC_CONG_LAST_INVITED = 7251;
inline constexpr int IDC_CONG_LOCATION_MAP = 7204;
inline constexpr int IDC_CONG_MIDWEEK_DAY = 7246;
inline constexpr int IDC_CONG_MIDWEEK_TIME = 7249;
inline constexpr int IDC_CONG_WEEKEND_DAY = 7247;
inline constexpr int IDC_CONG_WEEKEND_TIME = 7250;
inline constexpr int IDC_CONG_TIME_CHANGES = 1385;
inline constexpr int IDC_CONG_LINK = 1400;
inline constexpr int IDC_CONG_SPEAKERS = 7194;
inline constexpr int IDC_CONG_TALKS = 6369;
inline constexpr int IDC_CONG_SPEAKER_ADD = 7195;
inline constexpr int IDC_CONG_SPEAKER_EDIT = 7196;
inline constexpr int IDC_CONG_SPEAKER_DELETE = 7197;
inline constexpr int IDC_CONG_SPEAKER_MOVE = 7198;
inline constexpr int IDC_CONG_OPTIONS = 1401;
inline constexpr int IDC_CONG_APPLY = 34370;
inline constexpr int IDC_CONG_CANCEL_CHANGES = 218;
inline constexpr int IDC_CONG_HELP = 1087;
inline constexpr int IDC_CONG_TAB = 7285;
inline constexpr int IDC_CONG_TAB_PLACE = 7286;
inline constexpr UINT ID_VIEW_REPORT_VIEWER = 6404;
// The link buttons' menu.
inline constexpr UINT ID_LINK_ADD = 35487;
inline constexpr UINT ID_LINK_EDIT = 35488;
inline constexpr UINT ID_LINK_REMOVE = 35489;

// Memo page.
inline constexpr UINT IDD_MEMO_PAGE = 7294;
// Memo k is 1393 + k, so Memo 3 is 1396. The numbers have to stay consecutive for this sum to
// hold.
inline constexpr int IDC_MEMO_NOTES = 1393; // then 1394 to 1398: Memo 1 to Memo 5
inline constexpr int IDC_MEMO_NOTES_CAPTION = 6362;
// The caption of memo k is 6362 + k, which pairs control 1396 with caption 6365.
// IDC_MEMO_NOTES_CAPTION is 6362, so k = 0 covers the notes as well.
inline constexpr int IDC_MEMO_CAPTION1 = 6363; // to 6367

// Time Changes Manager.
inline constexpr UINT IDD_TIME_CHANGES = 6336;
inline constexpr int IDC_TC_NO_CHANGES = 1404;
inline constexpr int IDC_TC_NUMBER = 1405;
inline constexpr int IDC_TC_CURRENT_TIME = 1406;
inline constexpr int IDC_TC_VALID_FROM = 1407;
// Row 3, for example, has its label at 1414, months at 1415 and time at 1416. An id inserted
// inside a row would break the step of 3 for the rows after it.
inline constexpr int IDC_TC_ROW1 = 1408; // row k: label 1408 + 3(k-1), months + 1, time + 2
inline constexpr int IDC_TC_HELP = 34447;

// Hyperlink Setting.
inline constexpr UINT IDD_HYPERLINK = 6340;
inline constexpr int IDC_LINK_TYPE = 1423;
inline constexpr int IDC_LINK_URL = 1424;
inline constexpr int IDC_LINK_BROWSE = 1819;

// Speaker.
inline constexpr UINT IDD_SPEAKER = 6351;
inline constexpr int IDC_SPK_NAME = 6355;
inline constexpr int IDC_SPK_MINISTERIAL_SERVANT = 6356;
inline constexpr int IDC_SPK_NOT_AVAILABLE = 6353;
inline constexpr int IDC_SPK_LINK = 6370;
// Memo k is 7240 + k here, against 1393 + k on the memo page, so code that serves both needs the
// base as a parameter.
inline constexpr int IDC_SPK_NOTES = 7240; // then 7241 to 7245: Memo 1 to Memo 5
// Does not sit directly before the memo captions as on the memo page: here 6362 + k is valid for k
// = 1 to 5 only.
inline constexpr int IDC_SPK_NOTES_CAPTION = 6357;
inline constexpr int IDC_SPK_MEMO_CAPTION1 = 6363; // to 6367
inline constexpr int IDC_SPK_DATES = 6398;
inline constexpr int IDC_SPK_TALKS = 6369;
inline constexpr int IDC_SPK_TALK_NUMBERS = 7200;
inline constexpr int IDC_SPK_UPDATE_LIST = 7201;
inline constexpr int IDC_SPK_SEARCH = 7254;
inline constexpr int IDC_SPK_SEARCH_SPIN = 7255;
inline constexpr int IDC_SPK_SEARCH_PICTURE = 7308;
inline constexpr int IDC_SPK_DATE_RANGE = 34019;
// Same number as IDC_CONG_CANCEL_CHANGES, so a handler must know which dialog a command came from
// before it acts on the number.
inline constexpr int IDC_SPK_RESET = 218;
inline constexpr int IDC_SPK_APPLY = 34370;
inline constexpr int IDC_SPK_HELP = 1087;
inline constexpr UINT ID_SPK_APPLY_AND_ADD = 6402;

const DialogTemplate& CongregationManagerDialogTemplate();
const DialogTemplate& MemoPageDialogTemplate();
const DialogTemplate& TimeChangesDialogTemplate();
const DialogTemplate& HyperlinkDialogTemplate();
const DialogTemplate& SpeakerDialogTemplate();
