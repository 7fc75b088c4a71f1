#pragma once
// The reminders of the weeks ("Reminders.XML" in the data folder). Several windows each keep a store
// of their own over the same file; an owner reloads after another may have saved.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <tinyxml2.h>

#include <map>

struct ReminderItem
{
    COleDateTime date;
    // Lines separated by single line feeds.
    CString text;
};

class CReminderStore
{
public:
    // Loads the file of the data folder; a failed load raises its exception.
    CReminderStore();
    // A store of another file (tests, other folders); loads it.
    explicit CReminderStore(const CString& path);

    // Replaces the map by the file's content. A file that cannot be read raises CFileException
    // (after the read error was shown); a document without "Reminders" raises CMemoryException.
    bool Load();
    // Writes the map into the loaded document's "Reminders" and the document over the file
    // (atomically, line feeds as they are). Raises CFileException when it cannot be written. Without a loaded "Reminders"
    // nothing is written, so a file that could not be read is never replaced.
    void Save();

    void AddReminder(int key, const CString& text);
    void SetReminderText(int key, const CString& text);
    void RemoveReminder(int key, bool save);
    CString GetReminderText(int key) const;
    // "[date] text", or "<ERROR>" without a reminder.
    CString GetDisplayText(int key) const;

    const std::map<int, ReminderItem>& Reminders() const { return m_mapReminders; }
    const CString& GetPath() const { return m_strPath; }

    // The date a key names at 00:00, invalid when it names no calendar date.
    static COleDateTime DateOfKey(int key);

private:
    std::map<int, ReminderItem> m_mapReminders;
    CString m_strPath;
    tinyxml2::XMLDocument m_document;
};
