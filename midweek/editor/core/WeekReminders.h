#pragma once
// The reminder of the week shown in the midweek editor: the weeks the pop-up offers, and what each
// answer of the pop-up does to the store (the file check lives with the store).
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

// The 52 week starts the pop-up offers: the Monday on or before now (at 00:00), then every 7 days.
std::vector<COleDateTime> ReminderWeekStarts(const COleDateTime& now);

// Line breaks of an edit control and of the stored text.
CString ReminderTextForEditing(const CString& stored);
CString ReminderTextForStoring(const CString& edited);

// The pop-up's answers (IDOK, the Delete button, anything else) applied to the store: true when the
// store was changed and must be saved. confirmReplace asks whether an existing reminder of the
// chosen week may be replaced.
inline constexpr int REMINDER_RESULT_DELETE = 20009;
bool ApplyReminderPopupResult(CReminderStore& store, int key, int result, int newKey, const CString& editedText,
                              const std::function<bool(int newKey)>& confirmReplace);
