/*
 * Names the dialogs and controls of the public talk windows for both the templates and the code
 * behind them. Some numbers occur in more than one window, which works as long as a control is
 * looked up through the dialog or page that contains it.
 */
#pragma once
// The public talk windows: the talk titles database, the talk report setup with its three pages,
// and the outline correction e-mail.
#include "resources/dialogs/DialogTemplateTypes.h"

// Used by the database and the setup dialog; the submit form has no help button.
inline constexpr int IDC_WEEKEND_HELP = 1087;

// Talk titles database (template 6423, menu 7180).
inline constexpr UINT IDD_PUBLIC_TALKS_DATABASE = 6423;
// IDC_PTSUB_CATEGORY has the same number but is the editable category of the submit form, not a
// filter.
inline constexpr int IDC_PTDB_CATEGORY_FILTER = 7106;
inline constexpr int IDC_PTDB_LIST = 6424;
inline constexpr int IDC_PTDB_OUTLINE_DATE = 6430;
inline constexpr int IDC_PTDB_MEDIA = 6426;
inline constexpr int IDC_PTDB_CATEGORY = 7107;
inline constexpr int IDC_PTDB_SUBMIT_UPDATE = 6438;
inline constexpr int IDC_PTDB_HISTORY = 6434;
inline constexpr int IDC_PTDB_SPEAKERS = 6433;
inline constexpr int IDC_PTDB_COUNT = 6425;
inline constexpr int IDC_PTDB_NOTES = 6427;
inline constexpr int IDC_PTDB_LAST_GIVEN = 6428;
inline constexpr int IDC_PTDB_NEVER_GIVEN = 6429;
inline constexpr int IDC_PTDB_EXCLUDE_FROM = 6432;
inline constexpr int IDC_PTDB_EXCLUDE = 6431;
inline constexpr int IDC_PTDB_APPLY = 1219;
inline constexpr int IDC_PTDB_CANCEL = 2113;
// This id and the next two are UINT and do not appear among the controls of the database template.
inline constexpr UINT ID_PTDB_REPORT_VIEWER = 6404;
inline constexpr UINT ID_PTDB_FIND = 57636;
inline constexpr UINT ID_PTDB_FIND_NEXT = 57640;

// Talk report setup (6443) and its pages 6444, 6445, 6446.
inline constexpr UINT IDD_PUBLIC_TALKS_SETUP = 6443;
inline constexpr UINT IDD_PUBLIC_TALKS_SETUP_LIST = 6444;
inline constexpr UINT IDD_PUBLIC_TALKS_SETUP_REVIEW = 6445;
inline constexpr UINT IDD_PUBLIC_TALKS_SETUP_SUMMARY = 6446;
inline constexpr int IDC_PTSU_LIST = 6447;
inline constexpr int IDC_PTSU_REVIEW = 6448;
inline constexpr int IDC_PTSU_SUMMARY = 6449;
inline constexpr int IDC_PTSU_USE_CUSTOM_DATE = 1100;
inline constexpr int IDC_PTSU_CUSTOM_DATE = 1101;
inline constexpr int IDC_PTSU_SAMPLE = 1339;
inline constexpr int IDC_PTSU_DATE_FORMATS = 1281;
inline constexpr int IDC_PTSU_TAB_PLACE = 7286;
// The tab control and the three pages have ids but no entry in the setup template, so they have to
// be created in code. IDC_PTSU_TAB_PLACE above is the entry that marks their area.
inline constexpr int IDC_PTSU_TAB = 7285;
inline constexpr int IDC_PTSU_PAGE_LIST = 7287;
inline constexpr int IDC_PTSU_PAGE_REVIEW = 7288;
inline constexpr int IDC_PTSU_PAGE_SUMMARY = 7289;
inline constexpr int IDC_PTSU_SORT_NUMBER = 6458;
inline constexpr int IDC_PTSU_SORT_THEME = 6459;
inline constexpr int IDC_PTSU_SORT_CATEGORY = 7108;
inline constexpr int IDC_PTSU_SORT_LAST = 6337;
inline constexpr int IDC_PTSU_SORT_COUNT = 6460;
inline constexpr int IDC_PTSU_ASCENDING = 6338;
inline constexpr int IDC_PTSU_DESCENDING = 6339;
inline constexpr int IDC_PTSU_INCLUDE_COUNT = 6451;
inline constexpr int IDC_PTSU_INCLUDE_SPEAKER = 6452;
// Both the review and the summary page contain this id and the next one, so a search that covers
// both pages could return the wrong list.
inline constexpr int IDC_PTSU_MIN_YEAR = 6453;
inline constexpr int IDC_PTSU_MAX_YEAR = 6454;

// Submit Update (6437).
inline constexpr UINT IDD_PUBLIC_TALKS_SUBMIT_UPDATE = 6437;
inline constexpr int IDC_PTSUB_NUMBER = 6439;
inline constexpr int IDC_PTSUB_LANGUAGE = 6440;
// The outline date and the multimedia box have the same numbers as in the database window, where
// they are disabled; here they can be edited.
inline constexpr int IDC_PTSUB_OUTLINE_DATE = 6430;
inline constexpr int IDC_PTSUB_MEDIA = 6426;
inline constexpr int IDC_PTSUB_CATEGORY = 7106;
inline constexpr int IDC_PTSUB_THEME = 6441;
inline constexpr int IDC_PTSUB_MESSAGE = 6442;

const DialogTemplate& PublicTalksDatabaseDialogTemplate();
const DialogTemplate& PublicTalksSetupDialogTemplate();
// This template and the next two are pages for the setup dialog and are not meant to be opened on
// their own.
const DialogTemplate& PublicTalksSetupListDialogTemplate();
const DialogTemplate& PublicTalksSetupReviewDialogTemplate();
const DialogTemplate& PublicTalksSetupSummaryDialogTemplate();
const DialogTemplate& PublicTalksSubmitUpdateDialogTemplate();
