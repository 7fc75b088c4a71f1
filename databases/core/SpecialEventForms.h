#pragma once
// The window-free rules of the special-event windows: where an event goes in the manager's date
// list, what Apply keeps of each kind, the summaries on the details buttons, and the slider and
// song-list conventions of the details dialogs.
#include "events/SpecialEventInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

// Where a date goes in a list of date keys (yyyymmdd) in ascending order: before the first later
// date, else at the end; taken when the list holds the date already.
struct EventListPosition
{
    int index = 0;
    bool taken = false;
};
EventListPosition FindEventListPosition(const std::vector<int>& keys, int dateKey);

// The manager's list text: the short date, " - ", the description.
CString FormatEventListEntry(const COleDateTime& date, const CString& description);

// The event date of a dialog: its day at 00:00; invalid when the date is invalid.
COleDateTime EventDateOnly(const COleDateTime& date);

// Apply in the manager: the videoconference media belong to kinds 4 and 5 only; every other kind
// gets the defaults back (width 80, no image, no texts, recorded).
void KeepMediaOfKind(SpecialEventInfo& event);

// The song title of a number for the event's date ("" for none).
using SongTitleSource = std::function<CString(int song)>;

// The summaries shown on the details buttons. Empty for a kind without one.
CString VideoconferenceSummary(const CString& textBefore, const CString& imagePath, int widthPercent,
                               const CString& textAfter);
CString BethelSummary(const BethelSpeakerServiceTalkInfo& info, const SongTitleSource& title);
CString MemorialSummary(const MemorialInfo& info, const SongTitleSource& title);

// The slider of the image width runs from 50 to 100: a stored width outside shows at the nearer end.
int ImageWidthSliderPosition(int widthPercent);
// The song lists hold an empty entry and then song n at index n: the index of a stored number, or
// -1 beyond the list.
int SongListIndex(int song, int listCount);

// The typed reminder interval: digits only, 1 to the unit's largest value.
bool ParseReminderInterval(const CString& typed, int maxInterval, int* value = nullptr);
