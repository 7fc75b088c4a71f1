#pragma once
// Week and date helpers shared by the midweek schedule, the weekend meeting, the duty rota, the
// histories and the main window. None of them keeps state.
//
// A week key is "W" followed by the week's date as "%Y%m%d" (W20240108): the element names of the
// workbook data, the histories and the calendar XML. Weekdays are 0 = Sunday … 6 = Saturday.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

namespace tinyxml2 {
class XMLElement;
}

// --- Date keys (yyyymmdd as an int) ------------------------------------------------------------

// (year * 100 + month) * 100 + day; an invalid date gives -10101.
int DateToKey(const COleDateTime& date);
// The key's date at 00:00; the invalid status when the digits are not a real date.
void KeyToDate(int key, COleDateTime& out);
COleDateTime KeyToDate(int key);

// --- Weeks -------------------------------------------------------------------------------------

// Drops the first character and reads the digits that follow as a date key (stops at the first
// non-digit). Never fails: a malformed key gives an invalid date.
COleDateTime WeekKeyToDate(const char* weekKey);
COleDateTime WeekKeyToDate(const CString& weekKey);
// "W%Y%m%d" of the date.
CString DateToWeekKey(const COleDateTime& date);

// The Monday on or before the date, at 00:00. An invalid date is returned as it is.
COleDateTime GetMondayOfWeek(const COleDateTime& date);
// The first date on or after the date (itself included) on the weekday, keeping the time of day.
// An invalid date or a weekday outside 0…6 returns the date unchanged.
COleDateTime AdvanceToWeekday(const COleDateTime& date, int weekday);
// The same with the weekday of the local congregation's weekend meeting (Sunday without one).
COleDateTime AdvanceToMeetingDay(const COleDateTime& date);
// The same with a weekend meeting day the caller already has.
COleDateTime AdvanceToMeetingDay(const COleDateTime& date, int weekendDay);

// --- XML child texts ---------------------------------------------------------------------------

// The text of the first child element of that name (the element's first non-comment child node,
// when that is a text). Empty for a null parent and also for a missing child: the callers read
// files that other programs and older versions may have written, and a missing element must not
// end their command.
CString GetChildElementText(const tinyxml2::XMLElement* parent, const char* name);
// Empties text; returns the child (and its text as above) or null when the parent is null or has
// no such child.
const tinyxml2::XMLElement* FindChildElementText(const tinyxml2::XMLElement* parent, const char* name,
                                                 CString& text);
// True only for an element whose text reads as a true boolean; false for a null element.
bool ElementTextIsTrue(const tinyxml2::XMLElement* element);

// --- Songbooks ---------------------------------------------------------------------------------

// True when the week (in the active group language) uses the newer songbook of 161 songs; false for
// an invalid date and for the languages that never changed.
bool UseNewSongBook(const COleDateTime& weekDate);
// The cut-over date of the language's newer songbook; invalid for languages without one.
COleDateTime GetNewSongBookCutOver(int language);
// The number of songs of a songbook in a language (labels files may say otherwise than 161/154).
int GetSongCount(bool newSongBook, int language);
// The items of a song combo box: an optional empty item, then "number title" for every song.
void GetSongComboItems(bool newSongBook, int language, bool addEmptyItem, CStringArray& items);

// --- Histories ---------------------------------------------------------------------------------

// True when an assignment history (its root element) is due to be purged: no usable "Version" of
// at least 201900, no readable "DateLastPurged", or that date is 30 days or more ago.
bool ShouldPurgeHistory(const tinyxml2::XMLElement* root);

// --- Translated lists (eight entries each; entry i of the first three belong together) ---------

void GetAssignmentMethods(int language, CStringArray& list);
void GetMainHistoryLabels(int language, CStringArray& list);
void GetAuxHistoryLabels(int language, CStringArray& list);
void GetShortAssignmentMethods(int language, CStringArray& list);

// --- Options ("Options" section, default 0) ----------------------------------------------------

int GetAddTimeToConcludingComments();
int GetIncludeNextWeeksStudentsDefault();
int GetFieldMinistryInformationDefault();
int GetSubmitWorkbookDownloadStats();
void SetSubmitWorkbookDownloadStats(int value);

// --- Online-documents link of the main window ------------------------------------------------

// What the link shows in the active group's language: caption (empty: keep the dialog's own),
// address and tool tip. The window layer applies it (with the dark colours) to its link control.
struct OnlineDocumentsLinkInfo
{
    CString caption;
    CString url;
    CString tooltip;
};
OnlineDocumentsLinkInfo GetOnlineDocumentsLinkInfo();
