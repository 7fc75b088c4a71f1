#pragma once
// The reminder of the week shown in the midweek editor: the state of the reminders file before a
// store is built over it, the weeks the pop-up offers, and what each answer of the pop-up does to
// the store.
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

enum class ReminderFileState
{
    Ready,      // the file reads as a reminders document
    Missing,    // there is no file: no reminders
    KeptAside,  // it was damaged: moved aside, and an empty document now stands in its place
    Failed,     // damaged, and it could not be moved aside or replaced: leave it alone
};

// Looks at the reminders file before a store loads it. A file that is not well-formed XML or has no
// "Reminders" element is renamed next to itself ("Reminders.damaged-<date>-<time>.XML", never over
// another file) and an empty document is written in its place, so that the user's reminders are not
// lost and the pop-up can go on. asidePath receives the new name of the damaged file.
ReminderFileState PrepareReminderFile(const CString& path, const COleDateTime& now, CString* asidePath);

// The 52 week starts the pop-up offers: the Monday on or before now (at 00:00), then every 7 days.
// When the reminder's own week (ownWeek) lies outside them, they start at its Monday instead, so
// that an unchanged OK never moves a past or far-future reminder to another week.
std::vector<COleDateTime> ReminderWeekStarts(const COleDateTime& now);
std::vector<COleDateTime> ReminderWeekStarts(const COleDateTime& now, const COleDateTime& ownWeek);

// Line breaks of an edit control and of the stored text.
CString ReminderTextForEditing(const CString& stored);
CString ReminderTextForStoring(const CString& edited);

// The pop-up's answers (IDOK, the Delete button, anything else) applied to the store: true when the
// store was changed and must be saved. confirmReplace asks whether an existing reminder of the
// chosen week may be replaced.
inline constexpr int REMINDER_RESULT_DELETE = 20009;
bool ApplyReminderPopupResult(CReminderStore& store, int key, int result, int newKey, const CString& editedText,
                              const std::function<bool(int newKey)>& confirmReplace);
