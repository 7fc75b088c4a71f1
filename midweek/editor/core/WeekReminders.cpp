/*
 * Lists the weeks a reminder can be moved to, converts line breaks, and turns the pop-up's answer
 * into store changes. Nothing is saved here; the return value tells the caller whether to.
 */
#include "midweek/editor/core/WeekReminders.h"

#include "platform/afx/MessageBox.h"
#include "services/WeekHelpers.h"

std::vector<COleDateTime> ReminderWeekStarts(const COleDateTime& now)
{
    std::vector<COleDateTime> weeks;
    // A date without a valid Monday gives an empty list.
    const COleDateTime monday = GetMondayOfWeek(now);
    if (monday.GetStatus() != COleDateTime::valid)
        return weeks;
    weeks.reserve(52);
    for (int n = 0; n < 52; ++n)
        weeks.push_back(monday + COleDateTimeSpan(7 * n, 0, 0, 0));
    return weeks;
}

CString ReminderTextForEditing(const CString& stored)
{
    CString text = stored;
    // Reducing to single line feeds first keeps an existing pair from becoming \r\r\n in the next
    // step.
    text.Replace(u"\r\n", u"\n");
    text.Replace(u"\n", u"\r\n");
    return text;
}

CString ReminderTextForStoring(const CString& edited)
{
    CString text = edited;
    text.Replace(u"\r\n", u"\n");
    return text;
}

bool ApplyReminderPopupResult(CReminderStore& store, int key, int result, int newKey, const CString& editedText,
                              const std::function<bool(int newKey)>& confirmReplace)
{
    const CString text = ReminderTextForStoring(editedText);
    const auto& reminders = store.Reminders();
    if (result == REMINDER_RESULT_DELETE) {
        store.RemoveReminder(key, false);
        return true;
    }
    if (result != IDOK)
        return false;
    if (newKey == key) {
        // Both sides use stored line breaks, so the edit control's \r\n alone does not count as a
        // change.
        if (text == store.GetReminderText(key))
            return false;
        store.SetReminderText(key, text);
        return true;
    }
    if (reminders.find(newKey) == reminders.end()) {
        store.RemoveReminder(key, false);
        store.AddReminder(newKey, text);
        return true;
    }
    // Asked before anything is removed, so a refusal, or no callback, leaves both reminders
    // intact.
    if (!confirmReplace || !confirmReplace(newKey))
        return false;
    store.RemoveReminder(key, false);
    store.SetReminderText(newKey, text);
    return true;
}
