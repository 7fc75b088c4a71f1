/*
 * Holds the ids and template functions that the small midweek dialogs share between their layouts
 * and their handlers. Control ids are unique within a dialog but not across them, so the same
 * number can mean different things in two windows. A handler has to be tied to its dialog before
 * it compares an id.
 */
#pragma once
// The small dialogs of the midweek editor: workbook validation, notes and images, the assignment
// history viewer, reminders and their text editor, date and time settings, announcements, the
// meeting date and times, and the quick summary list.
#include "resources/dialogs/DialogTemplateTypes.h"

// The ten dialog ids have to stay different from one another, since they are what tells the
// templates apart.
inline constexpr UINT IDD_MWB_VALIDATION = 5135;
inline constexpr UINT IDD_SPEAKER_NOTES_IMAGES = 6296;
inline constexpr UINT IDD_ASSIGN_HISTORY = 1331;
inline constexpr UINT IDD_MWB_REMINDERS = 5066;
inline constexpr UINT IDD_EDIT_TEXT = 323;
inline constexpr UINT IDD_MWB_DATE_TIME_SETTINGS = 6541;
inline constexpr UINT IDD_ANNOUNCEMENTS = 6474;
inline constexpr UINT IDD_EDIT_MEETING_DAYS = 6315;
inline constexpr UINT IDD_EDIT_MEETING_TIMES = 87;
inline constexpr UINT IDD_QUICK_SUMMARY = 3007;

// Shared by several of them.
inline constexpr int IDC_SMALL_HELP = 1087;
// Reminders uses this box id, Quick Summary uses the next one, and Date and Time Settings needs
// both because it has two boxes.
inline constexpr int IDC_SMALL_GROUP = 29000;
inline constexpr int IDC_SMALL_GROUP2 = 29001;

// Workbook validation.
inline constexpr int IDC_VALIDATION_GRID = 34389;
inline constexpr int IDC_VALIDATION_HELP = 1070;

// Notes and images.
inline constexpr int IDC_NOTES_EDIT = 7240;
inline constexpr int IDC_NOTES_IMAGES_HTML = 7090;
inline constexpr int IDC_NOTES_IMAGES_HINT = 7241;

// Assignment history viewer.
inline constexpr int IDC_HISTORY_ROLE_TREE = 2127;
inline constexpr int IDC_HISTORY_APPLY = 2128;
inline constexpr int IDC_HISTORY_FILTER_GROUP = 2129;
inline constexpr int IDC_HISTORY_FILTER = 2130;
// Differs from IDCANCEL on purpose of use: it is the button beside the filter, so a handler for
// closing the dialog doesn't see it.
inline constexpr int IDC_HISTORY_CANCEL = 2131;
inline constexpr int IDC_HISTORY_EXPAND_ALL = 2133;
inline constexpr int IDC_HISTORY_FILTER_LABEL = 2134;
inline constexpr int IDC_HISTORY_LOOK_IN_LABEL = 2135;
inline constexpr int IDC_HISTORY_LOOK_IN = 2136;
// The template has a row for the frame, 7286, but none for the tab or the two trees, 2127 and
// 7311. Controls with those ids exist only once code creates them, so looking them up earlier
// finds nothing.
inline constexpr int IDC_HISTORY_TAB = 7285;
inline constexpr int IDC_HISTORY_FRAME = 7286;
inline constexpr int IDC_HISTORY_FULL_TREE = 7311;
inline constexpr int IDC_HISTORY_HINT = 34076;
inline constexpr UINT IDR_HISTORY_CONTEXT_MENU = 3011;
inline constexpr UINT ID_HISTORY_DELETE_NAME = 32862;

// Reminders.
inline constexpr int IDC_REMINDERS_LIST = 20006;
inline constexpr int IDC_REMINDERS_ADD = 20007;
inline constexpr int IDC_REMINDERS_EDIT = 20008;
inline constexpr int IDC_REMINDERS_DELETE = 20009;

// Edit text.
inline constexpr int IDC_EDIT_TEXT = 32806;
inline constexpr int IDC_EDIT_TEXT_INSERT_DATE = 34016;
// Has the same number as IDC_REMINDERS_DELETE, 20009. The two buttons sit in different dialogs, so
// they don't clash, but a handler shared by both couldn't tell them apart.
inline constexpr int IDC_EDIT_TEXT_DELETE = 20009;
inline constexpr int IDC_EDIT_TEXT_WEEK_LABEL = 34017;
inline constexpr int IDC_EDIT_TEXT_WEEK = 34018;
inline constexpr int IDC_EDIT_TEXT_HINT = 34019;
inline constexpr int IDC_EDIT_TEXT_DETAILS = 34472;

// Date and time settings.
inline constexpr int IDC_DTS_USE_MEETING_DATE = 1100;
// The edit for the format, 1101, is separate from the list, 1281; mixing them up would read the
// chosen entry and not the text the user typed.
inline constexpr int IDC_DTS_DATE_FORMAT = 1101;
inline constexpr int IDC_DTS_DATE_FORMAT_LIST = 1281;
inline constexpr int IDC_DTS_SAMPLE = 1339;
inline constexpr int IDC_DTS_TIME_DISPLAY = 6542;
inline constexpr int IDC_DTS_TIME_FORMAT = 6543;

// Announcements.
inline constexpr int IDC_ANNOUNCE_DELETE = 1318;
// The four button ids aren't consecutive: Add is 1316, Delete 1318, Delete All 1319 and Edit 6463,
// so each needs its own entry in a handler.
inline constexpr int IDC_ANNOUNCE_DELETE_ALL = 1319;
inline constexpr int IDC_ANNOUNCE_ADD = 1316;
inline constexpr int IDC_ANNOUNCE_EDIT = 6463;
inline constexpr int IDC_ANNOUNCE_LIST = 6475;

// Meeting date and times.
inline constexpr int IDC_MEETING_DATE = 34606;
// The weekend id, 475, is lower than the midweek one, 493, although the midweek row comes first in
// the dialog.
inline constexpr int IDC_WEEKEND_TIME = 475;
inline constexpr int IDC_MIDWEEK_TIME = 493;

// Quick summary.
inline constexpr int IDC_QUICK_SUMMARY_LIST = 2144;

const DialogTemplate& MwbValidationDialogTemplate();
const DialogTemplate& SpeakerNotesImagesDialogTemplate();
const DialogTemplate& AssignHistoryDialogTemplate();
const DialogTemplate& MwbRemindersDialogTemplate();
const DialogTemplate& EditTextDialogTemplate();
const DialogTemplate& MwbDateTimeSettingsDialogTemplate();
const DialogTemplate& AnnouncementsDialogTemplate();
const DialogTemplate& EditMeetingDaysDialogTemplate();
const DialogTemplate& EditMeetingTimesDialogTemplate();
const DialogTemplate& QuickSummaryDialogTemplate();
