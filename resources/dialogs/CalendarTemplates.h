/*
 * Gives the calendar windows and their controls the numeric ids that link the templates to the
 * code handling them. The values follow no layout order and are not consecutive throughout, so use
 * the names and never calculate one id from another. Both pages may use the shared ids because
 * each page is a separate parent window.
 */
#pragma once
// The calendar options: the Google and Outlook pages of the calendar settings sheet, and the
// question which weeks go to a calendar.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_CALENDAR_GOOGLE = 3008;
inline constexpr UINT IDD_CALENDAR_OUTLOOK = 132;
inline constexpr UINT IDD_UPDATE_CALENDAR = 6236;

// Shared by both pages.
inline constexpr int IDC_CAL_SET_REMINDER = 483;
inline constexpr int IDC_CAL_PRIVATE = 488;
inline constexpr int IDC_CAL_REMINDER_UNIT = 34382;
inline constexpr int IDC_CAL_REMINDER_INTERVAL = 35383;

// Google page.
inline constexpr int IDC_GCAL_CALENDARS = 5034;
inline constexpr int IDC_GCAL_AUTHORISE = 34131;
inline constexpr int IDC_GCAL_SYNC_MODE = 34422;
inline constexpr int IDC_GCAL_LOCATION = 34128;
// Description field in the Midweek Meeting box; IDC_OCAL_EVENT_MWB has the same place on the
// Outlook page.
inline constexpr int IDC_GCAL_EVENT_SM = 34120;
inline constexpr int IDC_GCAL_EXCLUDE_SMR = 34121;
inline constexpr int IDC_GCAL_WEEKEND_EVENTS = 34486;
inline constexpr int IDC_GCAL_EVENT_WEEKLY = 34122;
inline constexpr int IDC_GCAL_EXCLUDE_TMBL = 34123;
inline constexpr int IDC_GCAL_EVENT_WT = 34124;
// Midweek field of the Duty Assignments box, distinct from IDC_GCAL_EVENT_SM.
inline constexpr int IDC_GCAL_EVENT_TMS = 34125;
inline constexpr int IDC_GCAL_INDIVIDUAL_EVENTS = 20005;

// Outlook page.
inline constexpr int IDC_OCAL_CALENDARS = 34407;
inline constexpr int IDC_OCAL_SYNC_MODE = 34411;
inline constexpr int IDC_OCAL_LOCATION = 34413;
inline constexpr int IDC_OCAL_SIGN_IN = 34414;
inline constexpr int IDC_OCAL_EVENT_MWB = 34415;
inline constexpr int IDC_OCAL_EXCLUDE_MWB = 34416;
inline constexpr int IDC_OCAL_EVENT_WEEKLY = 34417;
inline constexpr int IDC_OCAL_EVENT_WEEKEND = 34418;
inline constexpr int IDC_OCAL_EVENT_MIDWEEK = 34419;
inline constexpr int IDC_OCAL_EXCLUDE_TMBL = 34420;
inline constexpr int IDC_OCAL_WEEKEND_EVENTS = 34421;

// Which weeks go to the calendar.
inline constexpr int IDC_UCAL_SELECTED_WEEKS = 188;
inline constexpr int IDC_UCAL_WEEKS = 34488;
// First radio button on screen but with the higher id: the pair spans 188 to 34489, a range that
// also contains the week list's 34488.
inline constexpr int IDC_UCAL_ALL_WEEKS = 34489;

const DialogTemplate& CalendarGoogleTemplate();
const DialogTemplate& CalendarOutlookTemplate();
const DialogTemplate& UpdateCalendarTemplate();
